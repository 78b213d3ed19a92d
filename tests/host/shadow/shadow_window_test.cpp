// CShadowUI on the headless screen: the settings and their markup, the shadow window a paint
// manager makes for its window, and how it follows the parent (moves, sizes, maximise, show and
// hide, activation, the end of a move loop, destroy), in computed and image mode.
#include <functional>
#include <memory>
#include <vector>

#include "tests/host/shadow/shadow_fixture.h"
#include "ui/markup/dialog_builder.h"
#include "ui/render/render_engine.h"

namespace Lattice {
namespace {

using namespace shadow_test;
using test::WindowPixel;

// --- settings ---

TEST(ShadowSettings, OutOfRangeValuesAreRejectedAndChangeNothing) {
  CShadowUI shadow;
  // Each case pairs one setter call with whether it must be accepted. The accepted and rejected
  // values sit on either side of a limit: 35 and 36 for size and position, 255 and 256 for
  // darkness, a negative corner edge, and a null image. Sharpness -1 is cast to unsigned, so it
  // reaches the setter as a huge value.
  const struct {
    const char* what;
    std::function<bool(CShadowUI&)> set;
    bool accepted;
  } cases[] = {
      {"size 35", [](CShadowUI& s) { return s.SetSize(35); }, true},
      {"size -35", [](CShadowUI& s) { return s.SetSize(-35); }, true},
      {"size 36", [](CShadowUI& s) { return s.SetSize(36); }, false},
      {"size -36", [](CShadowUI& s) { return s.SetSize(-36); }, false},
      {"sharpness 35", [](CShadowUI& s) { return s.SetSharpness(35); }, true},
      {"sharpness 150", [](CShadowUI& s) { return s.SetSharpness(150); }, false},
      {"sharpness -1", [](CShadowUI& s) { return s.SetSharpness(static_cast<unsigned>(-1)); }, false},
      {"darkness 255", [](CShadowUI& s) { return s.SetDarkness(255); }, true},
      {"darkness 256", [](CShadowUI& s) { return s.SetDarkness(256); }, false},
      {"position -35,35", [](CShadowUI& s) { return s.SetPosition(-35, 35); }, true},
      {"position 36,0", [](CShadowUI& s) { return s.SetPosition(36, 0); }, false},
      {"position 0,-36", [](CShadowUI& s) { return s.SetPosition(0, -36); }, false},
      {"corner 0,0,0,0", [](CShadowUI& s) { return s.SetShadowCorner({0, 0, 0, 0}); }, true},
      {"corner -1", [](CShadowUI& s) { return s.SetShadowCorner({1, 2, 3, -1}); }, false},
      {"colour", [](CShadowUI& s) { return s.SetColor(0xFF123456); }, true},
      {"null image", [](CShadowUI& s) { return s.SetImage(nullptr); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh object per case, with size 7, position (1, 2) and corner 4 set first, so a rejected
    // setter can be seen to leave every one of these values as it was.
    CShadowUI s;
    s.SetSize(7);
    s.SetPosition(1, 2);
    s.SetShadowCorner({4, 4, 4, 4});
    EXPECT_EQ(c.accepted, c.set(s));
    if (c.accepted) continue;
    EXPECT_EQ(7, s.GetSize());
    // Sharpness 5 and darkness 150 are never set in this test, so these are the values a new
    // CShadowUI starts with.
    EXPECT_EQ(5u, s.GetSharpness());
    EXPECT_EQ(150u, s.GetDarkness());
    EXPECT_EQ(1, s.GetPosition().x);
    EXPECT_EQ(2, s.GetPosition().y);
    EXPECT_EQ(4, s.GetShadowCorner().bottom);
    // A rejected null image must not switch the object into image mode.
    EXPECT_FALSE(s.IsImageMode());
  }
}

TEST(ShadowSettings, CopyShadowTakesTheFieldsOfTheOthersMode) {
  CShadowUI computed;
  computed.SetSize(4);
  computed.SetSharpness(9);
  computed.SetDarkness(77);
  computed.SetColor(0x102030);
  computed.SetPosition(-3, 6);
  computed.ShowShadow(true);
  CShadowUI copy;
  EXPECT_TRUE(copy.CopyShadow(&computed));
  EXPECT_EQ(4, copy.GetSize());
  EXPECT_EQ(9u, copy.GetSharpness());
  EXPECT_EQ(77u, copy.GetDarkness());
  EXPECT_EQ(0x102030u, copy.GetColor());
  EXPECT_EQ(-3, copy.GetPosition().x);
  EXPECT_EQ(6, copy.GetPosition().y);
  EXPECT_TRUE(copy.IsShowShadow());
  EXPECT_FALSE(copy.IsImageMode());

  // The image source also sets sharpness 20. The copy below still reports 5, the starting value,
  // because an image-mode copy takes no sharpness.
  CShadowUI image;
  image.SetImage(L"shadow.png");
  image.SetShadowCorner({8, 7, 6, 5});
  image.SetSize(12);
  image.SetSharpness(20);
  CShadowUI copy2;
  EXPECT_TRUE(copy2.CopyShadow(&image));
  EXPECT_TRUE(copy2.IsImageMode());
  EXPECT_STREQ(L"shadow.png", copy2.GetImage());
  EXPECT_EQ(7, copy2.GetShadowCorner().top);
  EXPECT_EQ(12, copy2.GetSize());
  EXPECT_EQ(5u, copy2.GetSharpness()) << "image mode copies no sharpness";
  // The image source never turned its shadow on, so the copy's show flag follows the source and
  // stays off.
  EXPECT_FALSE(copy2.IsShowShadow());
}

TEST(ShadowSettings, ClassIsRegisteredOncePerProcess) {
  CPaintManagerUI manager;  // its constructor registers the class
  // The manager's constructor has already registered the class, so a second Initialize reports
  // false.
  EXPECT_FALSE(CShadowUI::Initialize(CPaintManagerUI::GetInstance()));
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  ASSERT_TRUE(::GetClassInfoExW(CPaintManagerUI::GetInstance(), L"VemmoShadowWnd", &wc));
  EXPECT_EQ(static_cast<UINT>(CS_HREDRAW | CS_VREDRAW), wc.style & (CS_HREDRAW | CS_VREDRAW));
}

TEST_F(ShadowWindow, MainWindowCaseSitsBehindAndAroundTheWindow) {
  // A 600 x 400 popup at (100, 100) with a 5-pixel band, so the shadow window spans 95..705 by
  // 95..505 and its picture is 610 x 410.
  Open(MainWindowShadow);
  const HWND hShadow = ShadowWnd();
  ASSERT_TRUE(::IsWindow(hShadow));
  // The class is checked by name, so the check does not depend on how the window was created.
  wchar_t name[64] = {};
  ::GetClassNameW(hShadow, name, 64);
  EXPECT_STREQ(L"VemmoShadowWnd", name);
  const auto ex = static_cast<DWORD>(::GetWindowLongPtrW(hShadow, GWL_EXSTYLE));
  EXPECT_EQ(static_cast<DWORD>(WS_EX_LAYERED | WS_EX_TRANSPARENT),
            ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT));
  EXPECT_EQ(static_cast<HWND>(wnd), ::GetWindow(hShadow, GW_OWNER));
  EXPECT_EQ(&shadow(), CShadowUI::GetShadowMap()[wnd]);
  EXPECT_TRUE(::IsWindowVisible(hShadow));
  // GW_HWNDNEXT is the next window down the z-order, so the shadow sits directly under its parent.
  EXPECT_EQ(hShadow, ::GetWindow(wnd, GW_HWNDNEXT)) << "directly behind the parent";
  EXPECT_RECT(95, 95, 705, 505, WindowRect(hShadow));

  int w = 0;
  int h = 0;
  const std::vector<uint32_t> pixels = ShadowPixels(&w, &h);
  ASSERT_EQ(610, w);
  ASSERT_EQ(410, h);
  // Picture row 4 is the first row above the hole, which begins at row 5, so it takes the first
  // step of the band, 101. Shade premultiplies the colour the way the picture stores it.
  EXPECT_EQ(Shade(0xCCCCCC, 101), WindowPixel(hShadow, 300, 4));
  // Column 609 is the outermost column of the 610-wide picture, the last step of the band, 20.
  EXPECT_EQ(Shade(0xCCCCCC, 20), WindowPixel(hShadow, 609, 200));
  EXPECT_EQ(0u, WindowPixel(hShadow, 300, 300)) << "transparent under the window";
  TShadowParams params;
  params.size = 5;
  params.darkness = 122;
  params.color = 0xCCCCCC;
  // Every pixel the window shows must equal what the painter computes from the parent's current
  // rectangle and region.
  EXPECT_TRUE(pixels == Expected(params)) << "the whole picture is the painter's";

  // Clicks on the band reach what is below; the shadow never becomes active.
  EXPECT_NE(hShadow, ::WindowFromPoint(POINT{400, 97}));
  // Screen y 97 lies in the top band, which covers 95..99. Because the shadow is
  // WS_EX_TRANSPARENT, the click goes to whatever is below it.
  Harness::Click(400, 97);
  test::RunUntilIdle();
  EXPECT_NE(hShadow, ::GetActiveWindow());
  // Screen (400, 80) is outside the shadow, so a differing pixel at (400, 97) means the band is
  // really composited on screen.
  EXPECT_NE(Harness::ScreenPixel(400, 97), Harness::ScreenPixel(400, 80)) << "the band shows";
}

TEST_F(ShadowWindow, SizeZeroNeverMakesAPicture) {
  // With size 0 the picture size works out to 0 x 0, so the window exists but has no area.
  Open([](CShadowUI& s) { s.SetSize(0); });
  ASSERT_TRUE(::IsWindow(ShadowWnd()));
  const RECT rc = WindowRect(ShadowWnd());
  EXPECT_EQ(0, rc.right - rc.left);
  EXPECT_EQ(0, rc.bottom - rc.top);
  int w = 0;
  int h = 0;
  ShadowPixels(&w, &h);
  EXPECT_EQ(0, w * h);
  ::SendMessageW(wnd, WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(0, WindowRect(ShadowWnd()).right - WindowRect(ShadowWnd()).left);
}

TEST_F(ShadowWindow, WithoutShowShadowThereIsNoShadowWindow) {
  ASSERT_NE(nullptr, wnd.Create(NULL, L"plain", WS_POPUP, 0, 10, 10, 100, 100));
  // SetSize alone neither creates a shadow window nor registers the parent in the shadow map;
  // ShowShadow(true) is needed before the tree is attached.
  shadow().SetSize(5);
  ASSERT_TRUE(wnd.pm.AttachDialog(new CVerticalLayoutUI));
  wnd.ShowWindow(true, false);
  test::RunUntilIdle();
  EXPECT_EQ(nullptr, ShadowWnd());
  EXPECT_EQ(0u, CShadowUI::GetShadowMap().count(wnd));
}

TEST_F(ShadowWindow, MovesFollowTheParentWithTheOffsets) {
  Open(MainWindowShadow);
  const struct {
    int x, y;
  } offsets[] = {{0, 0}, {3, 4}, {-2, 7}};
  for (const auto& o : offsets) {
    SCOPED_TRACE(testing::Message() << o.x << "," << o.y);
    // The expected rectangle is the parent's rectangle at (300, 200) grown by 5 and moved by the
    // offset. For (3, 4) that gives 298, 199, 908, 609.
    ASSERT_TRUE(shadow().SetPosition(o.x, o.y));
    ::SetWindowPos(wnd, NULL, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_RECT(295 + o.x, 195 + o.y, 905 + o.x, 605 + o.y, WindowRect(ShadowWnd()));
    EXPECT_EQ(ShadowWnd(), ::GetWindow(wnd, GW_HWNDNEXT));
    ::SetWindowPos(wnd, NULL, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

TEST_F(ShadowWindow, GrowingWaitsForThePaintShrinkingRebuildsAtOnce) {
  Open(MainWindowShadow);
  ::SetWindowPos(wnd, NULL, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // When the window grows, the shadow keeps its old picture until the queued paint has run.
  EXPECT_RECT(95, 95, 705, 505, WindowRect(ShadowWnd())) << "the old picture until the paint";
  test::RunUntilIdle();
  // After the paint the shadow is 640 + 10 wide and 420 + 10 high, starting at 95: so 95..745 by
  // 95..525.
  EXPECT_RECT(95, 95, 745, 525, WindowRect(ShadowWnd()));

  ::SetWindowPos(wnd, NULL, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Shrinking rebuilds inside the SetWindowPos call, with no message loop in between: 500 x 300
  // gives a 510 x 310 picture.
  EXPECT_RECT(95, 95, 605, 405, WindowRect(ShadowWnd())) << "rebuilt within the size change";
  int w = 0;
  int h = 0;
  ShadowPixels(&w, &h);
  EXPECT_EQ(510, w);
  EXPECT_EQ(310, h);
}

TEST_F(ShadowWindow, MaximiseOrMinimiseHidesAndRestoreRebuilds) {
  Open(MainWindowShadow);
  for (int command : {SW_MAXIMIZE, SW_MINIMIZE}) {
    SCOPED_TRACE(command);
    ::ShowWindow(wnd, command);
    test::RunUntilIdle();
    EXPECT_FALSE(::IsWindowVisible(ShadowWnd()));
    // A hidden shadow is not rebuilt; the restore must do it.
    shadow().SetColor(command == SW_MAXIMIZE ? 0xFF0000 : 0x0000FF);
    ::ShowWindow(wnd, SW_RESTORE);
    test::RunUntilIdle();
    EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
    EXPECT_RECT(95, 95, 705, 505, WindowRect(ShadowWnd()));
    EXPECT_EQ(Shade(command == SW_MAXIMIZE ? 0xFF0000 : 0x0000FF, 101),
              WindowPixel(ShadowWnd(), 300, 4));
    EXPECT_EQ(ShadowWnd(), ::GetWindow(wnd, GW_HWNDNEXT));
  }
}

TEST_F(ShadowWindow, HidesAndShowsWithTheParent) {
  Open(MainWindowShadow, {100, 100, 700, 500}, false);
  EXPECT_FALSE(::IsWindowVisible(ShadowWnd())) << "a hidden parent has a hidden shadow";
  wnd.ShowWindow(true, false);
  test::RunUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
  EXPECT_EQ(Shade(0xCCCCCC, 101), WindowPixel(ShadowWnd(), 300, 4));
  // Hiding takes effect within the call. Showing needs the message loop to run before the shadow
  // is visible again.
  wnd.ShowWindow(false);
  EXPECT_FALSE(::IsWindowVisible(ShadowWnd()));
  wnd.ShowWindow(true, false);
  test::RunUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
}

TEST_F(ShadowWindow, ActivationPutsTheShadowBackBehindTheParent) {
  Open(MainWindowShadow);
  for (UINT message : {WM_NCACTIVATE, WM_ACTIVATEAPP}) {
    SCOPED_TRACE(message);
    ::SetWindowPos(ShadowWnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_NE(ShadowWnd(), ::GetWindow(wnd, GW_HWNDNEXT));
    ::SendMessageW(wnd, message, TRUE, 0);
    EXPECT_EQ(ShadowWnd(), ::GetWindow(wnd, GW_HWNDNEXT));
  }
  // A real activation, the way a click brings the window forward.
  HWND other = PlainWindow(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  ::SetActiveWindow(other);
  ::SetActiveWindow(wnd);
  test::RunUntilIdle();
  EXPECT_EQ(ShadowWnd(), ::GetWindow(wnd, GW_HWNDNEXT));
  EXPECT_NE(ShadowWnd(), ::GetActiveWindow());
  ::DestroyWindow(other);
}

TEST_F(ShadowWindow, EndOfMoveLoopRebuildsForTheNewOutline) {
  Open(MainWindowShadow);
  // Inside the parent's corner: transparent while the parent is a full rectangle.
  EXPECT_EQ(0u, WindowPixel(ShadowWnd(), 6, 6));
  ::SetWindowRgn(wnd, ::CreateRoundRectRgn(0, 0, 601, 401, 20, 20), FALSE);
  EXPECT_EQ(0u, WindowPixel(ShadowWnd(), 6, 6)) << "nothing rebuilds on a region change";
  ::SendMessageW(wnd, WM_EXITSIZEMOVE, 0, 0);
  EXPECT_NE(0u, WindowPixel(ShadowWnd(), 6, 6)) << "the cut corner shows the shadow";
  // The window's middle stays in the hole after the rebuild.
  EXPECT_EQ(0u, WindowPixel(ShadowWnd(), 300, 200));
}

TEST_F(ShadowWindow, VisibleShadowRebuildsOnEveryAcceptedSetting) {
  Open(MainWindowShadow);
  EXPECT_TRUE(shadow().SetColor(0x00FF00));
  EXPECT_EQ(Shade(0x00FF00, 101), WindowPixel(ShadowWnd(), 300, 4));
  EXPECT_TRUE(shadow().SetSize(8));
  // Size 8 grows the rectangle to 100 - 8 = 92 and 700 + 8 = 708.
  EXPECT_RECT(92, 92, 708, 508, WindowRect(ShadowWnd()));
  // 40 is above the limit of 35, so the setter refuses it and the rectangle keeps size 8.
  EXPECT_FALSE(shadow().SetSize(40));
  EXPECT_RECT(92, 92, 708, 508, WindowRect(ShadowWnd()));
  EXPECT_TRUE(shadow().SetPosition(2, -1));
  // The offset (2, -1) moves the size-8 rectangle to 94, 91, 710, 507.
  EXPECT_RECT(94, 91, 710, 507, WindowRect(ShadowWnd()));
}

TEST_F(ShadowWindow, DestroyingTheParentDestroysTheShadow) {
  Open(MainWindowShadow);
  const HWND hParent = wnd;
  const HWND hShadow = ShadowWnd();
  ::DestroyWindow(hParent);
  EXPECT_FALSE(::IsWindow(hShadow));
  // Destroying the parent also removes its entry from the shadow map, not only the shadow window.
  EXPECT_EQ(0u, CShadowUI::GetShadowMap().count(hParent));
}

TEST_F(ShadowWindow, DisabledShadowHidesAndLetsTheParentAlone) {
  Open(MainWindowShadow);
  shadow().DisableShadow(true);
  EXPECT_TRUE(shadow().IsDisableShadow());
  EXPECT_FALSE(::IsWindowVisible(ShadowWnd()));
  ::SetWindowPos(wnd, NULL, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(wnd, SW_MAXIMIZE);
  ::ShowWindow(wnd, SW_RESTORE);
  test::RunUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(ShadowWnd()));
  // While disabled, the shadow ignores the move and the maximise, so it keeps the rectangle it had
  // at (100, 100).
  EXPECT_RECT(95, 95, 705, 505, WindowRect(ShadowWnd())) << "did not follow";
  shadow().DisableShadow(false);
  EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
  // Re-enabling places the shadow around the parent's current position (200, 150) within the call:
  // 195, 145, 805, 555.
  EXPECT_RECT(195, 145, 805, 555, WindowRect(ShadowWnd()));
}

// A manager deleted while its window lives gives the parent its own procedure back.
TEST_F(ShadowWindow, ManagerGoingFirstUnhooksTheParent) {
  // The parent's class has only DefWindowProcW, so any other procedure in GWLP_WNDPROC means the
  // manager has hooked it.
  HWND parent = PlainWindow(WS_POPUP | WS_VISIBLE, {50, 50, 250, 150});
  ASSERT_NE(nullptr, parent);
  auto manager = std::make_unique<CPaintManagerUI>();
  manager->Init(parent);
  manager->GetShadow()->ShowShadow(true);
  MainWindowShadow(*manager->GetShadow());
  // No dialog is attached here, so the shadow window is created directly from the manager.
  manager->GetShadow()->Create(manager.get());
  const HWND hShadow = manager->GetShadow()->GetHWND();
  ASSERT_TRUE(::IsWindowVisible(hShadow));
  EXPECT_NE(reinterpret_cast<LONG_PTR>(&::DefWindowProcW),
            ::GetWindowLongPtrW(parent, GWLP_WNDPROC));
  // Deleting the manager must put DefWindowProcW back, destroy the shadow window and drop the map
  // entry.
  manager.reset();
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&::DefWindowProcW),
            ::GetWindowLongPtrW(parent, GWLP_WNDPROC));
  EXPECT_FALSE(::IsWindow(hShadow));
  EXPECT_EQ(0u, CShadowUI::GetShadowMap().count(parent));
  ::SetWindowPos(parent, NULL, 0, 0, 300, 300, SWP_NOZORDER);
  ::ShowWindow(parent, SW_HIDE);
  EXPECT_TRUE(::DestroyWindow(parent));
}

// Image mode: the image over the whole picture as a nine-grid whose centre stays empty; offsets
// do not apply.
TEST_F(ShadowWindow, ImageModeDrawsANineGridWithAHole) {
  Open([](CShadowUI& s) {
    s.SetSize(10);
    s.SetPosition(3, 4);
    s.SetShadowCorner({10, 10, 10, 10});
  });
  BYTE* bits = nullptr;
  HBITMAP image = CRenderEngine::CreateARGB32Bitmap(NULL, 30, 30, &bits);
  ASSERT_NE(nullptr, image);
  // Every pixel of the 30 x 30 image is the same value, alpha 0x80 with red 0x40, so any non-hole
  // sample must read exactly that value.
  for (int i = 0; i < 30 * 30; ++i) reinterpret_cast<DWORD*>(bits)[i] = 0x80400000;  // half red
  ASSERT_NE(nullptr, wnd.pm.AddImage(L"shadow.png", image, 30, 30, true));

  // The computed picture stays when the image cannot be loaded.
  const std::vector<uint32_t> computed = ShadowPixels();
  ASSERT_FALSE(computed.empty());
  // An image name that does not resolve is still accepted and switches the mode, but the computed
  // picture stays on screen.
  EXPECT_TRUE(shadow().SetImage(L"missing.png"));
  EXPECT_TRUE(shadow().IsImageMode());
  EXPECT_TRUE(computed == ShadowPixels());
  // The computed picture still applies the offsets: 100 - 10 + 3 = 93, 100 - 10 + 4 = 94, 700 + 10
  // + 3 = 713 and 500 + 10 + 4 = 514.
  EXPECT_RECT(93, 94, 713, 514, WindowRect(ShadowWnd()));

  EXPECT_TRUE(shadow().SetImage(L"shadow.png"));
  // Once the image loads, the offsets no longer apply, and the rectangle is the parent's grown by
  // 10 on each side.
  EXPECT_RECT(90, 90, 710, 510, WindowRect(ShadowWnd()));
  EXPECT_EQ(0x80400000u, WindowPixel(ShadowWnd(), 2, 2)) << "corner";
  EXPECT_EQ(0x80400000u, WindowPixel(ShadowWnd(), 300, 5)) << "top edge";
  EXPECT_EQ(0x80400000u, WindowPixel(ShadowWnd(), 615, 200)) << "right edge";
  EXPECT_EQ(0u, WindowPixel(ShadowWnd(), 300, 200)) << "hole";
  ::SetWindowPos(wnd, NULL, 120, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Moving the parent to (120, 130) moves the image shadow to 120 - 10 and 130 - 10, again without
  // offsets.
  EXPECT_RECT(110, 120, 730, 540, WindowRect(ShadowWnd()));
}

// Window settings in markup set the shadow up; the skin's sharpness 150 is out of range.
TEST_F(ShadowWindow, MarkupSetsTheShadowUp) {
  ASSERT_NE(nullptr, wnd.Create(NULL, L"markup", WS_POPUP, 0, 100, 100, 600, 400));
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      L"<Window size=\"600,400\" showshadow=\"true\" shadowsize=\"5\" shadowcorner=\"5,5,5,5\" "
      L"shadowcolor=\"0xcccccc\" shadowsharpness=\"150\" shadowdarkness=\"122\" "
      L"shadowposition=\"2,-3\"><VerticalLayout bkcolor=\"#FF2040A0\"/></Window>",
      NULL, NULL, &wnd.pm, NULL);
  ASSERT_NE(nullptr, root);
  EXPECT_TRUE(shadow().IsShowShadow());
  EXPECT_EQ(5, shadow().GetSize());
  // The markup's sharpness 150 is rejected, so the starting value 5 remains while every other
  // attribute is taken.
  EXPECT_EQ(5u, shadow().GetSharpness());
  EXPECT_EQ(122u, shadow().GetDarkness());
  EXPECT_EQ(0xCCCCCCu, shadow().GetColor() & 0xFFFFFF);
  EXPECT_EQ(5, shadow().GetShadowCorner().right);
  EXPECT_EQ(2, shadow().GetPosition().x);
  EXPECT_EQ(-3, shadow().GetPosition().y);
  EXPECT_FALSE(shadow().IsImageMode());
  ASSERT_TRUE(wnd.pm.AttachDialog(root));
  wnd.ShowWindow(true, false);
  test::RunUntilIdle();
  // The window is at 100..700 by 100..500, and size 5 with position (2, -3) gives 97, 92, 707,
  // 502.
  EXPECT_RECT(97, 92, 707, 502, WindowRect(ShadowWnd()));
}

}  // namespace
}  // namespace Lattice
