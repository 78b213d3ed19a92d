/*
 * Opens the build's skin archive once, on first use, and keeps it for the whole process. It also
 * serves entry bytes and source-tree files, and decodes PNG bytes into straight RGBA pixels with
 * stb_image.
 */
#include "skin_fixture.h"

#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Stays empty unless the single open attempt fails.
std::string g_openError;

}  // namespace

ZipView* SkinFixture::Archive() {
  // The lambda runs only on the first call, so a failed open is never retried and every later call
  // returns null.
  static std::unique_ptr<ZipView> archive = [] {
    auto view = std::make_unique<ZipView>();
    if (!view->Open(SKIN_ARCHIVE_PATH)) {
      g_openError = view->Error();
      view.reset();
    }
    return view;
  }();
  return archive.get();
}

const std::string& SkinFixture::OpenError() { return g_openError; }

std::vector<std::uint8_t> SkinFixture::Entry(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  ZipView* zip = Archive();
  const ZipEntryInfo* entry = zip ? zip->Find(name) : nullptr;
  // Read can fail after filling `bytes`, so it is cleared and every failure looks the same: empty.
  if (!entry || !zip->Read(*entry, bytes)) bytes.clear();
  return bytes;
}

std::vector<std::uint8_t> SkinFixture::SourceFile(const std::string& relative) {
  // A missing file reads as an empty vector, the same as an empty file.
  std::ifstream in(std::string(LATTICE_SOURCE_DIR) + "/skin/" + relative, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

bool SkinFixture::DecodePng(const std::vector<std::uint8_t>& png, DecodedImage& out) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data =
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<std::size_t>(w) * h);
  // Copies w*h*4 bytes in order, which lands as r, g, b, a because Rgba8 holds four single-byte
  // members.
  std::copy(data, data + out.pixels.size() * 4, reinterpret_cast<std::uint8_t*>(out.pixels.data()));
  stbi_image_free(data);
  return true;
}
