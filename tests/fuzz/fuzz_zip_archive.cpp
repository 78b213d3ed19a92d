// Feeds arbitrary bytes to the zip reader as an archive in memory: opening, listing, finding and
// unpacking must never read outside the block or admit sizes the block cannot back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/core/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so the address sanitizer sees any read past the end.
  std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
  if (size != 0) memcpy(block.get(), data, size);
  for (const char* password : {static_cast<const char*>(nullptr), "pw"}) {
    auto zip = Lattice::CZipArchive::Open(block.get(), size, password);
    if (!zip) return 0;
    const int count = zip->GetEntryCount();
    for (int i = 0; i < count && i < 64; ++i) {
      const std::string name = zip->GetEntryName(i);
      size_t entrySize = 0;
      const int found = zip->FindEntry(name.c_str(), &entrySize);
      if (found < 0) continue;
      // Deflate expands at most 1032 times; anything larger must have been refused.
      if (entrySize > size * uint64_t(1032) + 1024) __builtin_trap();
      std::vector<uint8_t> out(entrySize);
      zip->ReadEntry(found, out.data(), out.size());
      uint8_t small[7];
      zip->ReadEntry(found, small, sizeof(small));
    }
  }
  return 0;
}
