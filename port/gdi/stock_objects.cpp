/*
 * Builds the handles that GetStockObject hands out and keeps them for the life of the process.
 * Table() makes the brushes, pens, placeholder fonts, DC brush and pen, and the default bitmap on
 * first use, registering each with GdiObjects through Stock(). StockObject reads that table by
 * index. DEFAULT_GUI_FONT is kept apart: it is made on demand through CreateFontIndirectW from
 * StockGuiFont() and then marked stock. Every placeholder font reports StockGuiFont()'s record
 * when asked to describe itself.
 */
#include "port/gdi/stock_objects.h"

#include <array>
#include <cwchar>
#include <memory>
#include <mutex>

#include "port/gdi/drawing_objects.h"
#include "port/gdi/gdi_object.h"
#include "port/win32.h"

namespace port::gdi {
namespace {

// Stands in for the stock fonts other than DEFAULT_GUI_FONT; the text code treats it as "the
// default font".
class PlaceholderFont : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_FONT; }
  int Describe(int size, void* out) const override {
    // Hands StockGuiFont()'s record to CopyRecord with the caller's size and buffer, so GetObject
    // on any placeholder font describes the same LOGFONTW as DEFAULT_GUI_FONT.
    return CopyRecord(StockGuiFont(), size, out);
  }
};

HGDIOBJ Stock(std::shared_ptr<GdiObject> object) { return GdiObjects::Insert(std::move(object), true); }

HGDIOBJ SolidBrush(COLORREF color) { return Stock(std::make_shared<Brush>(BS_SOLID, color)); }

HGDIOBJ SolidPen(COLORREF color) { return Stock(std::make_shared<Pen>(PS_SOLID, 1, color, false)); }

struct StockTable {
  // There are 20 slots, indexed by the stock constants 0 to DC_PEN (19). Slot 9, DEFAULT_PALETTE
  // (15) and DEFAULT_GUI_FONT (17) are never filled here, so they stay null.
  std::array<HGDIOBJ, DC_PEN + 1> objects{};
  HGDIOBJ default_bitmap = nullptr;
};

StockTable& Table() {
  // A function-local static is initialised exactly once, even with concurrent callers. The table
  // is heap-allocated and never deleted, so its handles stay valid during static destruction.
  static StockTable* table = [] {
    auto* t = new StockTable;
    t->objects[WHITE_BRUSH] = SolidBrush(RGB(255, 255, 255));
    t->objects[LTGRAY_BRUSH] = SolidBrush(RGB(192, 192, 192));
    t->objects[GRAY_BRUSH] = SolidBrush(RGB(128, 128, 128));
    t->objects[DKGRAY_BRUSH] = SolidBrush(RGB(64, 64, 64));
    t->objects[BLACK_BRUSH] = SolidBrush(RGB(0, 0, 0));
    t->objects[NULL_BRUSH] = Stock(std::make_shared<Brush>(BS_NULL, 0));
    t->objects[WHITE_PEN] = SolidPen(RGB(255, 255, 255));
    t->objects[BLACK_PEN] = SolidPen(RGB(0, 0, 0));
    t->objects[NULL_PEN] = Stock(std::make_shared<Pen>(PS_NULL, 1, 0, false));
    for (int font : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                     DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
      t->objects[font] = Stock(std::make_shared<PlaceholderFont>());
    }
    // The DC brush starts white and the DC pen starts black (colour 0).
    auto dc_brush = std::make_shared<Brush>(BS_SOLID, RGB(255, 255, 255));
    dc_brush->set_follows_dc();
    t->objects[DC_BRUSH] = Stock(dc_brush);
    auto dc_pen = std::make_shared<Pen>(PS_SOLID, 1, 0, false);
    dc_pen->set_follows_dc();
    t->objects[DC_PEN] = Stock(dc_pen);
    // Null pixels: this is the bitmap a fresh memory DC holds, so drawing into one has nothing to
    // draw on until another bitmap is selected.
    t->default_bitmap = Stock(std::make_shared<BitmapObject>(nullptr, false));
    return t;
  }();
  return *table;
}

}  // namespace

LOGFONTW StockGuiFont() {
  LOGFONTW lf{};
  // A negative height is the em height in pixels: 8 pt at 96 DPI is 8 * 96 / 72 ≈ 10.67, rounded
  // to 11.
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Copies at most 31 characters. Because lf is zero-initialised, the last element always stays
  // the terminator.
  std::wcsncpy(lf.lfFaceName, L"MS Shell Dlg", LF_FACESIZE - 1);
  return lf;
}

HGDIOBJ StockObject(int index) {
  // Only 0..19 pass this check. Indexes 9 and 15 pass it but still get null from the table.
  if (index < 0 || index > DC_PEN) return nullptr;
  if (index == DEFAULT_GUI_FONT) {
    // Made on first request by the font code; a failure is retried next time.
    static std::mutex mutex;
    static HGDIOBJ gui_font = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    // If creation fails, gui_font stays null and the next call tries again. The mutex stops two
    // threads from each creating a font.
    if (gui_font == nullptr) {
      const LOGFONTW lf = StockGuiFont();
      gui_font = CreateFontIndirectW(&lf);
      if (gui_font != nullptr) GdiObjects::MarkStock(gui_font);
    }
    return gui_font;
  }
  return Table().objects[index];
}

HGDIOBJ DefaultBitmap() { return Table().default_bitmap; }

}  // namespace port::gdi
