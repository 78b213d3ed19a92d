// The notification map: which handler a notification reaches (named entries before any-control
// entries, the last any-control entry of a table, derived tables before base tables, the exact
// type and name), the two handler signatures, virtual windows, and the frame's 43-entry table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls/label.h"
#include "ui/host/notify_pump.h"
#include "ui/host/ui_frm_base.h"

namespace Lattice {
namespace {

using Log = std::vector<std::wstring>;

// A pump on the virtual-window side: only clicks.
class SidePump : public CNotifyPump {
 public:
  // The log is borrowed, not owned: in VirtualWindows it is declared before the side pump, so it
  // outlives the pump that appends to it.
  explicit SidePump(Log* log) : m_log(log) {}
  // Reached only through the frame's NotifyPump, when a message's sVirtualWnd names the window
  // this pump was registered under.
  void OnClick(TNotifyUI&) { m_log->push_back(L"side:click"); }
  DUI_DECLARE_MESSAGE_MAP()

 private:
  Log* m_log;
};

// The base table is the plain pump's, which holds only the end entry, so any type other than click
// finds nothing here and NotifyPump falls back to the frame's own map (the "setfocus" case in
// VirtualWindows).
DUI_BEGIN_MESSAGE_MAP(SidePump, CNotifyPump)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, SidePump::OnClick)
DUI_END_MESSAGE_MAP()

class MapPump : public CUIFrmBase {
 public:
  // No manager is needed: these tests build TNotifyUI messages by hand and never paint, so the map
  // is exercised without a window.
  CPaintManagerUI* GetManager() override { return nullptr; }
  void OnAnyClick(TNotifyUI&) { log.push_back(L"any1"); }
  void OnAnyClick2(TNotifyUI&) { log.push_back(L"any2"); }
  void OnClickA(TNotifyUI&) { log.push_back(L"A"); }
  void OnNamedB(TNotifyUI&) { log.push_back(L"namedB"); }
  void OnTimerDerived(TNotifyUI&) { log.push_back(L"derived:timer"); }
  // Bound with DUI_ON_MSGTYPE_PARAMS, so it gets the message's wParam and lParam rather than the
  // message; the "custom" case with 7 and 9 logs "params:7,9".
  LRESULT OnParams(WPARAM wParam, LPARAM lParam) {
    log.push_back(L"params:" + std::to_wstring(wParam) + L"," + std::to_wstring(lParam));
    return 0;
  }
  // Override of a frame handler: MapPump's table has no "setfocus" entry, so the lookup goes on
  // into the frame's base table, whose "setfocus" entry calls this override.
  void OnNotifySetFocus(TNotifyUI&) override { log.push_back(L"base:setfocus"); }
  // MapPump's own "timer" entry is found before the base table's, so LookupRules expects
  // "derived:timer" and never this override.
  void OnNotifyTimer(TNotifyUI&) override { log.push_back(L"base:timer"); }
  DUI_DECLARE_MESSAGE_MAP()

 public:
  // Public so each test reads and clears what the handlers appended.
  Log log;
};

// The named entry stands between two any-control entries: the named one wins for its control
// wherever it stands, and of the any-control entries the last one counts.
DUI_BEGIN_MESSAGE_MAP(MapPump, CUIFrmBase)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MapPump::OnAnyClick)
  DUI_ON_CLICK_CTRNAME(L"A", MapPump::OnClickA)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MapPump::OnAnyClick2)
  DUI_ON_MSGTYPE_CTRNAME(L"named", L"B", MapPump::OnNamedB)
  DUI_ON_MSGTYPE_PARAMS(L"custom", MapPump::OnParams)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_TIMER, MapPump::OnTimerDerived)
DUI_END_MESSAGE_MAP()

struct DispatchCase {
  const wchar_t* type;
  const wchar_t* sender;  // null: no sender
  WPARAM wParam;
  LPARAM lParam;
  // The expected return of LoopDispatch: true only when some entry's handler ran.
  bool dispatched;
  const wchar_t* handler;  // empty: none
};

