// The value the record writers store and the checks that read it back: a number repeated to a
// few kilobytes, so a file that mixed two writes or lost its end cannot pass for a whole value.
#pragma once

#include <optional>
#include <string>

namespace records {

inline constexpr wchar_t kIniFile[] = L"C:\\mervox\\Vexla for iOS\\Configures.ini";
inline constexpr wchar_t kIniSection[] = L"Records";
inline constexpr wchar_t kKeyPath[] = L"Software\\mervox\\Vexla for iOS";
inline constexpr wchar_t kCounter[] = L"Counter";
inline constexpr size_t kPayloadChars = 4000;

inline std::wstring Payload(long long n) {
  const std::wstring unit = std::to_wstring(n) + L";";
  std::wstring text;
  while (text.size() < kPayloadChars) text += unit;
  return text;
}

// The number a whole payload carries; nothing for anything else.
inline std::optional<long long> PayloadNumber(const std::wstring& text) {
  const size_t semicolon = text.find(L';');
  if (semicolon == 0 || semicolon == std::wstring::npos) return std::nullopt;
  for (size_t i = 0; i < semicolon; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
  }
  const long long n = std::stoll(text.substr(0, semicolon));
  if (text != Payload(n)) return std::nullopt;
  return n;
}

}  // namespace records
