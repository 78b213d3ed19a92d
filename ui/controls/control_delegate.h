// Delegate lists of a control: callbacks that take one untyped argument and may stop the chain.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Lattice {

class CEventSource {
 public:
  using Callback = std::function<bool(void*)>;

  void operator+=(Callback fn) {
    if (fn) m_aDelegates.push_back(std::move(fn));
  }
  bool IsEmpty() const { return m_aDelegates.empty(); }
  void Clear() { m_aDelegates.clear(); }

  // Runs the callbacks in the order they were added; the first that answers false stops the run
  // and makes it false. An empty list answers true.
  bool operator()(void* param) const {
    // A copy: a callback may add to this list while it runs.
    const std::vector<Callback> calls = m_aDelegates;
    for (const Callback& fn : calls) {
      if (!fn(param)) return false;
    }
    return true;
  }

 private:
  std::vector<Callback> m_aDelegates;
};

}  // namespace Lattice
