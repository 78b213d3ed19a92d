// Owning wrappers for the Cairo objects the tool creates.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace skinpack {

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternRelease {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using ContextPtr = std::unique_ptr<cairo_t, ContextRelease>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternRelease>;

// A transparent 32-bit image and a context drawing on it. Null surface when Cairo refuses the size.
SurfacePtr NewImage(int width, int height);

// Encodes the surface with Cairo's PNG writer (8-bit RGBA for ARGB32 images).
bool EncodePng(cairo_surface_t* surface, std::vector<std::uint8_t>& out);

}  // namespace skinpack
