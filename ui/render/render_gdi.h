// Small GDI helpers of the drawing routines: the ARGB-to-COLORREF conversion and scope guards for a
// memory DC and for an object selected into a DC.
#pragma once

#include "port/win32.h"

namespace Lattice::render {

// The colour channels of an ARGB value; the GDI has no alpha.
inline COLORREF ToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// A memory device context for the duration of a drawing call.
class MemoryDC {
 public:
  explicit MemoryDC(HDC compatible) : m_hDC(::CreateCompatibleDC(compatible)) {}
  ~MemoryDC() {
    if (m_hDC != nullptr) ::DeleteDC(m_hDC);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return m_hDC; }

 private:
  HDC m_hDC;
};

// Selects a GDI object for a scope and deletes it afterwards when it was created for it.
class SelectedObject {
 public:
  SelectedObject(HDC hDC, HGDIOBJ obj, bool owned)
      : m_hDC(hDC), m_hObj(obj), m_bOwned(owned), m_hOld(::SelectObject(hDC, obj)) {}
  ~SelectedObject() {
    if (m_hOld != nullptr) ::SelectObject(m_hDC, m_hOld);
    if (m_bOwned && m_hObj != nullptr) ::DeleteObject(m_hObj);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC m_hDC;
  HGDIOBJ m_hObj;
  bool m_bOwned;
  HGDIOBJ m_hOld;
};

}  // namespace Lattice::render
