// Label: text-style attributes, width that follows the text (also at 150 %), the parent's layout
// pass after a text change, and the default colours taken at first paint.
#include <set>
#include <string>

#include "tests/controls/widgets/widget_fixture.h"
#include "ui/controls/label.h"
#include "ui/render/render_engine.h"

namespace Lattice {
namespace testing_widgets {
namespace {

using LabelTest = WidgetTest;

// Each case starts from a fresh label, so the expected style is the default edited only by that
// case's attributes. Where one case lists several attributes, a later one can take back what an
// earlier one set, as the repeated align and wordbreak entries show.
TEST_F(LabelTest, AttributesEditTheTextStyle) {
  constexpr UINT kDefault = DT_VCENTER | DT_SINGLELINE;
  struct Case {
    LPCTSTR attributes;
    UINT style;
  };
  // valign="top" expects only DT_SINGLELINE because top alignment is the absence of DT_VCENTER and
  // DT_BOTTOM. wordbreak="true" expects DT_SINGLELINE to be gone and DT_WORDBREAK with
  // DT_EDITCONTROL to be added.
  const Case cases[] = {
      {L"align=\"center\"", kDefault | DT_CENTER},
      {L"align=\"right\"", kDefault | DT_RIGHT},
      {L"align=\"right\" align=\"left\"", kDefault},
      {L"align=\"Center\"", kDefault},  // the words are case sensitive
      {L"valign=\"center\"", kDefault},
      {L"valign=\"top\"", DT_SINGLELINE},
      {L"valign=\"bottom\"", DT_SINGLELINE | DT_BOTTOM},
      {L"wordbreak=\"true\"", DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL},
      {L"wordbreak=\"TRUE\" valign=\"vcenter\"", DT_VCENTER | DT_SINGLELINE | DT_EDITCONTROL},
      {L"wordbreak=\"true\" wordbreak=\"false\"", kDefault},
      {L"endellipsis=\"true\" noprefix=\"true\"", kDefault | DT_END_ELLIPSIS | DT_NOPREFIX},
  };
  for (const Case& c : cases) {
    CLabelUI label;
    label.ApplyAttributeList(c.attributes);
    // The failure message carries the address of the case's attribute string, which is enough to
    // tell the cases apart.
    EXPECT_EQ(label.GetTextStyle(), c.style) << static_cast<const void*>(c.attributes);
  }
  CLabelUI label;
  label.ApplyAttributeList(
      L"textcolor=\"0xffffff\" disabledtextcolor=\"#FF808080\" font=\"3\" showhtml=\"true\"");
  // Both colour spellings are read as a hex number. "0xffffff" gives 0x00FFFFFF with no alpha
  // added, while "#FF808080" keeps its leading FF byte.
  EXPECT_EQ(label.GetTextColor(), 0xFFFFFFu);
  EXPECT_EQ(label.GetDisabledTextColor(), 0xFF808080u);
  EXPECT_EQ(label.GetFont(), 3);
  EXPECT_TRUE(label.IsShowHtml());

  // Each number is followed by exactly one separator; what is missing reads as 0.
  const struct {
    LPCTSTR value;
    RECT padding;
  } paddings[] = {
      {L"1,2,3,4", {1, 2, 3, 4}},
      {L" 1, -2", {1, -2, 0, 0}},
      {L"1,,3,4", {1, 0, 3, 4}},
      {L"x", {0, 0, 0, 0}},
  };
  // The same label is reused. " 1, -2" ends with right and bottom at 0 although the previous case
  // left 3 and 4, so each value replaces all four sides. Leading spaces and a minus sign are
  // accepted.
  for (const auto& c : paddings) {
    // The name is written "TextPadding" here and "textpadding" in the next test; both spellings
    // set the padding.
    label.SetAttribute(L"TextPadding", c.value);
    const RECT got = label.GetTextPadding();
    EXPECT_TRUE(got.left == c.padding.left && got.top == c.padding.top &&
                got.right == c.padding.right && got.bottom == c.padding.bottom)
        << testing::PrintToString(std::wstring(c.value)) << " gave " << got.left << "," << got.top << ","
        << got.right << "," << got.bottom;
  }
}

TEST_F(LabelTest, AutoWidthIsTextPlusPadding) {
  auto* label = Place(new CLabelUI, RECT{0, 0, 100, 20});
  // Left padding 4 plus right padding 6 adds 10, so a text 60 pixels wide should give an estimated
  // width of 70, within one pixel.
  label->ApplyAttributeList(L"autocalcwidth=\"true\" textpadding=\"4,0,6,0\" text=\"Install to:\"");
  const SIZE text = CRenderEngine::GetTextSize(manager.GetPaintDC(), &manager, L"Install to:", -1,
                                               DT_SINGLELINE);
  ASSERT_GT(text.cx, 0);
  const SIZE size = label->EstimateSize(SIZE{400, 20});
  EXPECT_NEAR(size.cx, text.cx + 10, 1);
  // EstimateSize also stores the computed width as the label's fixed width.
  EXPECT_EQ(label->GetFixedWidth(), size.cx);

  // At 150 % the width is kept at 100 % and read back scaled.
  manager.GetDPIObj()->SetScale(144);
  // ResetDPIAssets follows the scale change so the next estimate is made with the new scale's
  // assets.
  manager.ResetDPIAssets();
  const SIZE scaled = label->EstimateSize(SIZE{600, 30});
  EXPECT_EQ(scaled.cx, label->GetFixedWidth());
  // The width must survive a round trip: scaling it back to 100 % and up again gives the same
  // number, which holds when it comes from scaling a stored 100 % width.
  EXPECT_EQ(scaled.cx, manager.GetDPIObj()->Scale(manager.GetDPIObj()->ScaleBack(scaled.cx)));
  // Glyph hinting makes the larger font a little wider than exactly 1.5 times.
  EXPECT_NEAR(scaled.cx, size.cx * 3 / 2, size.cx / 10);
}

// The label's width follows its text, and the sibling after it moves only when the row lays out
// again after the text changes.
TEST_F(LabelTest, NewTextMovesTheSiblings) {
  auto* row = new CHorizontalLayoutUI;
  auto* label = new CLabelUI;
  auto* next = new CControlUI;
  row->Add(label);
  row->Add(next);
  Place(row, RECT{0, 0, 200, 20});
  label->ApplyAttributeList(L"autocalcwidth=\"true\" text=\"ab\"");
  next->SetFixedWidth(10);
  row->SetPos(RECT{0, 0, 200, 20}, false);
  const LONG before = next->GetPos().left;
  ASSERT_GT(before, 0);

  // Running a pass with nothing changed first consumes any update request already pending, so the
  // check below sees only the request made by SetText.
  row->SetPos(RECT{0, 0, 200, 20}, false);  // a pass with nothing changed
  label->SetText(L"a much longer text");
  // SetText on an auto-width label must mark its parent row for another layout pass.
  EXPECT_TRUE(row->IsUpdateNeeded());
  row->SetPos(RECT{0, 0, 200, 20}, false);
  // With the longer text the label is wider, so the sibling starts further right.
  EXPECT_GT(next->GetPos().left, before);
}

// Colours set on the manager before the first paint are copied into the label at that paint and
// kept afterwards.
TEST_F(LabelTest, DefaultColoursAreTakenAtFirstPaint) {
  manager.SetDefaultFontColor(0xFF112233);
  manager.SetDefaultDisabledColor(0xFF445566);
  auto* label = Place(new CLabelUI, RECT{0, 0, 100, 20});
  label->SetText(L"x");
  EXPECT_EQ(label->GetTextColor(), 0u);
  PaintOnCanvas(label);
  EXPECT_EQ(label->GetTextColor(), 0xFF112233u);
  EXPECT_EQ(label->GetDisabledTextColor(), 0xFF445566u);
  // Changing the manager's default later does not reach a label that has already taken its
  // colours.
  manager.SetDefaultFontColor(0xFF000001);
  PaintOnCanvas(label);
  EXPECT_EQ(label->GetTextColor(), 0xFF112233u);
}

TEST_F(LabelTest, DisabledTextUsesTheDisabledColour) {
  auto* label = Place(new CLabelUI, RECT{0, 0, 200, 100});
  label->ApplyAttributeList(
      L"text=\"WWWW\" textcolor=\"#FF00FF00\" disabledtextcolor=\"#FFFF0000\" align=\"center\"");
  label->SetEnabled(false);
  PaintOnCanvas(label);
  // Each flag is raised by a channel above 0x80 anywhere in the middle 80 by 40 pixels, where the
  // centred text is drawn. Green must not pass that mark anywhere in this region.
  bool red = false;
  bool green = false;
  for (int y = 30; y < 70; ++y) {
    for (int x = 60; x < 140; ++x) {
      const uint32_t c = canvas.Rgb(x, y);
      red = red || ((c >> 16) & 0xFF) > 0x80;
      green = green || ((c >> 8) & 0xFF) > 0x80;
    }
  }
  EXPECT_TRUE(red);
  EXPECT_FALSE(green);
}

// Fully covered text pixels and where the ink starts.
struct LabelInk {
  // Colours, without alpha, of the pixels whose alpha is 0xFF; partly covered pixels are left out.
  std::set<uint32_t> colours;
  // The first column holding any non-zero pixel, or -1 when the canvas stays empty.
  int left = -1;
};

TEST_F(LabelTest, TextColourHtmlAndPaddingReachThePixels) {
  // Each call places a new label at the top left, paints it alone and removes it again, so the
  // calls never see each other's labels.
  auto ink = [&](LPCTSTR attributes) {
    auto* label = Place(new CLabelUI, RECT{0, 0, kWidth, 40});
    label->ApplyAttributeList(attributes);
    PaintOnCanvas(label);
    root->Remove(label);
    LabelInk out;
    // Columns are scanned left to right, and the outer loop stops as soon as one column has ink.
    for (int x = 0; x < kWidth && out.left < 0; ++x) {
      for (int y = 0; y < 40; ++y) {
        if (canvas.pixels()[y * kWidth + x] != 0) {
          out.left = x;
          break;
        }
      }
    }
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t px = canvas.pixels()[y * kWidth + x];
        if ((px >> 24) == 0xFF) out.colours.insert(px & 0xFFFFFF);
      }
    }
    return out;
  };
  // Text takes only red, green and blue from the colour.
  EXPECT_EQ(ink(L"text=\"MM\" textcolor=\"0xffffff\"").colours, std::set<uint32_t>{0xFFFFFF});
  // Tags are read only with showhtml.
  EXPECT_EQ(ink(L"text=\"<c #FF0000>MM</c>\" textcolor=\"0xffffff\" showhtml=\"true\"").colours,
            std::set<uint32_t>{0xFF0000});
  // Without showhtml the tag is drawn as plain text in the label's white.
  EXPECT_EQ(ink(L"text=\"<c #FF0000>MM</c>\" textcolor=\"0xffffff\"").colours,
            std::set<uint32_t>{0xFFFFFF});
  // The padding is scaled with the window.
  const int plain = ink(L"text=\"MM\" textcolor=\"0xffffff\"").left;
  // At 100 % the left padding shifts the first ink column by exactly its width, 30.
  EXPECT_EQ(ink(L"text=\"MM\" textcolor=\"0xffffff\" textpadding=\"30,0,0,0\"").left, plain + 30);
  manager.GetDPIObj()->SetScale(144);  // 150 %
  manager.ResetDPIAssets();
  // The baseline is measured again at the new scale, and the 30-pixel padding must then shift the
  // ink by 30 × 1.5 = 45.
  const int scaled = ink(L"text=\"MM\" textcolor=\"0xffffff\"").left;
  EXPECT_EQ(ink(L"text=\"MM\" textcolor=\"0xffffff\" textpadding=\"30,0,0,0\"").left,
            scaled + 45);
}

}  // namespace
}  // namespace testing_widgets
}  // namespace Lattice
