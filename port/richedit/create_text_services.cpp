// The services' entry point and its place in the library table: LoadLibraryW("Riched20.dll") or
// ("Msftedit.dll") and GetProcAddress(h, "CreateTextServices") find it. The library links this
// file through its C name (see port/CMakeLists.txt), so the registration below always runs before
// main.
#include <new>

#include "port/richedit/text_services.h"

extern "C" HRESULT STDMETHODCALLTYPE CreateTextServices(IUnknown* punkOuter,
                                                        ITextHost* pITextHost, IUnknown** ppUnk) {
  if (ppUnk == nullptr) return E_INVALIDARG;
  *ppUnk = nullptr;
  if (punkOuter != nullptr) return static_cast<HRESULT>(0x80040110L);  // CLASS_E_NOAGGREGATION
  if (pITextHost == nullptr) return E_INVALIDARG;
  auto* services = new (std::nothrow) port::richedit::TextServices(pITextHost);
  if (services == nullptr) return E_OUTOFMEMORY;
  *ppUnk = services;  // the one reference the caller releases
  return S_OK;
}

namespace {

const bool kRegistered = [] {
  for (const wchar_t* library : {L"riched20.dll", L"msftedit.dll"}) {
    port::RegisterLibraryProc(library, "CreateTextServices", port::AsFarProc(&CreateTextServices));
    // Windows exports the interface id as data; callers read it through the returned address.
    port::RegisterLibraryProc(library, "IID_ITextServices",
                              reinterpret_cast<FARPROC>(const_cast<IID*>(&IID_ITextServices)));
  }
  return true;
}();

}  // namespace
