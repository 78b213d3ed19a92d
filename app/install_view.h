// What the install job needs from its window.
#pragma once

#include <string>

class InstallView {
 public:
  virtual ~InstallView() = default;

  // Requests from the worker thread. The implementation carries them out on its own thread, in
  // the order in which they were made, and returns without waiting for that thread: the job's
  // destruction on the view's thread may be waiting for the request to return.
  virtual void ShowProgress(int percent) = 0;
  virtual void ShowResultPage(bool finished) = 0;

  // Called on the view's thread: false when there is no install-directory field, else true and
  // the field's text.
  virtual bool GetInstallDirText(std::wstring& text) = 0;

  // Called on the view's thread as an attempt starts: the bar alone goes back to 0.
  virtual void ResetProgressBar() {}

  // A request from the address query's thread, under the same rules as the worker's: the package
  // addresses are now final, so reading them no longer waits.
  virtual void AddressesKnown() {}
};