// Each case builds a fresh pump and sender, so no log carries over. "click" from "A" takes the
// named entry even though it sits between the two any-control entries; every other click takes
// "any2", the later any-control entry.
TEST(NotifyMap, LookupRules) {
  const DispatchCase cases[] = {
      {L"click", L"A", 0, 0, true, L"A"},
      {L"click", L"a", 0, 0, true, L"any2"},  // control names compare exactly
      {L"click", L"Other", 0, 0, true, L"any2"},
      {L"click", nullptr, 0, 0, true, L"any2"},
      {L"click", L"", 0, 0, true, L"any2"},
      {L"Click", L"A", 0, 0, false, L""},  // types compare exactly
      {L"named", L"B", 0, 0, true, L"namedB"},
      {L"named", L"C", 0, 0, false, L""},
      {L"named", nullptr, 0, 0, false, L""},
      {L"custom", L"A", 7, 9, true, L"params:7,9"},
      {L"setfocus", L"X", 0, 0, true, L"base:setfocus"},  // from the base table
      {L"timer", L"X", 0, 0, true, L"derived:timer"},     // the derived table first
      {L"nosuchtype", L"X", 0, 0, false, L""},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type=" << c.type
                                    << " sender=" << (c.sender ? c.sender : L"(none)"));
    MapPump pump;
    CLabelUI sender;
    // The name is set only when there is a sender; the L"" case leaves a sender whose empty name
    // matches no named entry, so it falls to "any2".
    if (c.sender != nullptr) sender.SetName(c.sender);
    TNotifyUI msg;
    msg.sType = c.type;
    // With no sender a named entry cannot match: "click" still reaches the any-control entry,
    // while "named" is not dispatched at all.
    msg.pSender = c.sender != nullptr ? &sender : nullptr;
    msg.wParam = c.wParam;
    msg.lParam = c.lParam;
    EXPECT_EQ(c.dispatched, pump.LoopDispatch(msg));
    // An empty handler string means nothing may be logged; otherwise the log holds exactly one
    // entry, so only one handler ran for the message.
    const Log expected = *c.handler != L'\0' ? Log{c.handler} : Log{};
    EXPECT_EQ(expected, pump.log);
  }
}

// Notify on the frame ends at the same named "A" entry that LoopDispatch reaches directly.
TEST(NotifyMap, NotifyGoesThroughThePump) {
  MapPump pump;
  CLabelUI sender;
  sender.SetName(L"A");
  TNotifyUI msg;
  msg.sType = L"click";
  msg.pSender = &sender;
  pump.Notify(msg);
  EXPECT_EQ(Log{L"A"}, pump.log);
}

TEST(NotifyMap, PlainPumpDispatchesNothing) {
  CNotifyPump pump;
  TNotifyUI msg;
  msg.sType = L"click";
  EXPECT_FALSE(pump.LoopDispatch(msg));
  // With no base map, a lookup in the plain pump's table stops here.
  EXPECT_EQ(nullptr, pump.GetMessageMap()->pfnGetBaseMap);
  // The end marker is the first entry, so the table holds nothing to dispatch to.
  EXPECT_EQ(static_cast<UINT>(DuiSig_end), pump.GetMessageMap()->lpEntries[0].nSig);
}

