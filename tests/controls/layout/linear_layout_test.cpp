// Layout arithmetic of the container and the linear layouts, with expected rectangles computed by
// hand. Trees are built in code; each child is described by an attribute list so the markup forms
// are exercised on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/container.h"
#include "ui/controls/layouts.h"

namespace Lattice {
namespace {

std::string Str(const RECT& rc) {
  return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
         std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")";
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

enum class Kind { Vertical, Horizontal, Plain };

struct Child {
  const wchar_t* attrs;
  RECT expected;
};

struct LayoutCase {
  const char* name;
  Kind kind;
  const wchar_t* attrs;  // of the layout itself
  RECT pos;
  std::vector<Child> children;
};

std::unique_ptr<CContainerUI> MakeLayout(Kind kind) {
  switch (kind) {
    case Kind::Vertical:
      return std::make_unique<CVerticalLayoutUI>();
    case Kind::Horizontal:
      return std::make_unique<CHorizontalLayoutUI>();
    case Kind::Plain:
      break;
  }
  return std::make_unique<CContainerUI>();
}

class LinearLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LinearLayoutTest, PlacesChildren) {
  const LayoutCase& c = GetParam();
  auto layout = MakeLayout(c.kind);
  layout->ApplyAttributeList(c.attrs);
  std::vector<CControlUI*> children;
  for (const Child& wanted : c.children) {
    auto* child = new CControlUI;
    child->ApplyAttributeList(wanted.attrs);
    ASSERT_TRUE(layout->Add(child));
    children.push_back(child);
  }
  layout->SetPos(c.pos, false);
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_TRUE(SameRect(children[i]->GetPos(), c.children[i].expected))
        << "child " << i << ": got " << Str(children[i]->GetPos()) << ", want "
        << Str(c.children[i].expected);
  }
}

const LayoutCase kCases[] = {
    // 400 - (20 + 14 + 128) = 238 shared by two stretch children: 119 each.
    {"VerticalStretchShare", Kind::Vertical, L"", {0, 0, 600, 400},
     {{L"height=\"20\"", {0, 0, 600, 20}},
      {L"", {0, 20, 600, 139}},
      {L"height=\"14\"", {0, 139, 600, 153}},
      {L"height=\"128\"", {0, 153, 600, 281}},
      {L"", {0, 281, 600, 400}}}},
    // 239 for two stretch children: the last one absorbs the odd pixel.
    {"VerticalLastStretchTakesRemainder", Kind::Vertical, L"", {0, 0, 600, 400},
     {{L"", {0, 0, 600, 119}},
      {L"height=\"20\"", {0, 119, 600, 139}},
      {L"height=\"14\"", {0, 139, 600, 153}},
      {L"height=\"127\"", {0, 153, 600, 280}},
      {L"", {0, 280, 600, 400}}}},
    // Inset, per-child padding, child padding and a minimum width; the stretch child ends
    // exactly at the inner bottom.
    {"VerticalPaddingInsetMinWidth", Kind::Vertical, L"inset=\"5,5,5,5\" childpadding=\"4\"",
     {10, 10, 210, 110},
     {{L"height=\"20\" padding=\"3,2,4,1\"", {18, 17, 201, 37}},
      {L"width=\"50\" height=\"10\" minwidth=\"80\"", {15, 42, 95, 52}},
      {L"", {15, 56, 205, 105}}}},
    {"VerticalCenterAlign", Kind::Vertical, L"childalign=\"center\"", {0, 0, 600, 400},
     {{L"width=\"160\" height=\"40\"", {220, 0, 380, 40}}}},
    {"VerticalRightAlignKeepsPadding", Kind::Vertical, L"childalign=\"right\"", {0, 0, 600, 400},
     {{L"width=\"100\" height=\"10\" padding=\"0,0,10,0\"", {490, 0, 590, 10}}}},
    // Without stretch children bottom alignment ends the last child at the inner bottom.
    {"VerticalBottomAlign", Kind::Vertical,
     L"childvalign=\"bottom\" inset=\"0,0,0,10\" childpadding=\"5\"", {0, 0, 600, 400},
     {{L"height=\"30\"", {0, 315, 600, 345}}, {L"height=\"40\"", {0, 350, 600, 390}}}},
    {"VerticalMiddleAlign", Kind::Vertical, L"childvalign=\"vcenter\"", {0, 0, 100, 100},
     {{L"height=\"30\"", {0, 35, 100, 65}}}},
    // A stretch child never exceeds its maximum, even as the last one.
    {"VerticalStretchMaxHeight", Kind::Vertical, L"", {0, 0, 600, 400},
     {{L"maxheight=\"50\"", {0, 0, 600, 50}}}},
    {"VerticalStretchMinHeight", Kind::Vertical, L"", {0, 0, 100, 100},
     {{L"height=\"90\"", {0, 0, 100, 90}}, {L"minheight=\"30\"", {0, 90, 100, 120}}}},
    {"VerticalPercentHeight", Kind::Vertical, L"", {0, 0, 200, 400},
     {{L"heightpercent=\"25\"", {0, 0, 200, 100}},
      {L"", {0, 100, 200, 400}},
      {L"widthpercent=\"50\" height=\"0\" visible=\"false\"", {0, 0, 0, 0}}}},
    {"VerticalWidthPercent", Kind::Vertical, L"", {0, 0, 200, 100},
     {{L"widthpercent=\"30\" height=\"10\"", {0, 0, 60, 10}}}},
    // An invisible child takes no space, a floating one does not disturb the flow.
    {"VerticalSkipsInvisibleAndFloat", Kind::Vertical, L"", {0, 0, 100, 100},
     {{L"height=\"10\" visible=\"false\"", {0, 0, 0, 0}},
      {L"float=\"true\" pos=\"5,5,25,15\"", {5, 5, 25, 15}},
      {L"height=\"10\"", {0, 0, 100, 10}}}},

    // 600 wide, inset 20 left and right: the stretch child gets 546, the 14-wide child follows.
    {"HorizontalInsetStretch", Kind::Horizontal, L"inset=\"20,0,20,0\"", {0, 0, 600, 32},
     {{L"", {20, 0, 566, 32}}, {L"width=\"14\"", {566, 0, 580, 32}}}},
    {"HorizontalVCenter", Kind::Horizontal, L"childvalign=\"vcenter\"", {0, 0, 600, 32},
     {{L"width=\"50\" height=\"20\"", {0, 6, 50, 26}}}},
    {"HorizontalBottom", Kind::Horizontal, L"childvalign=\"bottom\"", {0, 0, 600, 32},
     {{L"width=\"50\" height=\"20\" padding=\"0,0,0,2\"", {0, 10, 50, 30}}}},
    {"HorizontalCenterNoStretch", Kind::Horizontal, L"childalign=\"center\" childpadding=\"10\"",
     {0, 0, 600, 40},
     {{L"width=\"100\"", {195, 0, 295, 40}}, {L"width=\"100\"", {305, 0, 405, 40}}}},
    {"HorizontalRightNoStretch", Kind::Horizontal, L"childalign=\"right\"", {0, 0, 600, 40},
     {{L"width=\"100\"", {500, 0, 600, 40}}}},
    {"HorizontalPercentAndPadding", Kind::Horizontal, L"childpadding=\"6\"", {0, 0, 600, 40},
     {{L"widthpercent=\"50\" padding=\"4,3,0,5\"", {4, 3, 304, 35}},
      {L"", {310, 0, 600, 40}}}},
    // The mirror of the vertical cases above: the last stretch child absorbs the odd pixel.
    {"HorizontalLastStretchTakesRemainder", Kind::Horizontal, L"", {0, 0, 400, 30},
     {{L"", {0, 0, 119, 30}},
      {L"width=\"20\"", {119, 0, 139, 30}},
      {L"width=\"14\"", {139, 0, 153, 30}},
      {L"width=\"127\"", {153, 0, 280, 30}},
      {L"", {280, 0, 400, 30}}}},
    {"HorizontalPaddingInsetMinHeight", Kind::Horizontal, L"inset=\"5,5,5,5\" childpadding=\"4\"",
     {10, 10, 210, 110},
     {{L"width=\"20\" padding=\"3,2,4,1\"", {18, 17, 38, 104}},
      {L"width=\"10\" height=\"50\" minheight=\"80\"", {46, 15, 56, 95}},
      {L"", {60, 15, 205, 105}}}},
    {"HorizontalStretchMinWidth", Kind::Horizontal, L"", {0, 0, 100, 100},
     {{L"width=\"90\"", {0, 0, 90, 100}}, {L"minwidth=\"30\"", {90, 0, 120, 100}}}},
    // Without a fixed height the height percentage sizes the child across the row.
    {"HorizontalHeightPercent", Kind::Horizontal, L"", {0, 0, 600, 40},
     {{L"width=\"10\" heightpercent=\"50\"", {0, 0, 10, 20}},
      {L"width=\"10\" height=\"30\" heightpercent=\"50\"", {10, 0, 20, 30}}}},
    {"HorizontalStretchLimits", Kind::Horizontal, L"", {0, 0, 300, 40},
     {{L"maxwidth=\"100\"", {0, 0, 100, 40}},
      {L"", {100, 0, 250, 40}},
      {L"width=\"50\" height=\"100\"", {250, 0, 300, 40}}}},

    // The plain container gives each child the inner rectangle within its limits.
    {"ContainerInnerRect", Kind::Plain, L"inset=\"10,10,10,10\"", {0, 0, 200, 100},
     {{L"maxwidth=\"50\"", {10, 10, 60, 90}}, {L"minheight=\"100\"", {10, 10, 190, 110}}}},

    // Floating children relative to the item rectangle (100,50)-(500,350).
    {"FloatFixedPosition", Kind::Plain, L"", {100, 50, 500, 350},
     {{L"float=\"true\" pos=\"10,20,40,60\"", {110, 70, 140, 110}}}},
    {"FloatAlignCenterBottom", Kind::Plain, L"", {100, 50, 500, 350},
     {{L"float=\"true\" pos=\"10,20,40,60\" floatalign=\"center,bottom\"", {285, 310, 315, 350}}}},
    {"FloatPercent", Kind::Plain, L"", {100, 50, 500, 350},
     {{L"float=\"0.5,0.25,0.5,0.25\" pos=\"2,3,12,23\"", {302, 128, 312, 148}}}},
    {"FloatPositionPercentOfItem", Kind::Plain, L"", {100, 50, 500, 350},
     {{L"float=\"true\" pos=\"0,20,30,60\" floatposition=\"50,0\"", {300, 70, 330, 110}}}},
    {"FloatWidthPercent", Kind::Plain, L"", {100, 50, 500, 350},
     {{L"float=\"true\" pos=\"10,20,10,60\" widthpercent=\"25\"", {110, 70, 210, 110}}}},
    {"FloatInHorizontalLayout", Kind::Horizontal, L"", {100, 50, 500, 350},
     {{L"float=\"true\" floatalign=\"right\" pos=\"0,5,20,25\"", {480, 55, 500, 75}},
      {L"width=\"40\"", {100, 50, 140, 350}}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinearLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return std::string(info.param.name);
                         });

// Records the available size each EstimateSize call receives.
class ProbeUI : public CControlUI {
 public:
  SIZE EstimateSize(SIZE szAvailable) override {
    seen.push_back(szAvailable);
    return CControlUI::EstimateSize(szAvailable);
  }
  std::vector<SIZE> seen;
};

TEST(LinearLayout, TooTallChildIsAskedWithTheRemainingSpace) {
  CVerticalLayoutUI layout;
  auto* first = new CControlUI;
  first->SetFixedHeight(80);
  auto* probe = new ProbeUI;
  probe->SetFixedHeight(60);
  layout.Add(first);
  layout.Add(probe);
  layout.SetPos(RECT{0, 0, 100, 100}, false);

  ASSERT_EQ(probe->seen.size(), 2u);
  EXPECT_EQ(probe->seen[0].cy, 60);  // estimate pass: min(fixed, whole height)
  EXPECT_EQ(probe->seen[1].cy, 20);  // placing pass: min(fixed, what is left)
  // It keeps its fixed height and runs past the bottom (clipped when painting).
  EXPECT_TRUE(SameRect(probe->GetPos(), RECT{0, 80, 100, 140})) << Str(probe->GetPos());
}

TEST(LinearLayout, TooWideChildIsAskedWithTheRemainingSpace) {
  CHorizontalLayoutUI layout;
  auto* first = new CControlUI;
  first->SetFixedWidth(80);
  auto* probe = new ProbeUI;
  probe->ApplyAttributeList(L"width=\"60\" padding=\"0,5,0,7\"");
  layout.Add(first);
  layout.Add(probe);
  layout.SetPos(RECT{0, 0, 100, 100}, false);

  ASSERT_EQ(probe->seen.size(), 2u);
  EXPECT_EQ(probe->seen[0].cx, 60);  // estimate pass: min(fixed, whole width)
  EXPECT_EQ(probe->seen[1].cx, 20);  // placing pass: min(fixed, what is left)
  EXPECT_EQ(probe->seen[0].cy, 88);  // across: the height less the padding, in both passes
  EXPECT_EQ(probe->seen[1].cy, 88);
  EXPECT_TRUE(SameRect(probe->GetPos(), RECT{80, 5, 140, 93})) << Str(probe->GetPos());
}

// Answers a fixed estimate, negative sizes included.
class EstimateUI : public CControlUI {
 public:
  explicit EstimateUI(SIZE answer) : answer_(answer) {}
  SIZE EstimateSize(SIZE) override { return answer_; }

 private:
  SIZE answer_;
};

// A negative estimate across the axis: the vertical layout counts it as 0 and so falls back to
// the width percentage or the whole width; the horizontal layout keeps it, skips the fallbacks
// and ends at 0 raised to the minimum height.
TEST(LinearLayout, NegativeEstimateAcrossTheAxis) {
  const struct {
    Kind kind;
    SIZE estimate;
    const wchar_t* attrs;
    RECT expected;
  } cases[] = {
      {Kind::Vertical, {-5, 10}, L"", {0, 0, 100, 10}},
      {Kind::Vertical, {-5, 10}, L"widthpercent=\"30\"", {0, 0, 30, 10}},
      {Kind::Horizontal, {10, -5}, L"", {0, 0, 10, 0}},
      {Kind::Horizontal, {10, -5}, L"heightpercent=\"30\"", {0, 0, 10, 0}},
      {Kind::Horizontal, {10, -5}, L"minheight=\"7\"", {0, 0, 10, 7}},
  };
  for (const auto& c : cases) {
    auto layout = MakeLayout(c.kind);
    auto* child = new EstimateUI(c.estimate);
    child->ApplyAttributeList(c.attrs);
    ASSERT_TRUE(layout->Add(child));
    layout->SetPos(RECT{0, 0, 100, 100}, false);
    EXPECT_TRUE(SameRect(child->GetPos(), c.expected))
        << (c.kind == Kind::Vertical ? "vertical " : "horizontal ") << "estimate "
        << c.estimate.cx << "," << c.estimate.cy << " attrs " << testing::PrintToString(c.attrs)
        << ": got " << Str(child->GetPos()) << ", want " << Str(c.expected);
  }
}

TEST(LinearLayout, AutoCalcContainerSumsChildren) {
  CHorizontalLayoutUI row;
  row.ApplyAttributeList(L"autocalcwidth=\"true\" inset=\"3,0,4,0\" childpadding=\"5\"");
  auto* a = new CControlUI;
  a->ApplyAttributeList(L"width=\"10\" height=\"7\" padding=\"1,0,2,0\"");
  auto* b = new CControlUI;
  b->ApplyAttributeList(L"width=\"20\"");
  auto* hidden = new CControlUI;
  hidden->ApplyAttributeList(L"width=\"1000\" visible=\"false\"");
  row.Add(a);
  row.Add(b);
  row.Add(hidden);
  const SIZE sz = row.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(sz.cx, 10 + 1 + 2 + 20 + 3 + 4 + 5);
  EXPECT_EQ(sz.cy, 0);  // no auto height
}

TEST(LinearLayout, NestedLayoutsPlaceGrandchildren) {
  // A 600 x 400 frame: a 32-high caption row and a stretching body with centred content.
  CVerticalLayoutUI root;
  auto* caption = new CHorizontalLayoutUI;
  caption->ApplyAttributeList(L"height=\"32\" inset=\"10,0,10,0\"");
  auto* title = new CControlUI;
  auto* close = new CControlUI;
  close->ApplyAttributeList(L"width=\"20\" height=\"20\" padding=\"0,6,0,0\"");
  caption->Add(title);
  caption->Add(close);
  auto* body = new CVerticalLayoutUI;
  body->ApplyAttributeList(L"childalign=\"center\" childvalign=\"vcenter\"");
  auto* button = new CControlUI;
  button->ApplyAttributeList(L"width=\"160\" height=\"40\"");
  body->Add(button);
  root.Add(caption);
  root.Add(body);

  root.SetPos(RECT{0, 0, 600, 400}, false);
  EXPECT_TRUE(SameRect(title->GetPos(), RECT{10, 0, 570, 32})) << Str(title->GetPos());
  EXPECT_TRUE(SameRect(close->GetPos(), RECT{570, 6, 590, 26})) << Str(close->GetPos());
  EXPECT_TRUE(SameRect(body->GetPos(), RECT{0, 32, 600, 400})) << Str(body->GetPos());
  EXPECT_TRUE(SameRect(button->GetPos(), RECT{220, 196, 380, 236})) << Str(button->GetPos());
}

}  // namespace
}  // namespace Lattice
