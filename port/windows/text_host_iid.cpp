// The one definition the Windows build takes from here: the SDK's textserv.h declares the text
// host's interface id, but no import library defines it (Riched20.dll exports it only as data),
// and the rich edit's host answers QueryInterface with it.
#include "port/win32.h"

extern "C" const IID IID_ITextHost = {0xc5bdd8d0, 0xd26e, 0x11ce,
                                      {0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
