# What the Windows build needs besides the third-party libraries: the system's import libraries
# (the platform layer of the Linux build is the real Windows here) and a static runtime.

# The system DLLs the program and the tests call. Items start with -l: they are not targets.
add_library(win32_sdk INTERFACE)
target_link_libraries(win32_sdk INTERFACE
  -lgdiplus -lmsimg32 -lgdi32 -luser32 -lcomctl32 -lshell32 -lole32 -loleaut32 -luuid -limagehlp -limm32
  -ladvapi32 -lkernel32)
# The API as of Windows 7 (IsWindowsVersionOrGreater, per-monitor DPI looked up at run time).
target_compile_definitions(win32_sdk INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)

# libstdc++, libgcc and winpthread linked in: the program ships no DLL of its own.
add_link_options(-static -static-libgcc -static-libstdc++)
