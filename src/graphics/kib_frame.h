#pragma once
// TKibFrame: a skinned child surface inside a window. A changed picture
// repaints at once; its picture is always the skin stretched to its size.
//
// Usage: `TKibFrame frame(platform.CreateSurface(parent_window), cache);`

#include <memory>

#include "graphics/kib_surface.h"

namespace kib {

class TKibFrame : public TKibSurface {
 public:
  TKibFrame(std::unique_ptr<platform::NativeSurface> native, KMediaList& cache)
      : TKibSurface(SurfaceKind::Frame, std::move(native), cache) {}
};

}  // namespace kib
