// The process entry of GUI programs: what Windows' start-up code does before it calls wWinMain.
#include "port/gdi/font_warmup.h"
#include "port/win32.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nShowCmd);

int main() {
  // The program reads no command line; an empty one is what it would get without arguments.
  wchar_t szCommandLine[] = L"";
  const port::gdi::FontWarmup fonts;
  return wWinMain(::GetModuleHandleW(NULL), NULL, szCommandLine, SW_SHOWDEFAULT);
}
