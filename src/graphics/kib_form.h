#pragma once
// TKibForm: a skinned top-level window (the main window, every panel's
// window). A changed picture shows at the window's next invalidation; a size
// change that the window system makes (the user dragging a border) is taken
// from the native window's on_resized.
//
// Usage: `TKibForm form(platform.CreateWindow(), cache);` then set the skin
// through `form.graphic()`, `form.SetShapeMode(...)` and `form.SetBounds(...)`.

#include <memory>

#include "graphics/kib_surface.h"
#include "platform/window.h"

namespace kib {

class TKibForm : public TKibSurface {
 public:
  TKibForm(std::unique_ptr<platform::NativeWindow> window, KMediaList& cache);
  ~TKibForm() override;

  // The native window (this surface's native side).
  platform::NativeWindow& window() { return static_cast<platform::NativeWindow&>(native()); }
};

}  // namespace kib
