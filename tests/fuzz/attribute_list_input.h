// One attribute list as the attribute-list fuzzer feeds it: the first byte picks a control class,
// the rest is the list, applied to a control attached to a paint manager on a window, then laid
// out and painted into a small surface. The list is also registered as a style named "s", so
// values that name a style recurse into it. The unit tests replay kept inputs the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "port/win32.h"
#include "tests/fuzz/fuzz_text.h"
#include "tests/support/canvas.h"
#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"
#include "ui/markup/control_factory.h"

namespace fuzz_input {

inline constexpr const wchar_t* kAttributeListClasses[] = {
    L"CControlUI", L"CContainerUI", L"CVerticalLayoutUI", L"CHorizontalLayoutUI", L"CLabelUI",
    L"CButtonUI",  L"COptionUI",    L"CCheckBoxUI",       L"CProgressUI",         L"CRichEditUI"};

// False when the input is empty or the class could not be made.
inline bool ApplyAttributeList(HWND hwnd, const uint8_t* data, size_t size) {
  if (size == 0) return false;
  const wchar_t* className = kAttributeListClasses[data[0] % std::size(kAttributeListClasses)];
  const std::wstring list = WidenBytes(data + 1, size - 1);

  Lattice::CPaintManagerUI manager;
  manager.Init(hwnd);
  manager.AddStyle(L"s", list.c_str());
  std::unique_ptr<Lattice::CControlUI> control(
      Lattice::CControlFactory::GetInstance()->CreateControl(className));
  if (control == nullptr) return false;
  manager.InitControls(control.get());
  control->ApplyAttributeList(list.c_str());

  constexpr int kWidth = 96;
  constexpr int kHeight = 32;
  const RECT rc = {0, 0, kWidth, kHeight};
  control->EstimateSize(SIZE{kWidth, kHeight});
  control->SetPos(rc, false);
  Canvas canvas(kWidth, kHeight);
  control->Paint(canvas.dc(), rc, nullptr);
  manager.RemoveAllStyle(false);
  return true;
}

}  // namespace fuzz_input
