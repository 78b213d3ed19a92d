/*
 * Captures the X root window to a PNG with ImageMagick's import, then reads it back through cairo
 * into a packed pixel array. At, Compare and SaveCrop all read from that array. m_error keeps the
 * reason the last Take failed and is cleared after a success.
 */
#include "screen_shot.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/child_process.h"

namespace e2e {

bool ScreenShot::Take(const std::string& display, const std::string& png) {
  const testsupport::RunResult r =
      testsupport::Run({"/usr/bin/import", "-display", display, "-window", "root", png}, {}, 15000);
  if (r.exitCode != 0) {
    // Produces, e.g., "import exited 1: <stderr>" or "import timed out: <stderr>".
    m_error = "import " + (r.timedOut ? std::string("timed out") : "exited " + std::to_string(r.exitCode)) + ": " + r.err;
    return false;
  }
  if (!Load(png)) {
    m_error = "unreadable " + png;
    return false;
  }
  m_error.clear();
  return true;
}

bool ScreenShot::Load(const std::string& png) {
  // State is reset first, so after a failed load the picture is empty and At returns black
  // everywhere.
  m_pixels.clear();
  m_width = m_height = 0;
  m_path = png;
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // Cairo requires a flush before reading surface data directly.
    cairo_surface_flush(s);
    m_width = cairo_image_surface_get_width(s);
    m_height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    m_pixels.resize(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y) {
      // Rows lie stride bytes apart, and stride may exceed width times 4, so each row is copied on
      // its own.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      std::copy(row, row + m_width, m_pixels.begin() + static_cast<size_t>(y) * m_width);
    }
  }
  cairo_surface_destroy(s);
  return ok;
}

Rgb ScreenShot::At(int x, int y) const {
  // Points outside the picture are black, which ShadowAround relies on near the screen edges.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {};
  const uint32_t p = m_pixels[static_cast<size_t>(y) * m_width + x];
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

bool ScreenShot::Compare(const ScreenShot& golden, int x, int y, int* maxDiff, double* badShare) const {
  *maxDiff = 0;
  *badShare = 1;
  // The outputs are set to their worst values before this check, so a refusal leaves maxDiff 0 and
  // badShare 1.
  if (golden.m_width == 0 || x < 0 || y < 0 || x + golden.m_width > m_width || y + golden.m_height > m_height) {
    return false;
  }
  long bad = 0;
  for (int gy = 0; gy < golden.m_height; ++gy) {
    for (int gx = 0; gx < golden.m_width; ++gx) {
      const Rgb a = At(x + gx, y + gy), b = golden.At(gx, gy);
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      *maxDiff = std::max(*maxDiff, d);
      // A pixel counts as bad when its largest channel difference exceeds 48. For a 600 x 400
      // golden picture, 4 % means at most 9600 bad pixels.
      if (d > 48) ++bad;
    }
  }
  *badShare = static_cast<double>(bad) / (static_cast<double>(golden.m_width) * golden.m_height);
  return true;
}

bool ScreenShot::SaveCrop(int x, int y, int w, int h, const std::string& png) const {
  // In RGB24 the top byte of each word is unused; parts of the crop outside the picture come out
  // black through At.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int cy = 0; cy < h; ++cy) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(cy) * stride);
    for (int cx = 0; cx < w; ++cx) {
      const Rgb c = At(x + cx, y + cy);
      row[cx] = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
    }
  }
  // Cairo must be told about writes made directly to surface data before it saves them.
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  // Each channel is checked on its own, e.g. (236,245,255) is near (250,250,250) at the default
  // tolerance of 24.
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace e2e
