// vexla-setup-cli: the install job driven from a console instead of the window.
//
//   vexla-setup-cli [--dir TEXT | --no-dir-field] [--test-limits LIMITS]
//
// Prints "online-url", "offline-url", "progress <n>" when the percentage changes and finally
// "page finished" (exit 0) or "page failed" (exit 1). LIMITS shortens the job's time limits for
// tests ("lowspeed=2,installer=2000"; see ParseJobLimits).
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "app/install_job.h"
#include "app/job_limits.h"
#include "app/text_conversion.h"

namespace {

// The markup's initial text of the install-directory field.
constexpr const wchar_t* kInitialDirText = L"C:\\Program Files (x86)\\mervox\\Vexla for iOS";

// Requests from the worker, carried out on the main thread in the order they were made.
class ConsoleView : public InstallView {
 public:
  ConsoleView(bool hasDirField, std::wstring dirText) : m_hasDirField(hasDirField), m_dirText(std::move(dirText)) {}

  // The transfer reports many times per second, mostly the same value; only a change is worth
  // waking the main thread for.
  void ShowProgress(int percent) override {
    if (percent == m_lastPosted.exchange(percent)) return;
    Post({false, percent, false});
  }
  void ShowResultPage(bool finished) override { Post({true, 0, finished}); }
  bool GetInstallDirText(std::wstring& text) override {
    if (!m_hasDirField) return false;
    text = m_dirText;
    return true;
  }

  // Runs the requests until a result page; returns whether it was the finished page.
  bool RunUntilResultPage() {
    int shown = -1;
    for (;;) {
      Request r;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_posted.wait(lock, [&] { return !m_queue.empty(); });
        r = m_queue.front();
        m_queue.pop_front();
      }
      if (r.isPage) {
        std::printf("page %s\n", r.finished ? "finished" : "failed");
        std::fflush(stdout);
        return r.finished;
      }
      if (r.percent != shown) {
        shown = r.percent;
        std::printf("progress %d\n", r.percent);
        std::fflush(stdout);
      }
    }
  }

 private:
  struct Request {
    bool isPage = false;
    int percent = 0;
    bool finished = false;
  };
  void Post(Request r) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_queue.push_back(r);
    }
    m_posted.notify_one();
  }

  std::atomic<int> m_lastPosted{-1};
  bool m_hasDirField;
  std::wstring m_dirText;
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<Request> m_queue;
};

int Usage() {
  std::fprintf(stderr, "usage: vexla-setup-cli [--dir TEXT | --no-dir-field] [--test-limits LIMITS]\n");
  return 2;
}

std::wstring FromUtf8(const char* text) {
  std::wstring out(std::strlen(text) + 1, L'\0');
  out.resize(Utf8ToWide(text, out.data(), out.size()));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool hasDirField = true;
  std::wstring dirText = kInitialDirText;
  bool dirGiven = false;
  JobLimits limits;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc && hasDirField) {
      dirText = FromUtf8(argv[++i]);
      dirGiven = true;
    } else if (std::strcmp(argv[i], "--no-dir-field") == 0 && !dirGiven) {
      hasDirField = false;
    } else if (std::strcmp(argv[i], "--test-limits") == 0 && i + 1 < argc && ParseJobLimits(argv[i + 1], limits)) {
      ++i;
    } else {
      return Usage();
    }
  }

  ConsoleView view(hasDirField, dirText);
  InstallJob job(&view, limits);
  std::printf("online-url %s\n", WideToUtf8(job.GetOnlineUrl()).c_str());
  std::printf("offline-url %s\n", WideToUtf8(job.GetOfflineUrl()).c_str());
  std::fflush(stdout);

  job.StartInstallThread();
  const bool finished = view.RunUntilResultPage();
  // The worker starts the outcome report around the page request. Every request of a report is
  // bounded, so the wait lets it be sent; the process then ends with no thread of the job left.
  if (!job.WaitForThreads(limits.ReportBoundMs())) {
    std::fprintf(stderr, "vexla-setup-cli: the outcome report did not end within its limits\n");
  }
  return finished ? 0 : 1;
}
