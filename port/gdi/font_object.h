// The GDI object behind an HFONT: the LOGFONTW it was made from and the Pango-backed Font that
// measures and draws with it. Shared by every DC that selects it; lives until the last holder
// lets go, so deleting a selected font never pulls it from under a DC.
#pragma once

#include <memory>

#include "port/gdi/font.h"
#include "port/gdi/gdi_object.h"

namespace port::gdi {

class FontObject : public GdiObject {
 public:
  explicit FontObject(const LOGFONTW& logfont);

  DWORD Type() const override { return OBJ_FONT; }
  int Describe(int size, void* out) const override;

  const LOGFONTW& logfont() const { return logfont_; }
  const Font& font() const { return font_; }

  // The font a DC draws with: its selected font, or the stock DEFAULT_GUI_FONT when the DC holds
  // a placeholder. Null only when not even the stock font can be made.
  static std::shared_ptr<FontObject> ForDC(HDC dc);

 private:
  LOGFONTW logfont_;
  Font font_;
};

}  // namespace port::gdi
