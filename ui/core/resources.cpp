/*
 * Reads skin bytes into SkinData blocks that end in one extra zero byte, from loose files, the
 * skin archive or module resources. ReadSkinFile uses the archive when CSkinSettings names one and
 * otherwise the resource folder. ReadFromZip takes the kept-open archive, or through ZipForLookup
 * opens one just for that call. LoadSkinData chains the lookups and hands the block to the caller
 * as a raw new[] pointer for FreeSkinData. OpenSkinZip reads or wraps the archive bytes and
 * converts the password first.
 */
#include "ui/core/resources.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "ui/core/dui_string.h"
#include "ui/core/skin_settings.h"

namespace Lattice {

namespace {

// Closes a file on every path.
struct FileCloser {
  // unique_ptr does not call its deleter for a null pointer, so fclose only ever sees an open
  // file.
  void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Converts wide text to a code page; empty on failure.
std::string ToCodePage(LPCTSTR text, UINT codePage, int capacity) {
  // Null or empty text gives the empty string, which callers treat like a failed conversion.
  if (text == nullptr || *text == 0) return std::string();
  std::vector<char> buf(capacity, 0);
  // With -1 the terminating zero is converted too, so text needing more than capacity bytes, zero
  // included, fails and yields 0.
  const int n = ::WideCharToMultiByte(codePage, 0, text, -1, buf.data(), capacity, NULL, NULL);
  if (n <= 0) return std::string();
  return std::string(buf.data());
}

bool Allocate(SkinData& out, DWORD size) {
  // The extra byte holds the terminating zero; with nothrow new an allocation failure becomes a
  // false return.
  out.bytes.reset(new (std::nothrow) BYTE[size + size_t(1)]);
  if (!out.bytes) return false;
  out.bytes[size] = 0;
  out.size = size;
  return true;
}

// The open skin archive for one lookup: the cached one, or one opened for this call alone.
class ZipForLookup {
 public:
  // A kept-open handle is borrowed from the settings and may be null if opening failed there;
  // otherwise the archive file is opened now and m_owned closes it when the lookup ends.
  ZipForLookup() {
    if (CSkinSettings::IsCachedResourceZip()) {
      m_zip = static_cast<HZIP>(CSkinSettings::GetResourceZipHandle());
    } else {
      const CDuiString path =
          CSkinSettings::GetResourcePath() + CSkinSettings::GetResourceZip();
      m_owned.reset(OpenSkinZip(path, CSkinSettings::GetResourceZipPwd()));
      m_zip = m_owned.get();
    }
  }
  HZIP get() const { return m_zip; }

