// The entries of the skin archive in the order they are stored, each with its compression method
// and where its bytes come from.
#pragma once

#include "zip_writer.h"

#include <string>
#include <vector>

namespace skinpack {

struct ManifestEntry {
  enum class Source { Folder, SkinFile, Picture, Icon };

  std::string name;  // archive path, forward slashes; folders end in "/"
  ZipWriter::Method method;
  Source source;
  std::string picture;  // SkinArt picture name for Picture and Icon entries
  int scale = 100;      // percent the picture is drawn at
};

class SkinManifest {
 public:
  // The contract entries, then every picture again at each variant scale (SkinArt::VariantScales)
  // under its variant name, scale by scale, in the contract's order and with the same method.
  static const std::vector<ManifestEntry>& Entries();
};

}  // namespace skinpack
