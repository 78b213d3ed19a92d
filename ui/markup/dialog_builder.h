// Builds a control tree from skin markup: window settings and shared resources go to the paint
// manager, each control element becomes a control created through the class registry.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/std_ptr_array.h"
#include "ui/core/string_or_id.h"
#include "ui/core/xml_document.h"

namespace Lattice {

class CControlUI;
class IMarkupTargetUI;
class CLangPackageUI;

// A plug-in's control creation function (by tag name); no plug-ins are loaded by this system.
using LPCREATECONTROL = CControlUI* (*)(LPCTSTR pstrType);

class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  // A new control for a tag the registry does not know, or null.
  virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

class CDialogBuilder {
 public:
  CDialogBuilder() = default;
  CDialogBuilder(const CDialogBuilder&) = delete;
  CDialogBuilder& operator=(const CDialogBuilder&) = delete;

  // xml: a skin file name, markup text starting with "<", or (with a type) a module resource id.
  // Returns the root of the new tree (owned by pParent when given, else by the caller) or null;
  // a failed load leaves its reason in GetMarkup()->GetError().
  CControlUI* Create(STRINGorID xml, LPCTSTR type = NULL, IDialogBuilderCallback* pCallback = NULL,
                     IMarkupTargetUI* pManager = NULL, CControlUI* pParent = NULL);
  // The same on the document already loaded in this builder.
  CControlUI* Create(IDialogBuilderCallback* pCallback = NULL, IMarkupTargetUI* pManager = NULL,
                     CControlUI* pParent = NULL, CLangPackageUI* pLangPackage = NULL);

  void SetInstance(HINSTANCE instance) { m_instance = instance; }

  // The process-wide plug-in creation functions (LPCREATECONTROL), asked for tags the registry
  // does not know; empty in this system.
  static CStdPtrArray* GetPlugins();
  // Designer mode of markup editors; off in this system.
  static int s_nDesignMode;
  static int s_nDesignPreview;
  CXmlDocumentUI* GetMarkup() { return &m_xml; }

 private:
  void ApplyResources(const CXmlNodeUI& root, IMarkupTargetUI* pManager);
  void ApplyWindowSettings(const CXmlNodeUI& root, IMarkupTargetUI* pManager);
  CControlUI* Parse(const CXmlNodeUI& node, CControlUI* pParent, IMarkupTargetUI* pManager,
                    CLangPackageUI* pLangPackage);
  CControlUI* CreateForTag(const CXmlNodeUI& node, LPCTSTR pstrClass, IMarkupTargetUI* pManager);
  void ParseInclude(const CXmlNodeUI& node, CControlUI* pParent, IMarkupTargetUI* pManager,
                    CControlUI*& pReturn);

  CXmlDocumentUI m_xml;
  IDialogBuilderCallback* m_pCallback = nullptr;
  CDuiString m_pstrtype;  // resource type when read from a module resource (for Include)
  HINSTANCE m_instance = NULL;
};

}  // namespace Lattice
