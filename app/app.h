// CApp: the installer's application object. It brings the main window up (Chinese texts first;
// the entry point then switches to the system's language) and tears everything down after the
// message loop.
#pragma once

#include "ui/host/application.h"

class CApp : public Lattice::CUIApplication {
 public:
  bool InitInstance(HINSTANCE hInstance) override;
  int ExitInstance() override;
};
