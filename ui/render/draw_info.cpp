// Image descriptor grammar: a bare name, or pairs key='value' separated by single spaces.
#include "ui/render/draw_info.h"

#include <algorithm>
#include <cwchar>

#include "ui/core/int_list.h"
#include "ui/render/descriptor_pairs.h"
#include "ui/render/render_context.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// Descriptor rectangles (dest, source, corner, padding) are parts of a window or of one image; a
// number beyond a million pixels is cut to it, so the drawing arithmetic on them cannot overflow.
constexpr LONG kMaxDescriptorCoordinate = 1 << 20;

// Each of the four numbers is clamped to plus or minus 1,048,576; for example '0,0,5000000,16'
// gives a right edge of 1048576.
RECT ReadRect(LPCTSTR value) {
  LONG v[4];
  ParseIntList(value, v, 4);
  for (LONG& n : v) n = std::clamp(n, -kMaxDescriptorCoordinate, kMaxDescriptorCoordinate);
  return RECT{v[0], v[1], v[2], v[3]};
}

// A leading '#' is optional, so '#FF00FF00' and 'FF00FF00' give the same value. The rest is read
// as hexadecimal up to the first non-hex character, and text with no hex digits gives 0.
DWORD ReadColor(LPCTSTR value) {
  if (*value == L'#') ++value;
  return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

// Only the word true, in any case, counts as true; '1' or 'yes' read as false.
bool IsTrue(const CDuiString& value) { return value.CompareNoCase(L"true") == 0; }

}  // namespace

// Keys run up to '=' or white space, and white space is allowed around '='. For example
// "file='a.png' source='0,0,16,16'" calls fn twice. A bare name such as "a.png" has no '=', so the
// walk stops at once without any call.
void ForEachDescriptorPair(LPCTSTR text,
                           const std::function<void(const CDuiString&, const CDuiString&)>& fn) {
  if (text == nullptr) return;
  LPCTSTR p = text;
  while (*p != L'\0') {
    while (*p != L'\0' && *p <= L' ') ++p;
    LPCTSTR keyStart = p;
    while (*p != L'\0' && *p != L'=' && *p > L' ') ++p;
    CDuiString key(keyStart, static_cast<int>(p - keyStart));
    while (*p != L'\0' && *p <= L' ') ++p;
    if (*p != L'=') return;
    ++p;
    while (*p != L'\0' && *p <= L' ') ++p;
    if (*p != L'\'') return;
    LPCTSTR valueStart = ++p;
    while (*p != L'\0' && *p != L'\'') ++p;
    if (*p != L'\'') return;  // no closing quote: the pair has no effect
    CDuiString value(valueStart, static_cast<int>(p - valueStart));
    ++p;
    // An empty value ('') gets no call but does not end the walk.
    if (!value.IsEmpty()) fn(key, value);
    // The character right after the closing quote must be a space for the walk to go on; more
    // white space before the next key is skipped by the loop.
    if (*p != L' ') return;
    ++p;
  }
}

void TDrawInfo::Clear() {
  sDrawString.Empty();
  sDrawModify.Empty();
  sImageName.Empty();
  sResType.Empty();
  // uFade 255 is the default fade; every other field goes back to zero or empty.
  rcDest = rcSource = rcCorner = rcPadding = RECT{0, 0, 0, 0};
  dwMask = 0;
  uFade = 255;
  bHole = bTiledX = bTiledY = bHSL = false;
  uAlign = 0;
  width = height = 0;
  dwFillColor = 0;
}

