#include "app/download_progress.h"

#include <algorithm>

#include "app/view_link.h"

namespace {
// The download's share of the bar; the installer run fills the rest.
constexpr int kDownloadShare = 90;
}  // namespace

int DownloadPercent(double total, double now) {
  if (!(total > 0)) return -1;
  return std::min(kDownloadShare, static_cast<int>(now / (total / kDownloadShare)));
}

bool ProgressMeter::Update(double total, double now) {
  if (m_link.IsCut()) return false;
  if (!m_counting || !(total > 0)) return true;
  const double base = static_cast<double>(m_base);
  // A reply that starts the package over counts from zero again; the bar keeps what it showed.
  m_shown = std::max(m_shown, DownloadPercent(base + total, base + now));
  m_link.ShowProgress(m_shown);
  return true;
}

void ProgressMeter::Complete() {
  if (m_shown < 0 || m_link.IsCut()) return;
  m_shown = kDownloadShare;
  m_link.ShowProgress(m_shown);
}

int DownloadProgress(void* clientp, double dltotal, double dlnow, double, double) {
  auto* meter = static_cast<ProgressMeter*>(clientp);
  if (!meter) return 0;
  return meter->Update(dltotal, dlnow) ? 0 : 1;
}
