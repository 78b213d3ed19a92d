# Cross build for 32-bit Windows with Debian's mingw-w64 (i686), posix thread model so that
# std::thread and std::mutex work. The compilers are named directly; the machine's alternatives
# stay as they are.
#
# VEXLA_WINDOWS_SYSROOT (cache or environment) names the folder where scripts/build-windows put
# the third-party libraries built for Windows (libcurl, jsoncpp, pugixml, GoogleTest); the
# toolchain's own folder provides zlib and the Windows SDK.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(mingw_triple i686-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_AR ${mingw_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triple}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT VEXLA_WINDOWS_SYSROOT AND DEFINED ENV{VEXLA_WINDOWS_SYSROOT})
  set(VEXLA_WINDOWS_SYSROOT $ENV{VEXLA_WINDOWS_SYSROOT})
endif()
set(VEXLA_WINDOWS_SYSROOT "${VEXLA_WINDOWS_SYSROOT}" CACHE PATH
    "Folder of the third-party libraries built for Windows")
# Try-compile projects see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXLA_WINDOWS_SYSROOT)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
if(VEXLA_WINDOWS_SYSROOT)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VEXLA_WINDOWS_SYSROOT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries first, so the program needs no DLL beside the system's.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)
# pkg-config looks only at the libraries built for Windows, never at the machine's.
if(VEXLA_WINDOWS_SYSROOT)
  set(ENV{PKG_CONFIG_LIBDIR} "${VEXLA_WINDOWS_SYSROOT}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
