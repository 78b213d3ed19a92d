// One input of the rich-text fuzzer: the bytes read as a sequence of messages and calls to fresh
// services (characters, keys, mouse, selections, edit messages, undo and redo, clipboard, setting
// changes, drawing, text queries). After every step the selection must lie inside the text. The
// unit tests replay kept inputs through the same path.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/win32.h"
#include "tests/support/text_host.h"

namespace fuzz_input {

// A host with fixed answers that draws into a small DIB; what it is told is dropped.
class RichEditFuzzHost final : public TextHost {
 public:
  // max_length starts at 200 characters; step 6 may later set it anywhere from 0 to 39 and tell
  // the services of the change.
  RichEditFuzzHost() : TextHost(200, 80, RECT{5, 5, 150, 40}) { max_length = 200; }
};

// Reads the input front to back; once the bytes run out every read yields 0, so a step whose
// operands are cut short still runs with zeros, and done() stops the loop before the next step.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Maps one byte into [0, below); for below <= 0 no byte is consumed. Example: Small(14) on byte
  // 200 gives 200 % 14 = 4.
  int Small(int below) { return below > 0 ? Byte() % below : 0; }
  // The byte as int8_t, so 0xFF gives -1 and the range is -128 to 127.
  int Signed() { return static_cast<int8_t>(Byte()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Characters worth mixing: Latin, spaces, CJK, emoji with modifiers and joiners, combining marks,
// line breaks, control characters, surrogates and code points out of range.
inline wchar_t PickChar(ByteReader& in) {
  static const wchar_t kChars[] = {
      L'a',    L'Z',    L' ',     L'.',     L'_',    L'\t',   L'\r',   L'\n',   L'\b',
      0x7F,    0x01,    0x1B,     0x6F22,   0x5B57,  0x3042,  0xAC00,  0x1F600, 0x1F44D,
      0x1F3FD, 0x200D,  0x1F468,  0x1F1E8,  0x1F1F3, 0x0301,  0x0308,  0xFE0F,  0xD83D,
      0xDE00,  0xFFFD,  0x110000, 0x05D0,   0x0627,  L'0',    0x00A0,  0x2028,  0};
  // One slot past the table: when it is picked, a raw value of up to 20 bits is built from three
  // further bytes instead of a listed character.
  const int pick = in.Small(static_cast<int>(sizeof kChars / sizeof kChars[0]) + 1);
  if (pick == static_cast<int>(sizeof kChars / sizeof kChars[0])) {
    return static_cast<wchar_t>((in.Byte() << 12) | (in.Byte() << 4) | (in.Byte() & 0xF));
  }
  return kChars[pick];
}

inline std::wstring PickText(ByteReader& in) {
  std::wstring text;
  // Between 0 and 11 characters; a length of 0 gives an empty string.
  const int length = in.Small(12);
  for (int i = 0; i < length; ++i) text += PickChar(in);
  return text;
}

// Length in characters with code page 1200 (UTF-16); it bounds the positions a step picks and
// checks the selection after it.
inline LONG TextLength(ITextServices* services) {
  GETTEXTLENGTHEX info{GTL_NUMCHARS, 1200};
  LRESULT result = 0;
  services->TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&info), 0, &result);
  return static_cast<LONG>(result);
}

// Runs one input; returns false when an invariant broke (the fuzzer then aborts).
inline bool DriveRichEdit(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  RichEditFuzzHost host;
  // The first byte decides which of these four property bits are set, before the services are
  // made.
  host.props |= in.Byte() & (TXTBIT_MULTILINE | TXTBIT_READONLY | TXTBIT_USEPASSWORD |
                             TXTBIT_WORDWRAP);
  ITextServices* services = MakeTextServices(&host);
  // No services counts as a broken invariant, so the run fails and the fuzzer aborts.
  if (services == nullptr) return false;
  services->OnTxInPlaceActivate(nullptr);
  LRESULT result = 0;
  // Every message writes into the one shared result, which send also returns.
  auto send = [&](UINT msg, WPARAM w, LPARAM l) {
    services->TxSendMessage(msg, w, l, &result);
    return result;
  };
  // Change, selection and resize notifications go to the host, which drops them.
  send(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE);

  static const UINT kKeys[] = {VK_LEFT,  VK_RIGHT, VK_UP,     VK_DOWN, VK_HOME, VK_END,
                               VK_PRIOR, VK_NEXT,  VK_DELETE, VK_BACK, VK_INSERT, 'A',
                               'C',      'V',      'X',       'Z',     'Y',     VK_RETURN};
  static const UINT kEdits[] = {EM_UNDO, EM_REDO,     WM_CUT,         WM_COPY,
                                WM_PASTE, WM_CLEAR,   EM_EMPTYUNDOBUFFER, EM_STOPGROUPTYPING,
                                EM_SCROLLCARET, WM_SETFOCUS, WM_KILLFOCUS, EM_REQUESTRESIZE};
  bool ok = true;
  int steps = 0;
  // At most 400 steps; the loop also ends on the first failed check or when the bytes run out.
  while (!in.done() && ok && steps++ < 400) {
    const LONG length = TextLength(services);
    // The remainder keeps the sign of Signed(), so positions run from -(length+2) to length+2,
    // covering negative, inside, the end and just past it. Example: length 5 and byte 0xF9 (-7)
    // give -7 % 8 = -7.
    auto position = [&] { return static_cast<LONG>(in.Signed()) % (length + 3); };
    // Fourteen step kinds; 13 falls to the natural-size query in default.
    switch (in.Small(14)) {
      case 0:
        send(WM_CHAR, static_cast<WPARAM>(PickChar(in)), 0);
        break;
      case 1:
        send(WM_KEYDOWN, kKeys[in.Small(sizeof kKeys / sizeof kKeys[0])], 0);
        break;
      case 2: {
        static const UINT kMouse[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP,
                                      WM_LBUTTONDBLCLK};
        const UINT msg = kMouse[in.Small(4)];
        // x runs from -68 to 187 and y from -44 to 83, so points land outside the client area too.
        const int x = in.Signed() + 60;
        const int y = in.Signed() / 2 + 20;
        send(msg, in.Small(2) ? MK_LBUTTON : MK_SHIFT, MAKELPARAM(x, y));
        break;
      }
      case 3: {
        // Braced initialisation reads cpMin first, then cpMax; the range may be reversed or
        // negative.
        CHARRANGE range{position(), position()};
        send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        break;
      }
      case 4: {
        const std::wstring text = PickText(in);
        // wParam 0 or 1 says whether the replacement can be undone.
        send(EM_REPLACESEL, in.Small(2), reinterpret_cast<LPARAM>(text.c_str()));
        break;
      }
      case 5:
        send(kEdits[in.Small(sizeof kEdits / sizeof kEdits[0])], 0, 0);
        break;
      case 6: {
        // A setting the host changes, told the way a host tells it.
        switch (in.Small(6)) {
          case 0: {
            // Flips one of five bits and reports only that bit's new state.
            const DWORD bit = std::vector<DWORD>{TXTBIT_MULTILINE, TXTBIT_WORDWRAP,
                                                 TXTBIT_READONLY, TXTBIT_USEPASSWORD,
                                                 TXTBIT_HIDESELECTION}[in.Small(5)];
            host.props ^= bit;
            services->OnTxPropertyBitsChange(bit, host.props & bit);
            break;
          }
          case 1:
            // Left and top take 0 to 29, right 20 to 199, bottom 10 to 79, so the rectangle can be
            // empty or inverted (left 29, right 20).
            host.client = RECT{in.Small(30), in.Small(30), 20 + in.Small(180), 10 + in.Small(70)};
            services->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
            break;
          case 2:
            host.para.wAlignment = static_cast<WORD>(in.Small(5));
            services->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, TXTBIT_PARAFORMATCHANGE);
            break;
          case 3:
            // Often shorter than the text already present, which the services must cope with.
            host.max_length = static_cast<DWORD>(in.Small(40));
            services->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
            break;
          case 4:
            host.format.yHeight = in.Small(600);
            host.format.dwEffects = in.Byte() & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
            services->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
            break;
          default:
            host.password_char = PickChar(in);
            send(EM_SETPASSWORDCHAR, static_cast<WPARAM>(host.password_char), 0);
            break;
        }
        break;
      }
      case 7: {
        RECTL bounds{host.client.left, host.client.top, host.client.right, host.client.bottom};
        // Coordinates are drawn independently, so the update rectangle may be inverted or empty.
        RECT update{in.Small(200), in.Small(80), in.Small(200), in.Small(80)};
        host.back = in.Small(2) ? TXTBACK_OPAQUE : TXTBACK_TRANSPARENT;
        services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, host.canvas.dc(), nullptr, &bounds,
                         nullptr, &update, nullptr, 0, TXTVIEW_ACTIVE);
        break;
      }
      case 8: {
        // Text out into a buffer of any size, in wide characters or UTF-8.
        const DWORD bytes = static_cast<DWORD>(in.Small(64));
        // Eight guard bytes of 0x55 past the size given; any changed guard fails the run. Example:
        // bytes 10 gives an 18-byte buffer and checks indices 10 to 17.
        std::vector<char> buffer(bytes + 8, 0x55);
        GETTEXTEX get{bytes, static_cast<DWORD>(in.Small(4)), in.Small(2) ? 1200u : CP_UTF8,
                      nullptr, nullptr};
        send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
             reinterpret_cast<LPARAM>(buffer.data()));
        for (size_t i = bytes; i < buffer.size(); ++i) ok = ok && buffer[i] == 0x55;
        GETTEXTLENGTHEX info{static_cast<DWORD>(in.Small(32)), in.Small(2) ? 1200u : CP_UTF8};
        send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&info), 0);
        break;
      }
      case 9: {
        // Room for the whole text plus 66 wide characters, more than a range ending at length+2
        // needs.
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 2 + 64);
        TEXTRANGEW range{{position(), position()}, buffer.data()};
        // Only non-negative, ordered ranges are asked for.
        if (range.chrg.cpMin >= 0 && range.chrg.cpMax >= range.chrg.cpMin) {
          send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        }
        send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
        // EM_GETLINE reads its capacity from the buffer's first word, so it is set to 0 to 39
        // before the call.
        buffer[0] = static_cast<wchar_t>(in.Small(40));
        send(EM_GETLINE, static_cast<WPARAM>(in.Small(6)), reinterpret_cast<LPARAM>(buffer.data()));
        break;
      }
      case 10: {
        POINT pt{in.Signed(), in.Signed()};
        send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&pt));
        send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), position());
        send(EM_LINEINDEX, static_cast<WPARAM>(in.Signed()), 0);
        send(EM_LINELENGTH, static_cast<WPARAM>(position()), 0);
        send(EM_EXLINEFROMCHAR, 0, position());
        send(EM_FINDWORDBREAK, WB_MOVEWORDLEFT + in.Small(2), position());
        send(EM_GETLINECOUNT, 0, 0);
        break;
      }
      case 11: {
        static const UINT kScroll[] = {WM_VSCROLL, WM_HSCROLL, WM_MOUSEWHEEL, EM_LINESCROLL};
        // Low word is a scroll code 0 to 8, high word a signed amount.
        send(kScroll[in.Small(4)], MAKEWPARAM(in.Small(9), in.Signed()), in.Signed());
        break;
      }
      case 12: {
        const std::wstring text = PickText(in);
        // Replaces all the text through the services' own call rather than a message.
        services->TxSetText(text.c_str());
        break;
      }
      default: {
        // A proposed width of 0 to 199; both sizes returned must be non-negative.
        LONG width = in.Small(200);
        LONG height = 0;
        services->TxGetNaturalSize(DVASPECT_CONTENT, host.canvas.dc(), nullptr, nullptr,
                                   TXTNS_FITTOCONTENT, nullptr, &width, &height);
        ok = ok && width >= 0 && height >= 0;
        break;
      }
    }
    // Starts at -1 so a call that fills nothing fails the check below; the selection must satisfy
    // 0 <= cpMin <= cpMax <= the length measured after the step.
    CHARRANGE sel{-1, -1};
    send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    const LONG now = TextLength(services);
    ok = ok && sel.cpMin >= 0 && sel.cpMin <= sel.cpMax && sel.cpMax <= now;
  }
  // The services are deactivated and released here, while the stack host they were made with still
  // exists.
  services->OnTxInPlaceDeactivate();
  services->Release();
  return ok;
}

}  // namespace fuzz_input
