// The table behind every GDI handle (HDC, HBITMAP, HBRUSH, HPEN, HRGN, HFONT, ...). Each object
// says what it is (an OBJ_* value) and can describe itself for GetObjectW. A stale handle finds
// nothing, so calls fail like Windows' instead of crashing.
//
// Other parts of the drawing layer add their own kinds: the font code makes a GdiObject subclass
// whose Type() is OBJ_FONT and Insert()s it; SelectObject, GetCurrentObject, GetObjectW and
// DeleteObject then work for it without knowing the class. A DC keeps a reference to what is
// selected into it, so deleting a selected object only retires its handle.
#pragma once

#include <cstring>
#include <memory>

#include "port/include/gdi.h"

namespace port::gdi {

class GdiObject {
 public:
  virtual ~GdiObject() = default;

  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_MEMDC, OBJ_DC, OBJ_EXTPEN.
  virtual DWORD Type() const = 0;

  // GetObjectW: with `out` null, the size of the record; otherwise copies at most `size` bytes of
  // it and returns the bytes written. 0 when the kind has no record.
  virtual int Describe(int size, void* out) const {
    (void)size;
    (void)out;
    return 0;
  }

 protected:
  // Describe() for a kind whose record is one fixed structure.
  template <class Record>
  static int CopyRecord(const Record& record, int size, void* out) {
    if (out == nullptr) return sizeof(Record);
    const int n = size < static_cast<int>(sizeof(Record)) ? size : static_cast<int>(sizeof(Record));
    if (n <= 0) return 0;
    std::memcpy(out, &record, n);
    return n;
  }
};

class GdiObjects {
 public:
  // Takes a share of the object and returns its new handle (never null). A stock object ignores
  // DeleteObject.
  static HGDIOBJ Insert(std::shared_ptr<GdiObject> object, bool stock = false);

  // Null when the handle is unknown or of another kind.
  static std::shared_ptr<GdiObject> Find(HGDIOBJ handle);
  template <class T>
  static std::shared_ptr<T> Get(HGDIOBJ handle) {
    return std::dynamic_pointer_cast<T>(Find(handle));
  }

  static bool IsStock(HGDIOBJ handle);
  static void MarkStock(HGDIOBJ handle);

  // Retires the handle (stock handles stay). False when unknown.
  static bool Remove(HGDIOBJ handle);

  // Handles alive in the process, stock objects not counted (what a leak makes grow).
  static size_t LiveCount();
};

}  // namespace port::gdi
