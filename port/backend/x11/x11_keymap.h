// Keyboard translation from X key symbols to Windows virtual keys and characters.
#pragma once

#include <cstdint>

namespace port::backend::x11 {

struct VirtualKey {
  unsigned vk = 0;
  bool extended = false;
};

// The virtual key of an unshifted key symbol (0 when it has none).
VirtualKey VirtualKeyFromKeysym(unsigned long keysym);

// The character a key symbol stands for (Latin-1 and Unicode key symbols), 0 if none.
wchar_t CharFromKeysym(unsigned long keysym);

}  // namespace port::backend::x11
