/*
 * Keeps one mutex-guarded queue of menu answers, which TakeMenuAnswer drains front first. When the
 * queue is empty, it parses LATTICE_MENU_ANSWER afresh on every call.
 */
#include "port/backend/menu_answers.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace port::backend {

namespace {

std::mutex g_mu;
std::deque<MenuAnswer>& Queue() {
  // Allocated once and never deleted, so the queue stays usable during static destruction.
  static auto* queue = new std::deque<MenuAnswer>();
  return *queue;
}

bool ParseNumber(const char* text, UINT* value) {
  // A leading digit is required, which rejects signs, spaces and empty text that strtoul would
  // accept. Everything after it must be digits, and the value must fit 32 bits.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  if (*end != '\0' || n > 0xFFFFFFFFul) return false;
  *value = static_cast<UINT>(n);
  return true;
}

}  // namespace

void QueueMenuAnswer(const MenuAnswer& answer) {
  std::lock_guard lock(g_mu);
  Queue().push_back(answer);
}

void ClearMenuAnswers() {
  std::lock_guard lock(g_mu);
  Queue().clear();
}

bool TakeMenuAnswer(MenuAnswer* answer) {
  {
    std::lock_guard lock(g_mu);
    if (!Queue().empty()) {
      *answer = Queue().front();
      Queue().pop_front();
      return true;
    }
  }
  const char* preset = std::getenv("LATTICE_MENU_ANSWER");
  return preset != nullptr && ParseMenuAnswer(preset, answer);
}

bool ParseMenuAnswer(const char* text, MenuAnswer* answer) {
  if (text == nullptr) return false;
  if (std::strcmp(text, "cancel") == 0) {
    *answer = MenuAnswer{MenuAnswer::Kind::kCancel, 0};
    return true;
  }
  for (const auto& [prefix, kind] : {std::pair{"command:", MenuAnswer::Kind::kCommand},
                                     std::pair{"entry:", MenuAnswer::Kind::kEntry}}) {
    const size_t n = std::strlen(prefix);
    UINT value = 0;
    if (std::strncmp(text, prefix, n) == 0 && ParseNumber(text + n, &value)) {
      *answer = MenuAnswer{kind, value};
      return true;
    }
  }
  return false;
}

}  // namespace port::backend
