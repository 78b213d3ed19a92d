#include "port/gdi/font_warmup.h"

#include <system_error>

#include "port/gdi/font_system.h"

namespace port::gdi {

FontWarmup::FontWarmup() {
  try {
    m_thread = std::thread([] { FontSystem::LoadConfiguration(); });
  } catch (const std::system_error&) {
    // No thread: the first measurement loads the configuration itself.
  }
}

FontWarmup::~FontWarmup() {
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace port::gdi
