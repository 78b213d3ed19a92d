// Plain and HTML-like text drawing.
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace Lattice {
}  // namespace Lattice
