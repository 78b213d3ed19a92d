// CNotifyPump routes a notification to one handler through a table of (type, control name,
// handler) entries, walking from the most derived class's table to its bases, and can hand
// notifications tagged with a virtual-window name to other pumps registered under that name.
//
// A class declares its table with DUI_DECLARE_MESSAGE_MAP() in its body and defines it with
// DUI_BEGIN_MESSAGE_MAP(Class, Base) ... DUI_END_MESSAGE_MAP() in its source file:
//
//   DUI_BEGIN_MESSAGE_MAP(CMyWnd, CUIFrameWnd)
//     DUI_ON_CLICK_CTRNAME(L"btn_ok", CMyWnd::OnOk)
//     DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CMyWnd::OnSelect)
//   DUI_END_MESSAGE_MAP()
//
// DUI_DECLARE_MESSAGE_MAP leaves the class body in public access.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/std_string_ptr_map.h"
#include "ui/controls/ui_events.h"

namespace Lattice {

class CNotifyPump;

// An entry's handler: a function that finds the handler's object from the pump that dispatches
// and calls the member there.
using DUI_PMSG = void (*)(CNotifyPump& pump, TNotifyUI& msg);
using DUI_PMSG_PARAMS = LRESULT (*)(CNotifyPump& pump, WPARAM wParam, LPARAM lParam);

// The handler of an entry; the entry's signature says which member is set.
union DuiMessageMapFunctions {
  DUI_PMSG pfn_Notify_vn;
  DUI_PMSG_PARAMS pfn_Notify_lwl;
};

enum DuiSig {
  DuiSig_end = 0,     // ends the table
  DuiSig_lwl = 1,     // LRESULT (WPARAM, LPARAM)
  DuiSig_vn = 2,      // void (TNotifyUI&)
};

struct DUI_MSGMAP_ENTRY {
  CDuiString sMsgType;
  CDuiString sCtrlName;  // empty: any control
  UINT nSig;
  DuiMessageMapFunctions pfn;
};

struct DUI_MSGMAP {
  const DUI_MSGMAP* (*pfnGetBaseMap)();  // null for the root of the chain
  const DUI_MSGMAP_ENTRY* lpEntries;
};

class CNotifyPump {
 public:
  // The class whose CNotifyPump subobject the entries of a table refer to. A class with two pump
  // bases (the frame window) names the one its tables dispatch on.
  using TPumpSide = CNotifyPump;

  CNotifyPump();
  CNotifyPump(const CNotifyPump&) = delete;
  CNotifyPump& operator=(const CNotifyPump&) = delete;
  virtual ~CNotifyPump();

  // Registrations are not owned; a pump must be removed before it is deleted.
  bool AddVirtualWnd(LPCTSTR pstrName, CNotifyPump* pObject);
  bool RemoveVirtualWnd(LPCTSTR pstrName);
  void NotifyPump(TNotifyUI& msg);
  bool LoopDispatch(TNotifyUI& msg);

  virtual const DUI_MSGMAP* GetMessageMap() const;

 protected:
  static const DUI_MSGMAP messageMap;

  // The subobject the handlers of GetMessageMap's tables are called on. A class with two pump
  // bases answers with the TPumpSide one from both, so a notification that enters through the
  // other base still reaches its handler with the right object.
  virtual CNotifyPump* EntryPump() { return this; }

 private:
  static const DUI_MSGMAP_ENTRY _messageEntries[];
  // The entry of one table for a notification, or null.
  static const DUI_MSGMAP_ENTRY* FindEntry(const DUI_MSGMAP_ENTRY* pEntries, const TNotifyUI& msg);

  CStdStringPtrMap m_VirtualWndMap;  // name -> CNotifyPump (not owned)
};

// Entry handlers for &Class::Handler. The pump that dispatches is the one on the side Class names
// (TPumpSide); from there plain casts reach the Class object. NOTE: a member pointer converted to
// the pump's type would do the same adjustment, but a class with two pump bases (the frame
// window) makes the pump an ambiguous base, which the sanitizers' type checks reject.
template <auto Handler>
struct DuiHandler;

template <typename T, void (T::*Handler)(TNotifyUI&)>
struct DuiHandler<Handler> {
  static void Call(CNotifyPump& pump, TNotifyUI& msg) {
    (static_cast<T&>(static_cast<typename T::TPumpSide&>(pump)).*Handler)(msg);
  }
};

template <typename T, LRESULT (T::*Handler)(WPARAM, LPARAM)>
struct DuiHandler<Handler> {
  static LRESULT Call(CNotifyPump& pump, WPARAM wParam, LPARAM lParam) {
    return (static_cast<T&>(static_cast<typename T::TPumpSide&>(pump)).*Handler)(wParam, lParam);
  }
};

}  // namespace Lattice

#define DUI_DECLARE_MESSAGE_MAP()                             \
 private:                                                     \
  static const ::Lattice::DUI_MSGMAP_ENTRY _messageEntries[]; \
                                                              \
 protected:                                                   \
  static const ::Lattice::DUI_MSGMAP messageMap;              \
  static const ::Lattice::DUI_MSGMAP* _GetBaseMessageMap();   \
                                                              \
 public:                                                      \
  const ::Lattice::DUI_MSGMAP* GetMessageMap() const override;

#define DUI_BEGIN_MESSAGE_MAP(theClass, baseClass)                                               \
  const ::Lattice::DUI_MSGMAP* theClass::_GetBaseMessageMap() { return &baseClass::messageMap; } \
  const ::Lattice::DUI_MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; } \
  const ::Lattice::DUI_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap,             \
                                                      &theClass::_messageEntries[0]};            \
  const ::Lattice::DUI_MSGMAP_ENTRY theClass::_messageEntries[] = {
#define DUI_END_MESSAGE_MAP() \
  { L"", L"", ::Lattice::DuiSig_end, {nullptr} }                                                 \
  }                                                                                              \
  ;

// Any control sending `msgtype`.
#define DUI_ON_MSGTYPE(msgtype, memberFxn) \
  {msgtype, L"", ::Lattice::DuiSig_vn, {.pfn_Notify_vn = &::Lattice::DuiHandler<&memberFxn>::Call}},
// `msgtype` from the control named `ctrname` (exact name).
#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn) \
  {msgtype, ctrname, ::Lattice::DuiSig_vn,                  \
   {.pfn_Notify_vn = &::Lattice::DuiHandler<&memberFxn>::Call}},
#define DUI_ON_CLICK_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, ctrname, memberFxn)
#define DUI_ON_SELECTCHANGED_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, ctrname, memberFxn)
#define DUI_ON_KILLFOCUS_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_KILLFOCUS, ctrname, memberFxn)
#define DUI_ON_TIMER_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_TIMER, ctrname, memberFxn)
// `msgtype` from any control, handled with the notification's wParam and lParam.
#define DUI_ON_MSGTYPE_PARAMS(msgtype, memberFxn) \
  {msgtype, L"", ::Lattice::DuiSig_lwl,                   \
   {.pfn_Notify_lwl = &::Lattice::DuiHandler<&memberFxn>::Call}},
