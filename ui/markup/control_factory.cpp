/*
 * Keeps one process-wide registry of control creators, built lazily under a mutex and destroyed by
 * Release. Class names are lower-cased both when registered and when looked up, so "CButtonUI" and
 * "cbuttonui" reach the same creator. Each creator is an instantiation of the Create template that
 * returns a new control the caller owns.
 */
#include "ui/markup/control_factory.h"

#include <cwctype>
#include <memory>
#include <mutex>

#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/container.h"
#include "ui/controls/control.h"
#include "ui/controls/label.h"
#include "ui/controls/layouts.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/controls/rich_edit.h"

namespace Lattice {

namespace {

std::mutex g_factoryLock;
// Pointers returned by GetInstance dangle once Release resets this. A later GetInstance builds a
// new registry that holds only the constructor's classes.
std::unique_ptr<CControlFactory> g_factory;

std::wstring Lower(LPCTSTR text) {
  // A null name becomes empty, which matches no registered class, so CreateControl returns null
  // for it.
  std::wstring out = text != nullptr ? text : L"";
  for (wchar_t& ch : out) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  return out;
}

template <typename T>
CControlUI* Create() {
  return new T;
}

}  // namespace

CControlFactory* CControlFactory::GetInstance() {
  std::lock_guard<std::mutex> lock(g_factoryLock);
  if (g_factory == nullptr) g_factory.reset(new CControlFactory);
  return g_factory.get();
}

void CControlFactory::Release() {
  std::lock_guard<std::mutex> lock(g_factoryLock);
  g_factory.reset();
}

CControlFactory::CControlFactory() {
  // Only the classes this build defines; markup naming any other class takes the builder's
  // failure path.
  RegistControl(L"CControlUI", &Create<CControlUI>);
  RegistControl(L"CContainerUI", &Create<CContainerUI>);
  RegistControl(L"CButtonUI", &Create<CButtonUI>);
  RegistControl(L"CLabelUI", &Create<CLabelUI>);
  RegistControl(L"COptionUI", &Create<COptionUI>);
  RegistControl(L"CCheckBoxUI", &Create<CCheckBoxUI>);
  RegistControl(L"CProgressUI", &Create<CProgressUI>);
  RegistControl(L"CRichEditUI", &Create<CRichEditUI>);
  RegistControl(L"CHorizontalLayoutUI", &Create<CHorizontalLayoutUI>);
  RegistControl(L"CVerticalLayoutUI", &Create<CVerticalLayoutUI>);
}

CControlUI* CControlFactory::CreateControl(LPCTSTR pstrClassName) const {
  auto it = m_mapControl.find(Lower(pstrClassName));
  return it != m_mapControl.end() ? it->second() : nullptr;
}

void CControlFactory::RegistControl(LPCTSTR pstrClassName, CreateClass pFunc) {
  // std::map::emplace leaves an existing entry untouched, so registering a name again (in any
  // case) keeps its first creator.
  m_mapControl.emplace(Lower(pstrClassName), pFunc);
}

}  // namespace Lattice
