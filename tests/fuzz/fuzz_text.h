// Fuzz bytes as framework text: each byte one character (Latin-1), so that every quote, bracket
// and tag letter of the grammars under test is a single input byte the fuzzer can place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_input {

inline std::wstring WidenBytes(const uint8_t* data, size_t size) {
  std::wstring text;
  text.reserve(size);
  for (size_t i = 0; i < size; ++i) text.push_back(static_cast<wchar_t>(data[i]));
  return text;
}

}  // namespace fuzz_input
