/*
 * Drives the program under test through the headless backend. Input calls build backend events,
 * stamp them with a clock that tests can advance, and Inject them. The run loops pump the thread's
 * message queue until it is idle or a condition holds. Inspection calls read composited pixels,
 * the cursor, surfaces, timer and GDI counts, and the journal. Backend installs the headless
 * backend the first time it finds another kind current.
 */
#include "port/testing/harness.h"

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cstdlib>

#include "port/backend/headless/headless_backend.h"
#include "port/backend/journal.h"
#include "port/backend/menu_answers.h"
#include "port/gdi/gdi_object.h"
#include "port/testing/png_writer.h"
#include "port/user/message_queue.h"

namespace port::testing {

using backend::Event;
using backend::EventType;
using backend::HeadlessBackend;
using backend::MenuAnswer;
using backend::QueueMenuAnswer;
using backend::MouseButton;

namespace {

// Milliseconds added to GetTickCount for event timestamps only; AdvanceClock grows it, letting a
// test space events apart in time without sleeping.
std::atomic<DWORD> g_clock_offset{0};

DWORD Now() { return GetTickCount() + g_clock_offset.load(); }

void Send(Event e) {
  e.time = Now();
  // When no headless backend can be obtained, the event is dropped.
  if (auto* b = Harness::Backend()) b->Inject(e);
}

Event Mouse(EventType type, int x, int y, MouseButton button) {
  Event e;
  e.type = type;
  e.pt = POINT{x, y};
  e.button = button;
  return e;
}

}  // namespace

HeadlessBackend* Harness::Backend() {
  // dynamic_cast yields null when the current backend is of another kind, which leads to
  // installing a headless one.
  auto* b = dynamic_cast<HeadlessBackend*>(&backend::Current());
  if (b) return b;
  // NOTE: only safe before any window exists; tests call this first.
  backend::Install(backend::CreateHeadlessBackend());
  return dynamic_cast<HeadlessBackend*>(&backend::Current());
}

void Harness::SetScreens(const std::vector<backend::Screen>& screens) {
  if (auto* b = Backend()) b->SetScreens(screens);
}

void Harness::MouseMove(int x, int y) { Send(Mouse(EventType::kMouseMove, x, y, MouseButton::kNone)); }

void Harness::MouseDown(int x, int y, MouseButton button) {
  Send(Mouse(EventType::kButtonDown, x, y, button));
}

void Harness::MouseUp(int x, int y, MouseButton button) {
  Send(Mouse(EventType::kButtonUp, x, y, button));
}

void Harness::Click(int x, int y, MouseButton button) {
  // Moving first puts the pointer over the target before the press.
  MouseMove(x, y);
  MouseDown(x, y, button);
  MouseUp(x, y, button);
}

void Harness::Wheel(int x, int y, int delta) {
  Event e = Mouse(EventType::kWheel, x, y, MouseButton::kNone);
  e.wheel_delta = delta;
  Send(e);
}

void Harness::MouseLeave() {
  Event e;
  e.type = EventType::kMouseLeave;
  Send(e);
}

void Harness::KeyDown(UINT vk, wchar_t ch) {
  Event e;
  e.type = EventType::kKeyDown;
  e.vk = vk;
  e.ch = ch;
  Send(e);
}

void Harness::KeyUp(UINT vk) {
  Event e;
  e.type = EventType::kKeyUp;
  e.vk = vk;
  Send(e);
}

void Harness::Key(UINT vk, wchar_t ch) {
  KeyDown(vk, ch);
  KeyUp(vk);
}

void Harness::Type(const std::wstring& text) {
  for (wchar_t c : text) {
    UINT vk = 0;
    // Letters map to their uppercase virtual key. Characters without a key of their own go as
    // VK_PROCESSKEY carrying the character.
    if (c >= L'a' && c <= L'z') vk = 'A' + (c - L'a');
    else if (c >= L'A' && c <= L'Z') vk = c;
    else if (c >= L'0' && c <= L'9') vk = c;
    else if (c == L' ') vk = VK_SPACE;
    else if (c == L'\r' || c == L'\n') vk = VK_RETURN;
    else if (c == L'\t') vk = VK_TAB;
    else vk = VK_PROCESSKEY;
    // A line feed is sent with a carriage return character, so "a\nb" types a, then Return with
    // '\r', then b.
    Key(vk, c == L'\n' ? L'\r' : c);
  }
}

void Harness::AdvanceClock(DWORD ms) { g_clock_offset.fetch_add(ms); }

void Harness::AdvanceTimers(DWORD ms) {
  user::MessageQueue::Current().AdvanceDeadlines(std::chrono::milliseconds(ms));
}

size_t Harness::LiveTimers() { return user::MessageQueue::Current().TimerCount(); }

size_t Harness::LiveGdiObjects() { return gdi::GdiObjects::LiveCount(); }

bool Harness::RunUntilIdle(int deadline_ms, const std::function<bool(MSG&)>& filter) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  MSG msg;
  while (std::chrono::steady_clock::now() < deadline) {
    // Returns true as soon as the queue is empty, and false only when the deadline passes while
    // messages keep coming.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
    if (msg.message == WM_QUIT) {
      // Posts the quit again so the caller's own loop still sees WM_QUIT.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    if (filter && filter(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return false;
}

bool Harness::RunUntil(const std::function<bool()>& done, int deadline_ms,
                       const std::function<bool(MSG&)>& filter) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  // One thread timer at the deadline ends the wait even when nothing else happens.
  UINT_PTR reaper = SetTimer(nullptr, 0, static_cast<UINT>(std::max(deadline_ms, 1)), nullptr);
  MSG msg;
  bool ok = false;
  // ok always holds the last value done returned, tested before every wait, so a condition met
  // just as time runs out still reports true.
  while (!(ok = done()) && std::chrono::steady_clock::now() < deadline) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      ok = done();
      break;
    }
    // The deadline timer's messages are swallowed; they only wake GetMessageW so the deadline is
    // checked again.
    if (msg.hwnd == nullptr && msg.message == WM_TIMER && msg.wParam == reaper) continue;
    if (filter && filter(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  KillTimer(nullptr, reaper);
  return ok;
}

std::vector<uint32_t> Harness::ScreenPixels(int* width, int* height) {
  auto* b = Backend();
  if (!b) return {};
  RECT r;
  auto px = b->Composite(&r);
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return px;
}

uint32_t Harness::ScreenPixel(int x, int y) {
  auto* b = Backend();
  if (!b) return 0;
  RECT r;
  auto px = b->Composite(&r);
  if (x < r.left || y < r.top || x >= r.right || y >= r.bottom) return 0;
  // Row-major index into the composited rectangle, which need not start at 0,0: with r.left =
  // -100, x = -100 is column 0.
  return px[static_cast<size_t>(y - r.top) * (r.right - r.left) + (x - r.left)];
}

bool Harness::WindowPixels(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height) {
  auto* b = Backend();
  return b && b->WindowPixels(hwnd, pixels, width, height);
}

bool Harness::SaveScreenPng(const std::string& path) {
  int w = 0, h = 0;
  auto px = ScreenPixels(&w, &h);
  // An empty composite counts as failure rather than producing an image.
  return !px.empty() && WritePng(path, px.data(), w, h);
}

bool Harness::SaveWindowPng(HWND hwnd, const std::string& path) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  return WindowPixels(hwnd, &px, &w, &h) && WritePng(path, px.data(), w, h);
}

void Harness::PinCaret(user::CaretPin pin) { user::PinCaret(pin); }

void Harness::AnswerMenuCommand(UINT id) {
  QueueMenuAnswer(MenuAnswer{MenuAnswer::Kind::kCommand, id});
}

void Harness::AnswerMenuEntry(UINT position) {
  QueueMenuAnswer(MenuAnswer{MenuAnswer::Kind::kEntry, position});
}

void Harness::AnswerMenuCancel() { QueueMenuAnswer(MenuAnswer{MenuAnswer::Kind::kCancel, 0}); }

int Harness::CursorShape() {
  auto* b = Backend();
  return b ? b->Cursor() : 0;
}

bool Harness::SurfaceVisible(HWND hwnd) {
  auto* b = Backend();
  return b && b->SurfaceVisible(hwnd);
}

HWND Harness::ActiveSurface() {
  auto* b = Backend();
  return b ? b->ActiveSurface() : nullptr;
}

std::vector<std::vector<std::wstring>> Harness::Journal() {
  const char* path = std::getenv("LATTICE_JOURNAL");
  // Without LATTICE_JOURNAL set, nothing is read and the result is empty.
  if (!path || !*path) return {};
  return backend::ReadJournal(path);
}

}  // namespace port::testing
