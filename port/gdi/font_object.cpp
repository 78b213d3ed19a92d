/*
 * Builds a FontObject's FontRequest from its LOGFONTW and finds the font that a DC draws with.
 */
#include "port/gdi/font_object.h"

#include <cwchar>

#include "port/gdi/device_context.h"
#include "port/win32.h"

namespace port::gdi {
namespace {

FontRequest RequestOf(const LOGFONTW& lf) {
  FontRequest request;
  // wcsnlen stops at LF_FACESIZE, so a face with no terminator is read as 32 characters and then
  // cut to 31 by Font.
  request.face.assign(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
  request.height = lf.lfHeight;
  request.weight = lf.lfWeight;
  request.italic = lf.lfItalic != 0;
  request.underline = lf.lfUnderline != 0;
  request.strike_out = lf.lfStrikeOut != 0;
  request.quality = lf.lfQuality;
  return request;
}

}  // namespace

FontObject::FontObject(const LOGFONTW& logfont) : logfont_(logfont), font_(RequestOf(logfont)) {
  // Terminates the stored copy so that GetObjectW hands back a terminated face.
  logfont_.lfFaceName[LF_FACESIZE - 1] = 0;
}

int FontObject::Describe(int size, void* out) const { return CopyRecord(logfont_, size, out); }

std::shared_ptr<FontObject> FontObject::ForDC(HDC dc) {
  auto context = DeviceContext::From(dc);
  if (context == nullptr) return nullptr;
  if (auto selected = std::dynamic_pointer_cast<FontObject>(context->SelectedFont())) {
    return selected;
  }
  // Used when the DC's selection is not a FontObject.
  return GdiObjects::Get<FontObject>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace port::gdi
