// CControlUI markup attributes: value forms, the base attribute table and attribute lists.
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

#include "ui/controls/control.h"
#include "ui/controls/control_host.h"
#include "ui/core/int_list.h"

namespace Lattice {

namespace {

// A null text gives an empty string, so comparisons against it simply fail.
std::wstring Lower(LPCTSTR text) {
  std::wstring out(text != nullptr ? text : L"");
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// Reads "a,b,c,d" decimal fractions; one separator is skipped after each number.
TPercentInfo ParseFractions(LPCTSTR value) {
  // Fractions that are not given stay 0. For example "0.5,0,1" gives {0.5, 0, 1, 0}.
  double v[4] = {0, 0, 0, 0};
  LPCTSTR p = value;
  for (int i = 0; i < 4 && *p != 0; ++i) {
    wchar_t* end = nullptr;
    v[i] = std::wcstod(p, &end);
    p = end;
    if (*p != 0) ++p;
  }
  return TPercentInfo{v[0], v[1], v[2], v[3]};
}

// Splits an attribute list into (name, value) pairs and hands each to apply. With nesting, an
// '=' inside a value lets the next quote (single or double) open a nested quotation that the
// following quote closes, so image descriptors can stand inside a value. Without nesting a value
// ends at the first double quote.
template <typename Apply>
void ForEachAttribute(LPCTSTR pstrList, bool bNesting, Apply apply) {
  // Entity-escaped quotes are turned into real quotes before the scan, so they can delimit values.
  CDuiString list(pstrList != nullptr ? pstrList : L"");
  list.Replace(L"&quot;", L"\"");
  LPCTSTR p = list.GetData();
  while (*p != 0) {
    LPCTSTR nameStart = p;
    while (*p != 0 && *p != L'=') ++p;
    // Malformed input ends the scan quietly, and pairs that were already applied stay applied.
    if (*p != L'=') return;
    CDuiString name(nameStart, static_cast<int>(p - nameStart));
    ++p;
    if (*p != L'"') return;
    ++p;
    LPCTSTR valueStart = p;
    // An '=' arms the nesting: the next quote of either kind opens a nested quotation.
    bool armed = false;
    bool nested = false;
    while (*p != 0) {
      const bool quote = *p == L'"' || *p == L'\'';
      if (nested) {
        if (quote) nested = false;
      } else if (armed && quote) {
        nested = true;
        armed = false;
      } else if (*p == L'"') {
        break;
      } else if (bNesting && *p == L'=') {
        armed = true;
      }
      ++p;
    }
    if (*p != L'"') return;
    CDuiString value(valueStart, static_cast<int>(p - valueStart));
    ++p;
    apply(name, value);
    if (*p == 0) return;
    // Pairs are separated by a single space or comma; any other character ends the list.
    if (*p != L' ' && *p != L',') return;
    ++p;
  }
}

}  // namespace

DWORD CControlUI::ParseColor(LPCTSTR pstrValue, bool bSkipBlanks) {
  return ParseHexColor(pstrValue, bSkipBlanks);
}

// The match is case-insensitive and exact: "TRUE" is true, while "1" or "yes" is false.
bool CControlUI::ParseBool(LPCTSTR pstrValue) {
  return pstrValue != nullptr && Lower(pstrValue) == L"true";
}

int CControlUI::ParseInteger(LPCTSTR pstrValue) {
  if (pstrValue == nullptr) return 0;
  return static_cast<int>(ParseInt(pstrValue, nullptr, false));
}

RECT CControlUI::ParseRect(LPCTSTR pstrValue) {
  LONG v[4];
  ParseIntList(pstrValue, v, 4);
  return RECT{v[0], v[1], v[2], v[3]};
}

namespace {
// A style may name another style, and markup can make such a chain loop back on itself; past this
// depth the rest of the chain is ignored instead of overflowing the stack.
constexpr int kMaxStyleDepth = 16;
// Styles one outermost list may apply in all: a style naming itself (or the next style) twice
// would otherwise apply 2^16 lists within the depth limit.
constexpr int kMaxStyleApplications = 256;
// Thread-local because the recursion through SetAttribute runs on one thread, and windows on other
// threads keep their own counts.
thread_local int t_styleDepth = 0;
thread_local int t_styleApplications = 0;

struct StyleDepthGuard {
  StyleDepthGuard() { ++t_styleDepth; }
  ~StyleDepthGuard() { --t_styleDepth; }
  StyleDepthGuard(const StyleDepthGuard&) = delete;
  StyleDepthGuard& operator=(const StyleDepthGuard&) = delete;
};
}  // namespace

CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrValue) {
  if (pstrValue == nullptr || t_styleDepth >= kMaxStyleDepth) return this;
  // The application count is reset only by an outermost call, so it limits a whole chain of styles
  // and not each level.
  if (t_styleDepth == 0) t_styleApplications = 0;
  if (++t_styleApplications > kMaxStyleApplications) return this;
  // The guard comes after the early returns, so the depth is raised only for calls that go on to
  // apply something, and it drops again on every exit.
  StyleDepthGuard depth;
  // A value that names a style is replaced entirely by that style's list.
  if (m_pManager != nullptr && *pstrValue != 0) {
    LPCTSTR style = m_pManager->GetStyle(pstrValue);
    if (style != nullptr) return ApplyAttributeList(style);
  }
  // Nesting is on here so that image descriptors with quoted parts survive as single values.
  ForEachAttribute(pstrValue, true, [this](const CDuiString& name, const CDuiString& value) {
    SetAttribute(name, value);
  });
  return this;
}

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  // A value naming a style applies that style, whatever the attribute is.
  if (m_pManager != nullptr && *pstrValue != 0) {
    LPCTSTR style = m_pManager->GetStyle(pstrValue);
    if (style != nullptr) {
      ApplyAttributeList(style);
      return;
    }
  }

