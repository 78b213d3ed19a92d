#include "port/access/atspi_exporter.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/access/atspi_module.h"
#include "port/kernel/module_path.h"
#include "port/kernel/utf8.h"

namespace port::access {

namespace {

// Beside the program, or in lib/ next to its bin/ (the build tree keeps programs in their own
// folders and the module in lib/).
void* LoadModule() {
  std::string dir = module::ExecutablePath();
  dir.erase(dir.find_last_of('/') + 1);
  for (const std::string& candidate : {dir + kLatticeAtspiModule,
                                       dir + "../lib/" + kLatticeAtspiModule}) {
    if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  return nullptr;
}

}  // namespace

bool AccessibilityBusPresent() {
  const char* off = std::getenv("NO_AT_BRIDGE");
  if (off != nullptr && std::strcmp(off, "1") == 0) return false;
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
  };
  if (set("AT_SPI_BUS_ADDRESS") || set("DBUS_SESSION_BUS_ADDRESS")) return true;
  // A session bus at its well-known place needs no variable.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == 0) return false;
  struct stat st;
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::unique_ptr<Exporter> StartAtspiExporter(const wchar_t* app_name, ActionSink sink) {
  if (!AccessibilityBusPresent()) return nullptr;
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return nullptr;
  // NOTE: never unloaded; the exporter's code and the bridge's threads live in it.
  void* module = LoadModule();
  if (module == nullptr) return nullptr;
  auto start = reinterpret_cast<LatticeAtspiStartFn>(::dlsym(module, kLatticeAtspiStart));
  if (start == nullptr) return nullptr;
  const std::string name = ToUtf8(app_name != nullptr ? app_name : L"");
  return std::unique_ptr<Exporter>(start(name.c_str(), &sink));
}

}  // namespace port::access