 private:
  std::unique_ptr<CZipArchive> m_owned;
  HZIP m_zip = nullptr;
};

SkinReadStatus ReadFromZip(LPCTSTR name, DWORD maxSize, SkinData& out) {
  ZipForLookup zip;
  if (zip.get() == nullptr) return SkinReadStatus::kOpenZipFailed;
  CDuiString entryName(name);
  // Archive entry names use forward slashes, so "skin\main.xml" is looked up as "skin/main.xml".
  entryName.Replace(L"\\", L"/");
  // Names longer than 259 bytes in UTF-8 do not convert and are not found.
  const std::string utf8 = ToCodePage(entryName, CP_UTF8, MAX_PATH);
  size_t size = 0;
  const int index = utf8.empty() ? -1 : zip.get()->FindEntry(utf8.c_str(), &size);
  if (index < 0) return SkinReadStatus::kNotInZip;
  if (size == 0) return SkinReadStatus::kEmpty;
  // For example, maxSize kMaxMarkupFileSize and a 5 MB entry give kTooLarge; with maxSize 0 only
  // the DWORD bound applies.
  if ((maxSize != 0 && size > maxSize) || size >= 0xFFFFFFFFu) return SkinReadStatus::kTooLarge;
  if (!Allocate(out, static_cast<DWORD>(size))) return SkinReadStatus::kUnzipFailed;
  if (!zip.get()->ReadEntry(index, out.bytes.get(), size)) {
    // A failed unpack resets out, so the caller never sees a half-filled block.
    out = SkinData();
    return SkinReadStatus::kUnzipFailed;
  }
  return SkinReadStatus::kOk;
}

}  // namespace

SkinReadStatus ReadWholeFile(LPCTSTR path, DWORD maxSize, SkinData& out) {
  // Clearing out first means every failure leaves it empty with size 0.
  out = SkinData();
  if (path == nullptr) return SkinReadStatus::kOpenFileFailed;
  FilePtr file(_wfopen(path, L"rb"));
  if (!file) return SkinReadStatus::kOpenFileFailed;
  if (fseek(file.get(), 0, SEEK_END) != 0) return SkinReadStatus::kReadFailed;
  const long length = ftell(file.get());
  // A directory or device reports no usable size.
  if (length < 0 || static_cast<unsigned long>(length) >= 0xFFFFFFFFul) {
    return SkinReadStatus::kReadFailed;
  }
  const DWORD size = static_cast<DWORD>(length);
  if (size == 0) return SkinReadStatus::kEmpty;
  if (maxSize != 0 && size > maxSize) return SkinReadStatus::kTooLarge;
  // The read must start from the beginning again after the size was found at the end.
  if (fseek(file.get(), 0, SEEK_SET) != 0 || !Allocate(out, size)) {
    return SkinReadStatus::kReadFailed;
  }
  if (fread(out.bytes.get(), 1, size, file.get()) != size) {
    out = SkinData();
    return SkinReadStatus::kReadFailed;
  }
  return SkinReadStatus::kOk;
}

SkinReadStatus ReadSkinFile(LPCTSTR name, DWORD maxSize, SkinData& out) {
  out = SkinData();
  if (name == nullptr) return SkinReadStatus::kOpenFileFailed;
  // With no archive name, the name is appended to the resource folder, which ends in a backslash
  // when set.
  if (CSkinSettings::GetResourceZip().IsEmpty()) {
    return ReadWholeFile(CSkinSettings::GetResourcePath() + name, maxSize, out);
  }
  return ReadFromZip(name, maxSize, out);
}

bool ReadModuleResource(HINSTANCE module, STRINGorID name, LPCTSTR type, SkinData& out) {
  out = SkinData();
  if (module == NULL) module = CSkinSettings::GetResourceDll();
  HRSRC hResource = ::FindResourceW(module, name.m_lpstr, type);
  if (hResource == NULL) return false;
  HGLOBAL hGlobal = ::LoadResource(module, hResource);
  if (hGlobal == NULL) return false;
  const DWORD size = ::SizeofResource(module, hResource);
  // An empty resource is never locked, so size 0 ends with false; the locked bytes are copied so
  // the result outlives FreeResource.
  const void* bytes = size != 0 ? ::LockResource(hGlobal) : nullptr;
  const bool ok = bytes != nullptr && Allocate(out, size);
  if (ok) memcpy(out.bytes.get(), bytes, size);
  ::FreeResource(hGlobal);
  return ok;
}

DWORD LoadSkinData(STRINGorID name, LPCTSTR type, LPBYTE* data, HINSTANCE module) {
  if (data == nullptr) return 0;
  *data = nullptr;
  SkinData found;
  // With a type, only the module resource is tried first; an id name never reaches either file
  // lookup.
  if (type != nullptr) {
    ReadModuleResource(module, name, type, found);
  } else if (!name.IsId() && name.m_lpstr != nullptr) {
    ReadSkinFile(name.m_lpstr, 0, found);
  }
  // Every reader leaves size 0 on failure, so this fallback runs after any failed string lookup, a
  // failed module resource included.
  if (found.size == 0 && !name.IsId() && name.m_lpstr != nullptr) {
    ReadWholeFile(name.m_lpstr, 0, found);
  }
  if (found.size == 0) return 0;
  *data = found.bytes.release();
  return found.size;
}

void FreeSkinData(LPBYTE& data) {
  delete[] data;
  data = nullptr;
}

HZIP OpenSkinZip(LPCTSTR path, LPCTSTR password) {
  SkinData file;
  if (ReadWholeFile(path, 0, file) != SkinReadStatus::kOk) return nullptr;
  // The archive takes the vector, and the read block is freed at once, so only the archive's copy
  // outlives this call.
  std::vector<uint8_t> bytes(file.bytes.get(), file.bytes.get() + file.size);
  file = SkinData();
  // A password needing more than 1024 bytes, zero included, fails to convert and opens with an
  // empty password.
  const std::string pwd = ToCodePage(password, CP_ACP, 1024);
  return CZipArchive::Open(std::move(bytes), pwd.c_str()).release();
}

HZIP OpenSkinZip(const void* data, size_t size, LPCTSTR password) {
  const std::string pwd = ToCodePage(password, CP_ACP, 1024);
  return CZipArchive::Open(data, size, pwd.c_str()).release();
}

void CloseSkinZip(HZIP zip) { delete zip; }

}  // namespace Lattice