  // Attribute names are compared in lower case, so "BkColor" and "bkcolor" select the same setter.
  const std::wstring name = Lower(pstrName);
  const auto is = [&name](const wchar_t* n) { return name == n; };

  if (is(L"pos")) {
    const RECT rc = ParseRect(pstrValue);
    // Example: "10,20,110,60" sets position (10,20), width 100 and height 40. With a negative
    // left, as in "-10,0,40,20", x is taken from right (40) while the width is still 50.
    SetFixedXY(SIZE{rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom});
    SetFixedWidth(rc.right - rc.left);
    SetFixedHeight(rc.bottom - rc.top);
  } else if (is(L"float")) {
    // A comma marks the fraction form: "0.5,0,1,1" stores the fractions and makes the control
    // float.
    if (std::wcschr(pstrValue, L',') == nullptr) {
      SetFloat(ParseBool(pstrValue));
    } else {
      SetFloatPercent(ParseFractions(pstrValue));
      SetFloat(true);
    }
  } else if (is(L"floatpercent")) {
    // Whole percentages only: "50,0,100,100" becomes 0.5, 0, 1, 1.
    const RECT rc = ParseRect(pstrValue);
    SetFloatPercent(TPercentInfo{rc.left / 100.0, rc.top / 100.0, rc.right / 100.0,
                                 rc.bottom / 100.0});
  } else if (is(L"floatalign")) {
    // The words edit the current alignment, and each word touches only its own pair of bits.
    // Starting from 0, "right,bottom" gives 2|8 = 10. Unknown words are skipped, and "null" clears
    // every bit.
    UINT align = GetFloatAlign();
    const std::wstring words = Lower(pstrValue);
    size_t pos = 0;
    while (pos < words.size()) {
      const size_t end = words.find_first_of(L", ", pos);
      const std::wstring word = words.substr(pos, end == std::wstring::npos ? end : end - pos);
      if (word == L"null") align = 0;
      else if (word == L"left") align &= ~(1u | 2u);
      else if (word == L"center") align = (align | 1u) & ~2u;
      else if (word == L"right") align = (align | 2u) & ~1u;
      else if (word == L"top") align &= ~(4u | 8u);
      else if (word == L"vcenter") align = (align | 4u) & ~8u;
      else if (word == L"bottom") align = (align | 8u) & ~4u;
      if (end == std::wstring::npos) break;
      pos = end + 1;
    }
    SetFloatAlign(align);
  } else if (is(L"floatvalign")) {
    // This matches substrings rather than words: vcenter wins over bottom, top clears both
    // vertical bits, and a value with none of the three leaves the alignment unchanged.
    const std::wstring value = Lower(pstrValue);
    const bool vcenter = value.find(L"vcenter") != std::wstring::npos;
    const bool bottom = value.find(L"bottom") != std::wstring::npos;
    const bool top = value.find(L"top") != std::wstring::npos;
    if (vcenter || bottom || top) {
      UINT align = GetFloatAlign() & ~(4u | 8u);
      if (vcenter) align |= 4u;
      else if (bottom) align |= 8u;
      SetFloatAlign(align);
    }
  } else if (is(L"floatposition")) {
    LONG v[2];
    ParseIntList(pstrValue, v, 2);
    SetFloatPosition(POINT{v[0], v[1]});
  } else if (is(L"padding")) {
    SetPadding(ParseRect(pstrValue));
  } else if (is(L"gradient")) {
    SetGradient(pstrValue);
  } else if (is(L"bkcolor") || is(L"bkcolor1")) {
    // The background and fore colours skip leading blanks, but the hot, focus and border colours
    // do not.
    SetBkColor(ParseColor(pstrValue, true));
  } else if (is(L"bkcolor2")) {
    SetBkColor2(ParseColor(pstrValue, true));
  } else if (is(L"bkcolor3")) {
    SetBkColor3(ParseColor(pstrValue, true));
  } else if (is(L"hotbkcolor")) {
    SetHotBkColor(ParseColor(pstrValue, false));
  } else if (is(L"focusbkcolor")) {
    SetFocusBkColor(ParseColor(pstrValue, false));
  } else if (is(L"forecolor")) {
    SetForeColor(ParseColor(pstrValue, true));
  } else if (is(L"bordercolor")) {
    SetBorderColor(ParseColor(pstrValue, false));
  } else if (is(L"focusbordercolor")) {
    SetFocusBorderColor(ParseColor(pstrValue, false));
  } else if (is(L"hotbordercolor")) {
    SetHotBorderColor(ParseColor(pstrValue, false));
  } else if (is(L"colorhsl")) {
    SetColorHSL(ParseBool(pstrValue));
  } else if (is(L"bordersize")) {
    // A single number sets the uniform size and clears the per-side sizes. The list form sets only
    // the per-side sizes and keeps the uniform size.
    if (std::wcschr(pstrValue, L',') == nullptr) {
      SetBorderSize(ParseInteger(pstrValue));
      SetBorderSize(RECT{0, 0, 0, 0});
    } else {
      SetBorderSize(ParseRect(pstrValue));
    }
  } else if (is(L"leftbordersize")) {
    SetLeftBorderSize(ParseInteger(pstrValue));
  } else if (is(L"topbordersize")) {
    SetTopBorderSize(ParseInteger(pstrValue));
  } else if (is(L"rightbordersize")) {
    SetRightBorderSize(ParseInteger(pstrValue));
  } else if (is(L"bottombordersize")) {
    SetBottomBorderSize(ParseInteger(pstrValue));
  } else if (is(L"borderstyle")) {
    SetBorderStyle(ParseInteger(pstrValue));
  } else if (is(L"borderround")) {
    LONG v[2];
    ParseIntList(pstrValue, v, 2);
    SetBorderRound(SIZE{v[0], v[1]});
  } else if (is(L"bkimage")) {
    SetBkImage(pstrValue);
  } else if (is(L"foreimage")) {
    SetForeImage(pstrValue);
  } else if (is(L"width")) {
    SetFixedWidth(ParseInteger(pstrValue));
  } else if (is(L"height")) {
    SetFixedHeight(ParseInteger(pstrValue));
  } else if (is(L"widthpercent")) {
    SetFixedWidthPercent(ParseInteger(pstrValue));
  } else if (is(L"heightpercent")) {
    SetFixedHeightPercent(ParseInteger(pstrValue));
  } else if (is(L"minwidth")) {
    SetMinWidth(ParseInteger(pstrValue));
  } else if (is(L"minheight")) {
    SetMinHeight(ParseInteger(pstrValue));
  } else if (is(L"maxwidth")) {
    SetMaxWidth(ParseInteger(pstrValue));
  } else if (is(L"maxheight")) {
    SetMaxHeight(ParseInteger(pstrValue));
  } else if (is(L"name")) {
    SetName(pstrValue);
  } else if (is(L"drag")) {
    SetDragEnable(ParseBool(pstrValue));
  } else if (is(L"drop")) {
    SetDropEnable(ParseBool(pstrValue));
  } else if (is(L"resourcetext")) {
    SetResourceText(ParseBool(pstrValue));
  } else if (is(L"resourceid")) {
    SetResourceID(ParseInteger(pstrValue));
  } else if (is(L"text")) {
    SetText(pstrValue);
  } else if (is(L"tooltip")) {
    SetToolTip(pstrValue);
  } else if (is(L"userdata")) {
    SetUserData(pstrValue);
  } else if (is(L"enabled")) {
    SetEnabled(ParseBool(pstrValue));
  } else if (is(L"mouse")) {
    SetMouseEnabled(ParseBool(pstrValue));
  } else if (is(L"keyboard")) {
    SetKeyboardEnabled(ParseBool(pstrValue));
  } else if (is(L"visible")) {
    SetVisible(ParseBool(pstrValue));
  } else if (is(L"shortcut")) {
    // Only the first character counts; an empty value stores 0.
    SetShortcut(pstrValue[0]);
  } else if (is(L"menu")) {
    SetContextMenuUsed(ParseBool(pstrValue));
  } else if (is(L"cursor")) {
    static const struct {
      const wchar_t* word;
      WORD id;
    } kCursors[] = {
        {L"arrow", 32512},    {L"ibeam", 32513},    {L"wait", 32514},     {L"cross", 32515},
        {L"uparrow", 32516},  {L"size", 32640},     {L"icon", 32641},     {L"sizenwse", 32642},
        {L"sizenesw", 32643}, {L"sizewe", 32644},   {L"sizens", 32645},   {L"sizeall", 32646},
        {L"no", 32648},       {L"hand", 32649},
    };
    // The match is case-insensitive, and an unknown word leaves the cursor unchanged.
    const std::wstring word = Lower(pstrValue);
    for (const auto& cursor : kCursors) {
      if (word == cursor.word) {
        SetCursor(cursor.id);
        break;
      }
    }
  } else if (is(L"virtualwnd")) {
    SetVirtualWnd(pstrValue);
  } else if (is(L"innerstyle")) {
    // The value is split without nesting and without the style lookup or limits of
    // ApplyAttributeList; each inner pair still goes through SetAttribute, so it may apply a
    // style.
    ForEachAttribute(pstrValue, false, [this](const CDuiString& name, const CDuiString& value) {
      SetAttribute(name, value);
    });
  } else if (is(L"autocalcwidth")) {
    SetAutoCalcWidth(ParseBool(pstrValue));
  } else if (is(L"autocalcheight")) {
    SetAutoCalcHeight(ParseBool(pstrValue));
  } else if (is(L"animation")) {
    static const wchar_t* const kKinds[] = {L"null",           L"vertical",
                                            L"horizontal",     L"scalevertical",
                                            L"scalehorizontal", L"scalesize",
                                            L"alpha"};
    const std::wstring word = Lower(pstrValue);
    // The kind is the word's index in the table, so "alpha" is 6; unknown words leave the kind
    // unchanged.
    for (int i = 0; i < 7; ++i) {
      if (word == kKinds[i]) {
        SetAnimation(i);
        break;
      }
    }
  } else if (is(L"framecount")) {
    SetFrameCount(ParseInteger(pstrValue));
  } else if (is(L"framedelay")) {
    SetFrameDelay(ParseInteger(pstrValue));
  } else {
    static const wchar_t* const kScriptHooks[] = {
        L"OnInit",         L"OnEvent",        L"OnNotify",           L"OnDestroy",
        L"OnSize",         L"OnPaint",        L"OnPaintBkColor",     L"OnPaintBkImage",
        L"OnPaintStatusImage", L"OnPaintForeColor", L"OnPaintForeImage", L"OnPaintText",
        L"OnPaintBorder"};
    // Hook names are compared case-sensitively, so "oninit" is not dropped and ends up as a custom
    // attribute.
    for (const wchar_t* hook : kScriptHooks) {
      // NOTE: script hooks name functions of a script engine this system does not have; the
      // names are accepted and dropped rather than kept as custom attributes.
      if (std::wcscmp(pstrName, hook) == 0) return;
    }
    // Any other name is kept as a custom attribute under the name exactly as given.
    AddCustomAttribute(pstrName, pstrValue);
  }
}

}  // namespace Lattice
