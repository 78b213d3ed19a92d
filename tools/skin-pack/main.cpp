// skin-pack: draws the skin pictures and packs them with the markup and language files into the
// installer's skin archive.
//
//   skin-pack --skin <skin folder> --out <archive.zip> [--icon <program icon.ico>] [--images
//   <folder>] skin-pack --contact-sheet <sheet.png> [--mockup <pages.png>]
#include "contact_sheet.h"
#include "icon_file.h"
#include "page_mockup.h"
#include "skin_art.h"
#include "skin_manifest.h"
#include "zip_writer.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace skinpack;

namespace {

// Returns false when the file cannot be opened or a read error sets badbit. Reaching end of file
// is not treated as a failure.
bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes through a temporary name so an interrupted build never leaves a half archive behind.
bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  // Errors here are ignored; if the folder is still missing, opening the temporary file fails
  // below.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // The temporary file sits beside the target ("out.zip" becomes "out.zip.tmp"), so the rename
  // stays within one folder.
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The inner block closes the stream before the rename, so every byte is written first.
    if (!out.flush()) return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    // On a failed rename the temporary file is removed. The same error_code is reused, and the
    // function reports failure regardless of the removal's result.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool PicturePng(const std::string& name, int scale, std::vector<std::uint8_t>& png) {
  SurfacePtr surface = SkinArt::Draw(name, scale);
  // Fails when drawing yields no surface or PNG encoding fails.
  return surface && EncodePng(surface.get(), png);
}

// The archive's logo.ico holds the one 256-pixel image; the program icon adds the sizes title
// bars and task bars ask for, each drawn at its own size rather than scaled down.
bool IconBytes(const std::vector<int>& sizes, std::vector<std::uint8_t>& ico) {
  std::vector<IconFile::Image> images;
  for (int size : sizes) {
    SurfacePtr surface = SkinArt::DrawLogo(size);
    // Starts with an empty PNG vector, which EncodePng then fills.
    IconFile::Image image{{}, size};
    // A failure at any one size abandons the whole icon.
    if (!surface || !EncodePng(surface.get(), image.png)) return false;
    images.push_back(std::move(image));
  }
  return IconFile::FromPngs(images, ico);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "skin-pack: %s\n", message.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: skin-pack --skin <folder> --out <archive.zip> [--icon <file.ico>] [--images "
               "<folder>]\n"
               "       skin-pack [--contact-sheet <file.png>] [--mockup <file.png>]\n");
  return 2;
}

int Pack(const fs::path& skinDir, const fs::path& out, const std::string& icon,
         const std::string& imagesDir) {
  ZipWriter zip(2024, 6, 1);
  // Entries are added in manifest order. Each source kind produces its bytes in its own way, and
  // any failure returns exit code 1 through Fail.
  for (const ManifestEntry& entry : SkinManifest::Entries()) {
    std::vector<std::uint8_t> bytes;
    bool ok = true;
    switch (entry.source) {
      case ManifestEntry::Source::Folder:
        ok = zip.AddFolder(entry.name);
        break;
      case ManifestEntry::Source::SkinFile:
        if (!ReadFile(skinDir / entry.name, bytes))
          return Fail("cannot read " + (skinDir / entry.name).string());
        ok = zip.AddFile(entry.name, bytes, entry.method);
        break;
      case ManifestEntry::Source::Picture:
        if (!PicturePng(entry.picture, entry.scale, bytes)) return Fail("cannot draw " + entry.name);
        ok = zip.AddFile(entry.name, bytes, entry.method);
        break;
      case ManifestEntry::Source::Icon:
        if (!IconBytes({256}, bytes)) return Fail("cannot make " + entry.name);
        ok = zip.AddFile(entry.name, bytes, entry.method);
        break;
    }
    if (!ok) return Fail(zip.Error());
    // Also copies the generated pictures and icon into the images folder for inspection. Folders
    // and skin files copied from disk are not written there.
    if (!imagesDir.empty() && entry.source != ManifestEntry::Source::Folder &&
        entry.source != ManifestEntry::Source::SkinFile &&
        !WriteFile(fs::path(imagesDir) / entry.name, bytes))
      return Fail("cannot write " + (fs::path(imagesDir) / entry.name).string());
  }
  // The archive is only written once Finish succeeds, and WriteFile goes through a temporary name.
  if (!zip.Finish()) return Fail(zip.Error());
  if (!WriteFile(out, zip.Bytes())) return Fail("cannot write " + out.string());

  if (!icon.empty()) {
    std::vector<std::uint8_t> ico;
    // The program icon carries five sizes, while the archive's logo.ico holds only the 256-pixel
    // image.
    if (!IconBytes({16, 24, 32, 48, 256}, ico) || !WriteFile(icon, ico)) return Fail("cannot write " + icon);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string skin, out, icon, images, sheet, mockup;
  // Arguments are read as flag and value pairs. A flag without a value or an unknown flag prints
  // usage and exits with 2. A repeated flag keeps its last value.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--skin")
      skin = value;
    else if (arg == "--out")
      out = value;
    else if (arg == "--icon")
      icon = value;
    else if (arg == "--images")
      images = value;
    else if (arg == "--contact-sheet")
      sheet = value;
    else if (arg == "--mockup")
      mockup = value;
    else
      return Usage();
  }

  if (!sheet.empty()) {
    std::string error;
    if (!ContactSheet::Render(sheet, error)) return Fail(error);
  }
  if (!mockup.empty()) {
    std::string error;
    if (!PageMockup::Render(mockup, error)) return Fail(error);
  }
  if (!sheet.empty() || !mockup.empty()) {
    // Labels went through Pango; hand its font caches back so leak checkers see a clean exit.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    // When only review images were requested, the program stops here. Otherwise packing follows.
    if (skin.empty() && out.empty()) return 0;
  }
  // Packing needs both --skin and --out.
  if (skin.empty() || out.empty()) return Usage();
  return Pack(skin, out, icon, images);
}
