/*
 * Turns a skin document into controls. Create loads a file, markup string or module resource, then
 * hands shared resources to the target and, once per paint manager, the window settings. Parse
 * walks element children depth-first and creates each control through the registry, plug-ins, the
 * callback or, in designer mode, a declared base class. Children are attached before their parent
 * receives attributes. Include elements run nested builders that share a thread-local state of
 * nesting depth and include count, which bounds recursion and self-inclusion across the whole
 * outermost build.
 */
#include "ui/markup/dialog_builder.h"

#include <cwchar>
#include <cwctype>

#include "ui/controls/container.h"
#include "ui/controls/control.h"
#include "ui/core/lang_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/markup/control_factory.h"
#include "ui/markup/markup_target.h"

namespace Lattice {

// Both stay zero unless set elsewhere; only CreateForTag reads them, to allow the custombasedfrom
// fallback.
int CDialogBuilder::s_nDesignMode = 0;
int CDialogBuilder::s_nDesignPreview = 0;

CStdPtrArray* CDialogBuilder::GetPlugins() {
  // A function-local static, built on the first call and shared by every builder.
  static CStdPtrArray plugins;
  return &plugins;
}

namespace {

bool Same(LPCTSTR a, LPCTSTR b) {
  // Compares lowercased characters one at a time and succeeds only when both strings end at the
  // same position: Same(L"window", L"Window") is true, and Same(L"Font", L"Fonts") fails at 's'
  // against the terminator.
  for (;; ++a, ++b) {
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b)))
      return false;
    if (*a == L'\0') return true;
  }
}

// Elements nested deeper than this are left out with everything below them: every pass over the
// control tree (layout, paint, deletion) recurses once per level, and no window needs more than a
// few dozen, so a document nested 100,000 deep builds its first levels and stays within the stack.
constexpr int kMaxMarkupDepth = 100;
// Documents one build may include in all, so that a document including itself (with any count)
// ends after a bounded amount of work.
constexpr int kMaxIncludes = 256;

// The build in progress on this thread. Included documents are built by builders of their own and
// share the nesting and the include budget of the build that includes them.
struct BuildState {
  // Count of Parse levels active on this thread, including the levels of included documents.
  int depth = 0;
  // Documents included so far in the current outermost build.
  int includes = 0;
};
thread_local BuildState t_build;

struct DepthGuard {
  // Scoped, so the depth drops on every return from Parse, the early ones included.
  DepthGuard() { ++t_build.depth; }
  ~DepthGuard() { --t_build.depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

bool IsResourceTag(LPCTSTR tag) {
  return Same(tag, L"Image") || Same(tag, L"Font") || Same(tag, L"Default") ||
         Same(tag, L"Style") || Same(tag, L"Import");
}

bool IsShadowSetting(LPCTSTR name) {
  static constexpr LPCTSTR kPrefix = L"shadow";
  // A name shorter than the prefix stops at its terminator, which differs from every prefix
  // character, so nothing past it is read. "showshadow" differs at its third character and is
  // matched by the fallback.
  for (int i = 0; kPrefix[i] != L'\0'; ++i) {
    if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(name[i]))) != kPrefix[i])
      return Same(name, L"showshadow");
  }
  // Every name that starts with "shadow" counts, so an unknown one such as "shadowfoo" is taken
  // here and ignored instead of reaching the later branches.
  return true;
}