TEST(NotifyMap, VirtualWindows) {
  MapPump pump;
  Log sideLog;
  SidePump side(&sideLog);
  // A second registration under the same name fails. The side pump is still reached afterwards
  // through the first registration.
  EXPECT_TRUE(pump.AddVirtualWnd(L"Side", &side));
  EXPECT_FALSE(pump.AddVirtualWnd(L"Side", &side));

  struct Case {
    const wchar_t* virtualWnd;
    const wchar_t* type;
    const wchar_t* sideHandler;  // empty: the side pump did not dispatch
    const wchar_t* ownHandler;
  };
  const Case cases[] = {
      {L"SIDE", L"click", L"side:click", L""},       // names compare ignoring case
      {L"side", L"setfocus", L"", L"base:setfocus"},  // the side has no entry: own map
      {L"nobody", L"click", L"", L"any2"},
      {L"", L"click", L"", L"any2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "virtual=" << c.virtualWnd << " type=" << c.type);
    pump.log.clear();
    sideLog.clear();
    TNotifyUI msg;
    msg.sType = c.type;
    msg.sVirtualWnd = c.virtualWnd;
    // The named virtual window is tried first, with names compared ignoring case. If that pump has
    // no entry for the type, or the name is unknown or empty, the frame's own map handles the
    // message.
    pump.NotifyPump(msg);
    // Across both logs each case expects exactly one handler to have run.
    EXPECT_EQ(*c.sideHandler ? Log{c.sideHandler} : Log{}, sideLog);
    EXPECT_EQ(*c.ownHandler ? Log{c.ownHandler} : Log{}, pump.log);
  }

  // Removal succeeds once; a second removal of the same name reports false.
  EXPECT_TRUE(pump.RemoveVirtualWnd(L"Side"));
  EXPECT_FALSE(pump.RemoveVirtualWnd(L"Side"));
  pump.log.clear();
  sideLog.clear();
  TNotifyUI msg;
  msg.sType = L"click";
  msg.sVirtualWnd = L"Side";
  // "Side" is now an unknown name, so the click goes to the frame's own any-control entry.
  pump.NotifyPump(msg);
  EXPECT_TRUE(sideLog.empty());
  EXPECT_EQ(Log{L"any2"}, pump.log);
}

// The frame's table: every notification type in order, each to its handler of the same slot.
class PlainForm : public CUIFrmBase {
 public:
  // Declaring no map of its own, the form returns the frame's table from GetMessageMap, and the
  // test walks that table.
  CPaintManagerUI* GetManager() override { return nullptr; }
};

TEST(NotifyMap, FrameTableMapsEveryTypeToItsHandler) {
  using Handler = DUI_PMSG;
  struct Row {
    const wchar_t* type;
    Handler handler;
  };
  const Row rows[] = {
      {L"click", &DuiHandler<&CUIFrmBase::OnNotifyClick>::Call},
      {L"rclick", &DuiHandler<&CUIFrmBase::OnNotifyRClick>::Call},
      {L"dbclick", &DuiHandler<&CUIFrmBase::OnNotifyDbClick>::Call},
      {L"menu", &DuiHandler<&CUIFrmBase::OnNotifyMenu>::Call},
      {L"link", &DuiHandler<&CUIFrmBase::OnNotifyLink>::Call},
      {L"timer", &DuiHandler<&CUIFrmBase::OnNotifyTimer>::Call},
      {L"return", &DuiHandler<&CUIFrmBase::OnNotifyReturn>::Call},
      {L"scroll", &DuiHandler<&CUIFrmBase::OnNotifyScroll>::Call},
      {L"predropdown", &DuiHandler<&CUIFrmBase::OnNotifyPreDropDown>::Call},
      {L"dropdown", &DuiHandler<&CUIFrmBase::OnNotifyDropDown>::Call},
      {L"setfocus", &DuiHandler<&CUIFrmBase::OnNotifySetFocus>::Call},
      {L"killfocus", &DuiHandler<&CUIFrmBase::OnNotifyKillFocus>::Call},
      {L"itemclick", &DuiHandler<&CUIFrmBase::OnNotifyItemClick>::Call},
      {L"itemrclick", &DuiHandler<&CUIFrmBase::OnNotifyItemRClick>::Call},
      {L"tabselect", &DuiHandler<&CUIFrmBase::OnNotifyTabSelect>::Call},
      {L"itemselect", &DuiHandler<&CUIFrmBase::OnNotifyItemSelect>::Call},
      {L"itemexpand", &DuiHandler<&CUIFrmBase::OnNotifyItemExpand>::Call},
      {L"windowinit", &DuiHandler<&CUIFrmBase::OnNotifyWindowPrepare>::Call},
      {L"windowsize", &DuiHandler<&CUIFrmBase::OnNotifyWindowSize>::Call},
      {L"buttondown", &DuiHandler<&CUIFrmBase::OnNotifyButtonDown>::Call},
      {L"mouseenter", &DuiHandler<&CUIFrmBase::OnNotifyMouseEnter>::Call},
      {L"mouseleave", &DuiHandler<&CUIFrmBase::OnNotifyMouseLeave>::Call},
      {L"textchanged", &DuiHandler<&CUIFrmBase::OnNotifyTextChanged>::Call},
      {L"headerclick", &DuiHandler<&CUIFrmBase::OnNotifyHeaderClick>::Call},
      {L"itemdbclick", &DuiHandler<&CUIFrmBase::OnNotifyItemDBClick>::Call},
      {L"showactivex", &DuiHandler<&CUIFrmBase::OnNotifyShowActivex>::Call},
      {L"itemcollapse", &DuiHandler<&CUIFrmBase::OnNotifyItemCollapse>::Call},
      {L"itemactivate", &DuiHandler<&CUIFrmBase::OnNotifyItemActivate>::Call},
      {L"valuechanged", &DuiHandler<&CUIFrmBase::OnNotifyValueChanged>::Call},
      {L"selectchanged", &DuiHandler<&CUIFrmBase::OnNotifySelectChanged>::Call},
      {L"initcell", &DuiHandler<&CUIFrmBase::OnNotifyInitCell>::Call},
      {L"drawitem", &DuiHandler<&CUIFrmBase::OnNotifyDrawItem>::Call},
      {L"sortitem", &DuiHandler<&CUIFrmBase::OnNotifySortItem>::Call},
      {L"startedit", &DuiHandler<&CUIFrmBase::OnNotifyStartEdit>::Call},
      {L"endedit", &DuiHandler<&CUIFrmBase::OnNotifyEndEdit>::Call},
      {L"deleteitem", &DuiHandler<&CUIFrmBase::OnNotifyDeleteItem>::Call},
      {L"gridstartedit", &DuiHandler<&CUIFrmBase::OnNotityGridStartEdit>::Call},
      {L"gridendedit", &DuiHandler<&CUIFrmBase::OnNotityGridEndEdit>::Call},
      {L"gridstartselchange", &DuiHandler<&CUIFrmBase::OnNotityGridStartSelChange>::Call},
      {L"gridendselchange", &DuiHandler<&CUIFrmBase::OnNotityGridEndSelChange>::Call},
      {L"griddropdownlist", &DuiHandler<&CUIFrmBase::OnNotityGridDropDownList>::Call},
      {L"gridgetdispinfo", &DuiHandler<&CUIFrmBase::OnNotityGridGetDispInfo>::Call},
      {L"scinotify", &DuiHandler<&CUIFrmBase::OnNotifySciNotify>::Call},
  };
  // Pins the row count, so adding or removing a row without updating this number fails to compile.
  static_assert(std::size(rows) == 43);

  PlainForm form;
  const DUI_MSGMAP* pMap = form.GetMessageMap();
  const DUI_MSGMAP_ENTRY* pEntry = pMap->lpEntries;
  // Entries are checked in step with the rows, so order counts: entry i must carry row i's type
  // and thunk.
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "type=" << row.type);
    // Stops the test before reading past the end marker if the table is shorter than the rows.
    ASSERT_NE(static_cast<UINT>(DuiSig_end), pEntry->nSig);
    EXPECT_STREQ(row.type, pEntry->sMsgType.GetData());
    // Every frame entry applies to any control, so its control name is empty.
    EXPECT_TRUE(pEntry->sCtrlName.IsEmpty());
    // Every frame entry takes the whole message, which is why its thunk is read from
    // pfn_Notify_vn.
    EXPECT_EQ(static_cast<UINT>(DuiSig_vn), pEntry->nSig);
    EXPECT_TRUE(pEntry->pfn.pfn_Notify_vn == row.handler);
    ++pEntry;
  }
  // The end marker comes right after the 43rd entry, so the table has no extra entries.
  EXPECT_EQ(static_cast<UINT>(DuiSig_end), pEntry->nSig);
  // The base of the table is the plain pump's, which holds only the end entry.
  ASSERT_NE(nullptr, pMap->pfnGetBaseMap);
  const DUI_MSGMAP* pBase = pMap->pfnGetBaseMap();
  EXPECT_EQ(nullptr, pBase->pfnGetBaseMap);
  EXPECT_EQ(static_cast<UINT>(DuiSig_end), pBase->lpEntries[0].nSig);
}

