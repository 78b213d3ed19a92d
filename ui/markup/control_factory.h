// The process-wide registry that creates controls by class name ("CButtonUI"), ignoring case.
#pragma once

#include <map>
#include <string>

#include "port/win32.h"

namespace Lattice {

class CControlUI;

using CreateClass = CControlUI* (*)();

class CControlFactory {
 public:
  // Made on first use (thread-safe), freed by Release.
  static CControlFactory* GetInstance();
  static void Release();

  // A new control of the class, owned by the caller; null for an unknown class.
  CControlUI* CreateControl(LPCTSTR pstrClassName) const;
  // An existing name keeps its first function.
  void RegistControl(LPCTSTR pstrClassName, CreateClass pFunc);

  CControlFactory(const CControlFactory&) = delete;
  CControlFactory& operator=(const CControlFactory&) = delete;

 private:
  CControlFactory();

  std::map<std::wstring, CreateClass> m_mapControl;  // lower-cased class name -> creator
};

}  // namespace Lattice
