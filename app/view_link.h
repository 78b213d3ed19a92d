// The worker's way to its job's view. The job and each of its attempts share it; the job cuts
// it when it goes, after which nothing reaches the view and the attempts stop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/install_view.h"

class ViewLink {
 public:
  // The view is not owned; it must outlive the cut. A null view takes no requests.
  explicit ViewLink(InstallView* view) : m_pView(view) {}

  ViewLink(const ViewLink&) = delete;
  ViewLink& operator=(const ViewLink&) = delete;

  // Lets no later request through; returns once a request being passed on has returned.
  void Cut();
  // True once cut: the job is gone and its attempts are asked to stop.
  bool IsCut() const;
  // Waits up to the given time; returns early, with true, once the link is cut.
  bool WaitForCut(std::chrono::milliseconds wait) const;

  // Passed on to the view while the link holds.
  void ShowProgress(int percent);
  void ShowResultPage(bool finished);
  void AddressesKnown();

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_cutChanged;
  InstallView* m_pView;  // null once cut
  bool m_bCut = false;
};
