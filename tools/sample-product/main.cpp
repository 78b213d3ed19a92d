// sample-product: a stand-in for the product's online setup package, and the product itself.
//
// As a setup package it takes the Inno-style switches /VERYSILENT /SP- /NORESTART /DIR=<dir>,
// installs "VexlaRun.exe" (a copy of itself) and "VexlaRun.dat" into <dir>, creates the key
// HKLM\Software\mervox\Vexla for iOS and exits 0. Run without switches it is the installed
// product and says so.
//
// VEXLA_SAMPLE_BEHAVIOUR changes the setup for tests, as comma-separated items:
//   exit=N      exit with code N after installing
//   exit-first=N exit with code N after installing into a folder that held no earlier install
//               (a package that fails once and then succeeds, for "Re-install")
//   noise=N     write N bytes to standard output first
//   hang        never end after installing (until terminated)
//   no-key      do not create the registry key
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "port/win32.h"

namespace {

// Switches compare without case, in ASCII, as Inno-style setups read them.
bool SameSwitch(const char* a, const char* b, size_t n = std::string::npos) {
  for (size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    if (ca != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    if (ca == 0) return true;
  }
  return true;
}

struct Behaviour {
  int exitCode = 0;
  int firstExitCode = 0;
  long noiseBytes = 0;
  bool hang = false;
  bool createKey = true;
};

Behaviour ReadBehaviour() {
  Behaviour b;
  const char* text = std::getenv("VEXLA_SAMPLE_BEHAVIOUR");
  if (!text) return b;
  std::string all = text;
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t end = all.find(',', pos);
    if (end == std::string::npos) end = all.size();
    const std::string item = all.substr(pos, end - pos);
    pos = end + 1;
    if (item.rfind("exit=", 0) == 0) b.exitCode = std::atoi(item.c_str() + 5);
    else if (item.rfind("exit-first=", 0) == 0) b.firstExitCode = std::atoi(item.c_str() + 11);
    else if (item.rfind("noise=", 0) == 0) b.noiseBytes = std::atol(item.c_str() + 6);
    else if (item == "hang") b.hang = true;
    else if (item == "no-key") b.createKey = false;
  }
  return b;
}

std::wstring Widen(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  out.resize(std::wcslen(out.c_str()));
  return out;
}

std::string Narrow(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(std::strlen(out.c_str()));
  return out;
}

bool WriteAll(FILE* f, const void* data, size_t n) { return std::fwrite(data, 1, n, f) == n; }

bool CopySelf(const std::wstring& target) {
  wchar_t self[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return false;
  FILE* in = _wfopen(self, L"rb");
  if (!in) return false;
  FILE* out = _wfopen(target.c_str(), L"wb");
  bool ok = out != nullptr;
  char buf[65536];
  while (ok) {
    const size_t n = std::fread(buf, 1, sizeof buf, in);
    if (n == 0) break;
    ok = WriteAll(out, buf, n);
  }
  std::fclose(in);
  if (out && std::fclose(out) != 0) ok = false;
  return ok;
}

int Setup(const std::wstring& dir, const std::string& switches, const Behaviour& b) {
  if (b.noiseBytes > 0) {
    std::string line(99, 'x');
    line += '\n';
    for (long left = b.noiseBytes; left > 0; left -= static_cast<long>(line.size())) {
      std::fwrite(line.data(), 1, std::min<size_t>(line.size(), static_cast<size_t>(left)), stdout);
    }
    std::fflush(stdout);
  }

  std::wstring folder = dir;
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  if (!MakeSureDirectoryPathExists(Narrow(folder).c_str())) return 3;
  const DWORD earlier = GetFileAttributesW((folder + L"VexlaRun.dat").c_str());
  const bool first = earlier == INVALID_FILE_ATTRIBUTES;
  if (!CopySelf(folder + L"VexlaRun.exe")) return 4;
  FILE* data = _wfopen((folder + L"VexlaRun.dat").c_str(), L"wb");
  if (!data) return 5;
  const std::string text = "Vexla for iOS sample product\nswitches: " + switches + "\n";
  const bool written = WriteAll(data, text.data(), text.size());
  if (std::fclose(data) != 0 || !written) return 5;

  if (b.createKey) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\mervox\\Vexla for iOS", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS) {
      return 6;
    }
    RegCloseKey(key);
  }
  if (b.hang) {
    // An installer that never finishes: it waits, on a promise nobody keeps, to be terminated.
    std::promise<void> never;
    never.get_future().wait();
  }
  return first && b.firstExitCode != 0 ? b.firstExitCode : b.exitCode;
}

// The switches after the program's name. Inno-style setups split their command line
// themselves: blanks separate, double quotes group and go, backslashes are literal. The
// platform layer hands a program its arguments split that way; Windows hands over the whole
// line, which the C runtime's argv would split by other rules (\" is a quote there, so
// /DIR="C:\dir\" would swallow what follows).
std::vector<std::string> Switches(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  const std::string line = Narrow(GetCommandLineW());
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  if (!words.empty()) words.erase(words.begin());
  return words;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  bool verySilent = false, noStartPrompt = false, noRestart = false;
  std::wstring dir;
  bool haveDir = false;
  std::string switches;
  const std::vector<std::string> args = Switches(argc, argv);
  for (const std::string& arg : args) {
    const char* a = arg.c_str();
    if (!switches.empty()) switches += ' ';
    switches += a;
    if (SameSwitch(a, "/VERYSILENT")) verySilent = true;
    else if (SameSwitch(a, "/SP-")) noStartPrompt = true;
    else if (SameSwitch(a, "/NORESTART")) noRestart = true;
    else if (SameSwitch(a, "/DIR=", 5)) haveDir = true, dir = Widen(a + 5);
    else {
      std::fprintf(stderr, "sample-product: unknown switch %s\n", a);
      return 2;
    }
  }
  if (args.empty()) {
    std::printf("Vexla for iOS (sample product) is running\n");
    return 0;
  }
  if (!verySilent || !noStartPrompt || !noRestart || !haveDir || dir.empty()) {
    std::fprintf(stderr, "usage: sample-product /VERYSILENT /SP- /NORESTART /DIR=<dir>\n");
    return 2;
  }
  return Setup(dir, switches, ReadBehaviour());
}
