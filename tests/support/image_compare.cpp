/*
 * Loads and saves 8-bit RGBA PNGs through stb_image and stb_image_write, and compares pictures
 * pixel by pixel. A pixel counts as different when any of its four channels differs by more than
 * the channel tolerance; CountBeyond counts those, DiffImage paints them, and CompareWithGolden
 * joins both into a verdict that is empty on a match. Only a failed comparison writes files, under
 * the folder the caller gives.
 */
#include "tests/support/image_compare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Static, so a test that also links the framework's own copy of the decoder sees no clash.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace testsupport {

namespace fs = std::filesystem;

// Asking stbi_load for 4 channels expands grey or RGB files to RGBA; the file's own channel count
// is not used. The unique_ptr frees the decoder's buffer on every path.
bool LoadPng(const fs::path& path, Image* image) {
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load(path.string().c_str(), &image->width, &image->height, &channels, 4), &stbi_image_free);
  if (!pixels) return false;
  image->rgba.assign(pixels.get(),
                     pixels.get() + static_cast<size_t>(image->width) * image->height * 4);
  return true;
}

bool SavePng(const fs::path& path, const Image& image) {
  // An empty picture is refused; the stride is width * 4 because rows are packed.
  if (image.width <= 0 || image.height <= 0) return false;
  return stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4) != 0;
}

namespace {

// The largest absolute difference over R, G, B and A at one pixel; alpha counts like a colour
// channel.
int Worst(const Image& a, const Image& b, int x, int y) {
  int worst = 0;
  for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a.at(x, y, c) - b.at(x, y, c)));
  return worst;
}

}  // namespace

// Only the first differing pixel is described and the rest are counted. An explicit rectangle has
// to lie inside both images, since at() does not check bounds.
int CountBeyond(const Image& a, const Image& b, int tolerance, std::string* first, int x0, int y0,
                int x1, int y1) {
  if (x1 < 0) x1 = std::min(a.width, b.width);
  if (y1 < 0) y1 = std::min(a.height, b.height);
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (Worst(a, b, x, y) <= tolerance) continue;
      // count++ == 0 holds only for the first pixel beyond the tolerance.
      if (count++ == 0 && first != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "(%d,%d) got RGBA %02x%02x%02x%02x want %02x%02x%02x%02x",
                      x, y, a.at(x, y, 0), a.at(x, y, 1), a.at(x, y, 2), a.at(x, y, 3),
                      b.at(x, y, 0), b.at(x, y, 1), b.at(x, y, 2), b.at(x, y, 3));
        *first = text;
      }
    }
  }
  return count;
}

Image DiffImage(const Image& got, const Image& want, int channelTolerance) {
  Image diff;
  // Width and height are each the larger one, so 3x2 against 2x2 gives a 3x2 diff whose third
  // column is magenta.
  diff.width = std::max(got.width, want.width);
  diff.height = std::max(got.height, want.height);
  diff.rgba.resize(static_cast<size_t>(diff.width) * diff.height * 4);
  for (int y = 0; y < diff.height; ++y) {
    for (int x = 0; x < diff.width; ++x) {
      unsigned char* p = &diff.rgba[(static_cast<size_t>(y) * diff.width + x) * 4];
      const bool inGot = x < got.width && y < got.height;
      const bool inWant = x < want.width && y < want.height;
      if (!inGot || !inWant) {
        p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
      } else if (Worst(got, want, x, y) > channelTolerance) {
        p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
      } else {
        // Faded, so the red stands out while the picture still shows where it is.
        const int grey = (want.at(x, y, 0) * 3 + want.at(x, y, 1) * 6 + want.at(x, y, 2)) / 10;
        const auto faded = static_cast<unsigned char>(192 + grey / 4);
        p[0] = p[1] = p[2] = faded, p[3] = 255;
      }
    }
  }
  return diff;
}

std::string CompareWithGolden(const Image& got, const Image& want, Tolerance tolerance,
                              const fs::path& keep, const std::string& name) {
  std::string verdict;
  // A size mismatch skips counting and goes straight to writing the pictures.
  if (got.width != want.width || got.height != want.height) {
    verdict = "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
              std::to_string(want.width) + "x" + std::to_string(want.height);
  } else {
    std::string first;
    const int beyond = CountBeyond(got, want, tolerance.channel, &first);
    // Truncates: a share of 0.1 over 4x3 = 12 pixels allows 1, and a share of 0 allows none.
    const int allowed = static_cast<int>(tolerance.share * got.width * got.height);
    if (beyond <= allowed) return {};
    verdict = std::to_string(beyond) + " pixels differ by more than " +
              std::to_string(tolerance.channel) + " (allowed " + std::to_string(allowed) +
              "); first at " + first;
  }
  std::error_code ec;
  // Errors land in ec and are ignored here; a folder that could not be made shows up as a failed
  // SavePng.
  fs::create_directories((keep / name).parent_path(), ec);  // a name may hold a subfolder
  const fs::path actual = keep / (name + ".png");
  const fs::path diff = keep / (name + ".diff.png");
  // Short-circuits, so no diff is written when saving the actual picture fails.
  const bool kept = SavePng(actual, got) && SavePng(diff, DiffImage(got, want, tolerance.channel));
  return verdict + (kept ? "; actual " + actual.string() + ", diff " + diff.string()
                         : "; could not write the pictures under " + keep.string());
}

// Built on LATTICE_BINARY_DIR, which has to be defined when this file is compiled.
fs::path TestOutputDir(const std::string& group) {
  return fs::path(LATTICE_BINARY_DIR) / "test-output" / group;
}

}  // namespace testsupport