void TDrawInfo::Parse(LPCTSTR pStrImage, LPCTSTR pStrModify, IRenderContextUI* pManager) {
  sDrawString = pStrImage != nullptr ? pStrImage : L"";
  sDrawModify = pStrModify != nullptr ? pStrModify : L"";
  // The whole descriptor starts out as the image name, so a bare name with no pairs is used as it
  // is.
  sImageName = sDrawString;

  auto apply = [&](const CDuiString& key, const CDuiString& value) {
    // file and res both set the name; the last one read wins.
    if (key == L"file" || key == L"res") {
      sImageName = value;
    } else if (key == L"restype") {
      sResType = value;
    } else if (key == L"dest") {
      // dest and padding, like width and height, are scaled by DPI while parsing. source and
      // corner are scaled only when a scaled image variant is found below.
      rcDest = ReadRect(value);
      if (pManager != nullptr) pManager->GetDPIObj()->Scale(&rcDest);
    } else if (key == L"source") {
      rcSource = ReadRect(value);
    } else if (key == L"corner") {
      rcCorner = ReadRect(value);
    } else if (key == L"mask") {
      dwMask = ReadColor(value);
    } else if (key == L"fade") {
      uFade = static_cast<BYTE>(wcstol(value, nullptr, 10));
    } else if (key == L"hole") {
      bHole = IsTrue(value);
    } else if (key == L"xtiled") {
      bTiledX = IsTrue(value);
    } else if (key == L"ytiled") {
      bTiledY = IsTrue(value);
    } else if (key == L"hsl") {
      bHSL = IsTrue(value);
    } else if (key == L"padding") {
      rcPadding = ReadRect(value);
      if (pManager != nullptr) pManager->GetDPIObj()->Scale(&rcPadding);
    } else if (key == L"align") {
      if (value.CompareNoCase(L"left") == 0) {
        // A horizontal key changes only the center and right bits and leaves the valign bits
        // alone. For example, uAlign 8 (bottom) with align='center' becomes 9. An unknown value
        // leaves uAlign unchanged.
        uAlign &= ~(kImageAlignCenter | kImageAlignRight);
      } else if (value.CompareNoCase(L"right") == 0) {
        uAlign = (uAlign & ~kImageAlignCenter) | kImageAlignRight;
      } else if (value.CompareNoCase(L"center") == 0) {
        uAlign = (uAlign & ~kImageAlignRight) | kImageAlignCenter;
      }
    } else if (key == L"valign") {
      if (value.CompareNoCase(L"top") == 0) {
        uAlign &= ~(kImageAlignVCenter | kImageAlignBottom);
      } else if (value.CompareNoCase(L"bottom") == 0) {
        uAlign = (uAlign & ~kImageAlignVCenter) | kImageAlignBottom;
      } else if (value.CompareNoCase(L"vcenter") == 0) {
        uAlign = (uAlign & ~kImageAlignBottom) | kImageAlignVCenter;
      }
    } else if (key == L"width") {
      width = static_cast<int>(wcstol(value, nullptr, 10));
      if (pManager != nullptr) width = pManager->GetDPIObj()->Scale(width);
    } else if (key == L"height") {
      height = static_cast<int>(wcstol(value, nullptr, 10));
      if (pManager != nullptr) height = pManager->GetDPIObj()->Scale(height);
    } else if (key == L"fillcolor") {
      dwFillColor = ReadColor(value);
    }
  };
  // The override text is applied after the image text, so a key given in both takes the override's
  // value.
  ForEachDescriptorPair(sDrawString, apply);
  ForEachDescriptorPair(sDrawModify, apply);

  // A scaled window prefers a pre-drawn variant ("a@150.png") when the skin has one; its source
  // and corner rectangles are then in scaled pixels too.
  if (pManager == nullptr) return;
  const UINT scale = pManager->GetDPIObj()->GetScale();
  // The scale is a percentage; at 100 there is no variant to look for.
  if (scale == 100) return;
  CDuiString insert;
  insert.Format(L"@%d.", static_cast<int>(scale));
  CDuiString candidate = sImageName;
  candidate.Replace(L".", insert);
  LPBYTE bytes = nullptr;
  // The bytes are loaded only to see whether the variant exists, then freed at once. A size of 0
  // keeps the original name and leaves source and corner unscaled.
  const DWORD size = CRenderEngine::LoadImage2Memory(STRINGorID(candidate.GetData()), nullptr,
                                                     bytes);
  CRenderEngine::FreeMemory(bytes);
  if (size == 0) return;
  // The variant's pixels are already at the scaled size, so its source and corner rectangles must
  // be scaled to match.
  pManager->GetDPIObj()->Scale(&rcSource);
  pManager->GetDPIObj()->Scale(&rcCorner);
  sImageName = candidate;
}

}  // namespace Lattice