// Name checks ignore case, so "LB_TITLE" matches "lb_Title" and "labelui" matches the label's
// class; IsInterface accepts "Label". A null sender makes all three queries false.
TEST(NotifyMap, SenderQueries) {
  CLabelUI label;
  label.SetName(L"lb_Title");
  TNotifyUI msg;
  msg.pSender = &label;
  // This overload compares the sender pointer itself, not a name.
  EXPECT_TRUE(CUIFrmBase::IsControl(msg, &label));
  EXPECT_TRUE(CUIFrmBase::IsControl(msg, L"LB_TITLE"));
  EXPECT_FALSE(CUIFrmBase::IsControl(msg, L"lb_Other"));
  EXPECT_TRUE(CUIFrmBase::IsClass(msg, L"labelui"));
  EXPECT_FALSE(CUIFrmBase::IsClass(msg, L"ButtonUI"));
  EXPECT_TRUE(CUIFrmBase::IsInterface(msg, L"Label"));
  EXPECT_FALSE(CUIFrmBase::IsInterface(msg, L"Button"));
  msg.pSender = nullptr;
  EXPECT_FALSE(CUIFrmBase::IsControl(msg, L"lb_Title"));
  EXPECT_FALSE(CUIFrmBase::IsClass(msg, L"LabelUI"));
  EXPECT_FALSE(CUIFrmBase::IsInterface(msg, L"Label"));
}

}  // namespace
}  // namespace Lattice
