/*
 * Connects the native window's resize notice to the form, and unhooks it in the destructor so the
 * window no longer calls into a destroyed form.
 */
#include "graphics/kib_form.h"

namespace kib {

TKibForm::TKibForm(std::unique_ptr<platform::NativeWindow> window, KMediaList& cache)
    : TKibSurface(SurfaceKind::Form, std::move(window), cache) {
  this->window().on_resized = [this] { HandleNativeResize(); };
}

TKibForm::~TKibForm() { window().on_resized = nullptr; }

}  // namespace kib
