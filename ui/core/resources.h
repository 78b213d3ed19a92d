// Where skin files come from: loose files under the resource folder, the skin archive (a file or
// a memory block) or module resources, following the process-wide settings of CSkinSettings.
#pragma once

#include <memory>

#include "port/win32.h"
#include "ui/core/string_or_id.h"
#include "ui/core/zip_archive.h"

namespace Lattice {

// Markup files above this size are refused.
constexpr DWORD kMaxMarkupFileSize = 4 * 1024 * 1024;

enum class SkinReadStatus {
  kOk,
  kOpenFileFailed,  // loose file cannot be opened
  kEmpty,           // loose file or archive entry of size 0
  kTooLarge,        // above the caller's limit
  kReadFailed,      // short read of a loose file
  kOpenZipFailed,   // no open archive
  kNotInZip,        // no such entry
  kUnzipFailed,     // the entry cannot be unpacked
};

// Bytes of a file, always followed by one zero byte (so text can be parsed in place).
struct SkinData {
  std::unique_ptr<BYTE[]> bytes;
  DWORD size = 0;
};

// Reads a skin file by its relative name: from the archive when one is configured (backslashes
// become slashes, ASCII case ignored), else from the resource folder. maxSize 0 means no limit.
SkinReadStatus ReadSkinFile(LPCTSTR name, DWORD maxSize, SkinData& out);

// Reads a whole file by its own path (absolute or relative to the current directory).
SkinReadStatus ReadWholeFile(LPCTSTR path, DWORD maxSize, SkinData& out);

// Copies a module resource (by name or id) of the given type; module NULL means the resource
// module. False when it cannot be found, loaded or is empty.
bool ReadModuleResource(HINSTANCE module, STRINGorID name, LPCTSTR type, SkinData& out);

// The lookup of raw skin data (images and the like): with a type, a module resource; without,
// the skin file lookup with no size limit, and finally the name as a file path by itself.
// Returns the byte count (0 when nothing was read); *data receives a new[] block of size + 1
// bytes ending in a zero byte, or null, which FreeSkinData releases.
DWORD LoadSkinData(STRINGorID name, LPCTSTR type, LPBYTE* data, HINSTANCE module = NULL);
void FreeSkinData(LPBYTE& data);

// Archive handles for the skin settings. Passwords are converted to the ANSI code page.
HZIP OpenSkinZip(LPCTSTR path, LPCTSTR password);
HZIP OpenSkinZip(const void* data, size_t size, LPCTSTR password);
void CloseSkinZip(HZIP zip);

}  // namespace Lattice