void ApplyShadowSetting(IMarkupTargetUI* pManager, LPCTSTR name, const CXmlAttributeUI& attr) {
  IShadowSettingsUI* shadow = pManager->GetShadow();
  // When the target has no shadow object, every shadow attribute is dropped.
  if (shadow == nullptr) return;
  if (Same(name, L"shadowsize")) {
    shadow->SetSize(attr.as_int());
  } else if (Same(name, L"shadowsharpness")) {
    shadow->SetSharpness(attr.as_int());
  } else if (Same(name, L"shadowdarkness")) {
    shadow->SetDarkness(attr.as_int());
  } else if (Same(name, L"shadowposition")) {
    const CDuiSize sz = attr.as_size();
    shadow->SetPosition(sz.cx, sz.cy);
  } else if (Same(name, L"shadowcolor")) {
    shadow->SetColor(attr.as_uicolor());
  } else if (Same(name, L"shadowcorner")) {
    shadow->SetShadowCorner(attr.as_rect());
  } else if (Same(name, L"shadowimage")) {
    shadow->SetImage(attr.as_string());
  } else if (Same(name, L"showshadow")) {
    shadow->ShowShadow(attr.as_bool());
  }
}

}  // namespace

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCTSTR type, IDialogBuilderCallback* pCallback,
                                   IMarkupTargetUI* pManager, CControlUI* pParent) {
  CDuiString name;
  if (xml.IsId()) {
    TCHAR id[16] = {};
    // A resource id is printed in decimal (101 gives "101") and becomes the document's name for
    // the language package.
    std::swprintf(id, 16, L"%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(xml.m_lpstr)));
    name = id;
    if (!m_xml.load_resource(xml, type, m_instance)) return nullptr;
    // Set only after a successful load. ParseInclude reads it so that included sources load as
    // resources of the same type.
    m_pstrtype = type;
  } else {
    if (xml.m_lpstr == nullptr) return nullptr;
    name = xml.m_lpstr;
    // Text that does not start with '<' is a file name, which the resource manager may map to
    // another path; an empty mapping keeps the original name.
    if (name.GetAt(0) != L'<') {
      LPCTSTR mapped = CResourceManager::GetInstance()->GetXmlPath(name);
      if (mapped != nullptr && mapped[0] != L'\0') name = mapped;
    }
    const bool loaded = name.GetAt(0) == L'<' ? m_xml.load_string(name) : m_xml.load_file(name);
    if (!loaded) return nullptr;
  }
  CLangPackageUI* package =
      pManager != nullptr ? pManager->GetLangManager()->AddPackage(name) : nullptr;
  return Create(pCallback, pManager, pParent, package);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, IMarkupTargetUI* pManager,
                                   CControlUI* pParent, CLangPackageUI* pLangPackage) {
  m_pCallback = pCallback;
  // Depth is zero only outside Parse. A nested Create for an include runs inside its parent's
  // Parse, so it keeps the shared count.
  if (t_build.depth == 0) t_build.includes = 0;  // a new outermost build
  const CXmlNodeUI root = m_xml.document_element();
  // An empty or unparsed document yields null, and nothing is applied.
  if (root.empty()) return nullptr;
  if (pManager != nullptr) {
    // Runs for every document with a target, included ones too, so their fonts, images and styles
    // reach the same paint manager.
    ApplyResources(root, pManager);
    // Once the init flag is set, later Window-rooted documents, includes among them, cannot change
    // size, caption or shadow. The settings also need a paint manager that already has a window.
    if (Same(root.name(), L"Window") && pManager->GetPaintWindow() != NULL &&
        !pManager->IsInitWindowParameter()) {
      ApplyWindowSettings(root, pManager);
      pManager->SetInitWindowParameter(true);
    }
  }
  return Parse(root, pParent, pManager, pLangPackage);
}

void CDialogBuilder::ApplyResources(const CXmlNodeUI& root, IMarkupTargetUI* pManager) {
  // Only direct children of the root are read. Parse skips resource tags nested inside controls,
  // so those never apply.
  for (CXmlNodeUI node = root.first_child(); !node.empty(); node = node.next_sibling()) {
    if (node.type() != node_element) continue;
    LPCTSTR tag = node.name();
    if (Same(tag, L"Font")) {
      int id = -1, size = 12;
      LPCTSTR face = L"";
      bool bold = false, underline = false, italic = false, isDefault = false, shared = false;
      for (CXmlAttributeUI a = node.first_attribute(); !a.empty(); a = a.next_attribute()) {
        LPCTSTR n = a.name();
        if (Same(n, L"id")) id = a.as_int(-1);
        else if (Same(n, L"name")) face = a.value();
        else if (Same(n, L"size")) size = a.as_int(12);
        else if (Same(n, L"bold")) bold = a.as_bool();
        else if (Same(n, L"underline")) underline = a.as_bool();
        else if (Same(n, L"italic")) italic = a.as_bool();
        else if (Same(n, L"default")) isDefault = a.as_bool();
        else if (Same(n, L"shared")) shared = a.as_bool();
      }
      if (id < 0) continue;  // not even a default font without an id
      pManager->AddFont(id, face, size, bold, underline, italic, shared);
      if (isDefault) pManager->SetDefaultFont(face, size, bold, underline, italic, shared);
    } else if (Same(tag, L"Image")) {
      LPCTSTR name = L"";
      LPCTSTR type = L"";
      DWORD mask = 0;
      bool shared = false;
      for (CXmlAttributeUI a = node.first_attribute(); !a.empty(); a = a.next_attribute()) {
        LPCTSTR n = a.name();
        if (Same(n, L"name")) name = a.value();
        else if (Same(n, L"restype")) type = a.value();
        else if (Same(n, L"mask")) mask = a.as_uicolor();
        else if (Same(n, L"shared")) shared = a.as_bool();
      }
      // An image needs a name; an empty restype is passed as null.
      if (name[0] != L'\0') {
        pManager->AddImage(name, type[0] != L'\0' ? type : nullptr, mask, 0, 0, 0, false, shared);
      }
    } else if (Same(tag, L"Default") || Same(tag, L"Style")) {
      LPCTSTR name = L"";
      LPCTSTR value = L"";
      bool shared = false;
      for (CXmlAttributeUI a = node.first_attribute(); !a.empty(); a = a.next_attribute()) {
        LPCTSTR n = a.name();
        if (Same(n, L"name")) name = a.value();
        else if (Same(n, L"value")) value = a.value();
        else if (Same(n, L"shared")) shared = a.as_bool();
      }
      if (name[0] == L'\0') continue;
      if (Same(tag, L"Default")) pManager->AddDefaultAttributeList(name, value, shared);
      else pManager->AddStyle(name, value, shared);
    } else if (Same(tag, L"Import")) {
      for (CXmlAttributeUI a = node.first_attribute(); !a.empty(); a = a.next_attribute()) {
        if (Same(a.name(), L"fontfile") && a.value()[0] != L'\0') pManager->AddFontArray(a.value());
      }
    }
  }
}

void CDialogBuilder::ApplyWindowSettings(const CXmlNodeUI& root, IMarkupTargetUI* pManager) {
  for (CXmlAttributeUI a = root.first_attribute(); !a.empty(); a = a.next_attribute()) {
    LPCTSTR n = a.name();
    if (Same(n, L"size")) {
      const CDuiSize sz = a.as_size();
      // Only the initial size is scaled by the DPI object. Sizebox, caption, roundcorner and the
      // min/max limits are stored as written.
      pManager->SetInitSize(pManager->GetDPIObj()->Scale(sz.cx), pManager->GetDPIObj()->Scale(sz.cy));
    } else if (Same(n, L"sizebox")) {
      RECT rc = a.as_rect();
      pManager->SetSizeBox(rc);
    } else if (Same(n, L"caption")) {
      RECT rc = a.as_rect();
      pManager->SetCaptionRect(rc);
    } else if (Same(n, L"roundcorner")) {
      const CDuiSize sz = a.as_size();
      pManager->SetRoundCorner(sz.cx, sz.cy);
    } else if (Same(n, L"mininfo")) {
      const CDuiSize sz = a.as_size();
      pManager->SetMinInfo(sz.cx, sz.cy);
    } else if (Same(n, L"maxinfo")) {
      const CDuiSize sz = a.as_size();
      pManager->SetMaxInfo(sz.cx, sz.cy);
    } else if (Same(n, L"showdirty")) {
      pManager->SetShowUpdateRect(a.as_bool());
    } else if (Same(n, L"opacity") || Same(n, L"alpha")) {
      // Only the low byte is kept, so 300 becomes 44 and -1 becomes 255.
      pManager->SetOpacity(static_cast<BYTE>(a.as_int() & 0xFF));
    } else if (std::wcscmp(n, L"layeredopacity") == 0) {
      pManager->SetLayeredOpacity(static_cast<BYTE>(a.as_int() & 0xFF));
    } else if (std::wcscmp(n, L"layered") == 0 || std::wcscmp(n, L"bktrans") == 0) {
      pManager->SetLayered(a.as_bool());
    } else if (std::wcscmp(n, L"layeredimage") == 0) {
      // An image implies a layered window. Attributes apply in document order, so a later
      // layered="false" turns it off again.
      pManager->SetLayered(true);
      pManager->SetLayeredImage(a.value());
    } else if (std::wcscmp(n, L"noactivate") == 0) {
      pManager->SetNoActivate(a.as_bool());
    } else if (Same(n, L"disabledfontcolor")) {
      pManager->SetDefaultDisabledColor(a.as_uicolor(), false);
    } else if (Same(n, L"defaultfontcolor")) {
      pManager->SetDefaultFontColor(a.as_uicolor(), false);
    } else if (Same(n, L"linkfontcolor")) {
      pManager->SetDefaultLinkFontColor(a.as_uicolor(), false);
    } else if (Same(n, L"linkhoverfontcolor")) {
      pManager->SetDefaultLinkHoverFontColor(a.as_uicolor(), false);
    } else if (Same(n, L"selectedcolor")) {
      pManager->SetDefaultSelectedBkColor(a.as_uicolor(), false);
    } else if (IsShadowSetting(n)) {
      ApplyShadowSetting(pManager, n, a);
    } else if (Same(n, L"gdiplustext")) {
      pManager->SetUseGdiplusText(a.as_bool());
    } else if (Same(n, L"textrenderinghint")) {
      pManager->SetGdiplusTextRenderingHint(a.as_int());
    } else if (Same(n, L"tooltiphovertime")) {
      pManager->SetHoverTime(a.as_int());
    }
  }
}

void CDialogBuilder::ParseInclude(const CXmlNodeUI& node, CControlUI* pParent,
                                  IMarkupTargetUI* pManager, CControlUI*& pReturn) {
  LPCTSTR source = L"";
  int count = 1;
  for (CXmlAttributeUI a = node.first_attribute(); !a.empty(); a = a.next_attribute()) {
    if (Same(a.name(), L"source")) source = a.value();
    else if (Same(a.name(), L"count")) count = a.as_int(1);
  }
  if (source[0] == L'\0' || count < 1) return;
  // The budget is shared by all nested includes, so a document that includes itself with count 10
  // stops after 256 documents in all.
  for (int i = 0; i < count && t_build.includes < kMaxIncludes; ++i) {
    ++t_build.includes;
    CDialogBuilder builder;
    builder.SetInstance(m_instance);
    // When this document came from a module resource, source is read as a decimal id of the same
    // type; otherwise it is a file name or markup text.
    CControlUI* included =
        !m_pstrtype.IsEmpty()
            ? builder.Create(STRINGorID(static_cast<UINT>(std::wcstoul(source, nullptr, 10))),
                             m_pstrtype, m_pCallback, pManager, pParent)
            : builder.Create(source, NULL, m_pCallback, pManager, pParent);
    // Without a parent nobody else owns what the include yields: it becomes this level's result
    // when there is none yet, else it is dropped.
    if (pParent == nullptr && included != nullptr) {
      if (pReturn == nullptr) pReturn = included;
      else delete included;
    }
  }
}

CControlUI* CDialogBuilder::CreateForTag(const CXmlNodeUI& node, LPCTSTR pstrClass,
                                         IMarkupTargetUI* pManager) {
  // A tag such as "Button" becomes "CButtonUI" for the registry, which ignores case.
  const CDuiString className = CDuiString(L"C") + pstrClass + L"UI";
  CControlUI* pControl = CControlFactory::GetInstance()->CreateControl(className);
  // Plug-ins are asked only when a target is given. Each receives the bare tag, and the first
  // non-null result wins.
  if (pControl == nullptr && pManager != nullptr) {
    CStdPtrArray* plugins = GetPlugins();
    for (int i = 0; pControl == nullptr && i < plugins->GetSize(); ++i) {
      auto create = reinterpret_cast<LPCREATECONTROL>(plugins->GetAt(i));
      if (create != nullptr) pControl = create(pstrClass);
    }
  }
  if (pControl == nullptr && m_pCallback != nullptr) pControl = m_pCallback->CreateControl(pstrClass);
  if (pControl == nullptr &&
      (s_nDesignMode != 0 || s_nDesignPreview != 0)) {
    const CXmlAttributeUI base = node.attribute(L"custombasedfrom");
    if (!base.empty())
      pControl = CControlFactory::GetInstance()->CreateControl(CDuiString(L"C") + base.value() + L"UI");
  }
  return pControl;
}

CControlUI* CDialogBuilder::Parse(const CXmlNodeUI& parent, CControlUI* pParent,
                                  IMarkupTargetUI* pManager, CLangPackageUI* pLangPackage) {
  // At the limit, this level and everything below it are left out, and the caller receives null.
  if (t_build.depth >= kMaxMarkupDepth) return nullptr;
  DepthGuard depth;
  IContainerUI* pContainer = nullptr;
  CControlUI* pReturn = nullptr;
  for (CXmlNodeUI node = parent.first_child(); !node.empty(); node = node.next_sibling()) {
    if (node.type() != node_element) continue;
    LPCTSTR pstrClass = node.name();
    // Resource tags and Script elements are skipped at every level; resources were already applied
    // from the root's children.
    if (IsResourceTag(pstrClass) || Same(pstrClass, L"Script")) continue;
    if (Same(pstrClass, L"Include")) {
      ParseInclude(node, pParent, pManager, pReturn);
      continue;
    }

    CControlUI* pControl = CreateForTag(node, pstrClass, pManager);
    // An unknown tag shows a blocking message box and is skipped with its whole subtree.
    if (pControl == nullptr) {
      TCHAR text[1024] = {};
      std::swprintf(text, 1024, L"CDialogBuilder::_Parse Error\r\nFile: %ls\r\nControl: %ls",
                    pLangPackage != nullptr ? pLangPackage->GetSkinFile() : L"", pstrClass);
      ::MessageBoxW(NULL, text, L"Create Control Failed", MB_OK);
      continue;
    }

    pControl->SetExtraParent(pParent);
    if (pLangPackage != nullptr) pControl->SetSkinFile(pLangPackage->GetSkinFile());

    // Children are created, attributed and attached before their parent gets its attributes.
    bool hasChildren = false;
    for (CXmlNodeUI child = node.first_child(); !child.empty(); child = child.next_sibling()) {
      if (child.type() == node_element) {
        hasChildren = true;
        break;
      }
    }
    // The return value is ignored because the children now belong to pControl. If pControl gives
    // no IContainer interface, the nested level deletes the first child and stops, so the subtree
    // is lost.
    if (hasChildren) Parse(node, pControl, pManager, pLangPackage);

    if (pParent != nullptr) {
      // The container interface is looked up once per level and reused for every sibling.
      if (pContainer == nullptr)
        pContainer = static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer"));
      // A parent without a container interface ends this level: the control is deleted and its
      // later siblings are never built.
      if (pContainer == nullptr) {
        delete pControl;
        return nullptr;
      }
      // A control the container refuses is deleted, and the next sibling is tried.
      if (!pContainer->Add(pControl)) {
        delete pControl;
        continue;
      }
    }

    if (pManager != nullptr) {
      // The manager is attached only while attributes are applied, so that defaults and styles can
      // be resolved. Defaults registered under the tag name are applied first.
      pControl->SetManager(pManager, NULL, false);
      LPCTSTR defaults = pManager->GetDefaultAttributeList(pstrClass);
      if (defaults != nullptr) pControl->ApplyAttributeList(defaults);
    }
    const CXmlAttributeUI style = node.attribute(L"style");
    // The style attribute is applied before all the others, so attributes written on the element
    // override values from the style and the defaults.
    if (!style.empty()) pControl->SetAttribute(L"style", style.value());
    for (CXmlAttributeUI a = node.first_attribute(); !a.empty(); a = a.next_attribute()) {
      if (!Same(a.name(), L"style")) pControl->SetAttribute(a.name(), a.value());
    }
    if (pManager != nullptr) pControl->SetManager(NULL, NULL, false);

    // The result is the first control of this level, or an earlier one set by an include. With a
    // parent, later siblings are owned by its container.
    if (pReturn == nullptr) {
      pReturn = pControl;
    } else if (pParent == nullptr) {
      delete pControl;  // a second top-level control has no owner
    }
  }
  return pReturn;
}

}  // namespace Lattice
