// A screenshot of the whole X screen, taken with ImageMagick's import into a PNG that stays as a
// test artefact, and the questions the tests ask of it: the colour at a point, and whether a
// rectangle matches a golden picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class ScreenShot {
 public:
  // Saves the screen of `display` to `png` and loads it; false when either fails.
  bool Take(const std::string& display, const std::string& png);
  // Loads a PNG written earlier (a golden picture).
  bool Load(const std::string& png);

  int width() const { return m_width; }
  int height() const { return m_height; }
  const std::string& path() const { return m_path; }
  // Why the last Take failed (import's exit and message, or an unreadable picture); empty after
  // one that succeeded.
  const std::string& error() const { return m_error; }
  // Black outside the picture.
  Rgb At(int x, int y) const;

  // The largest per-channel difference and the share of pixels differing by more than 48 in
  // some channel, between the rectangle at (x, y) and the whole of `golden`; false when the
  // rectangle leaves the picture. On a mismatch the caller writes Crop() next to the artefacts.
  bool Compare(const ScreenShot& golden, int x, int y, int* maxDiff, double* badShare) const;
  bool SaveCrop(int x, int y, int w, int h, const std::string& png) const;

 private:
  std::vector<uint32_t> m_pixels;  // 0x00RRGGBB
  int m_width = 0;
  int m_height = 0;
  std::string m_path;
  std::string m_error;
};

// Close enough for flat skin areas: every channel within `tolerance`.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 24);

}  // namespace e2e
