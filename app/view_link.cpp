#include "app/view_link.h"

void ViewLink::Cut() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pView = nullptr;
    m_bCut = true;
  }
  m_cutChanged.notify_all();
}

bool ViewLink::WaitForCut(std::chrono::milliseconds wait) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_cutChanged.wait_for(lock, wait, [&] { return m_bCut; });
}

bool ViewLink::IsCut() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bCut;
}

// The lock is held while the view takes the request, so Cut cannot return in the middle of one.
void ViewLink::ShowProgress(int percent) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pView) m_pView->ShowProgress(percent);
}

void ViewLink::ShowResultPage(bool finished) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pView) m_pView->ShowResultPage(finished);
}

void ViewLink::AddressesKnown() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pView) m_pView->AddressesKnown();
}
