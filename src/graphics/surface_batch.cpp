#include "graphics/surface_batch.h"

#include <cstddef>
#include <exception>
#include <vector>

#include "base/thread_own.h"
#include "graphics/kib_surface.h"

namespace kib {

namespace {

struct BatchState {
  int depth = 0;
  std::vector<TKibSurface*> waiting;
};

BatchState& State() { return ThreadOwn<BatchState>(); }

}  // namespace

SurfaceBatch::SurfaceBatch() : uncaught_(std::uncaught_exceptions()) { ++State().depth; }

SurfaceBatch::~SurfaceBatch() {
  BatchState& state = State();
  if (--state.depth > 0) return;
  const bool unwinding = std::uncaught_exceptions() > uncaught_;
  // By index: settling may enlist more (or forget one) on the same list.
  for (std::size_t i = 0; i < state.waiting.size(); ++i) {
    TKibSurface* surface = state.waiting[i];
    if (surface == nullptr) continue;
    state.waiting[i] = nullptr;
    surface->LeaveBatch();
    // Leaving by an exception, each surface settles when it next paints.
    if (unwinding) continue;
    try {
      surface->Settle();
    } catch (...) {
      // It tries again when it paints.
    }
  }
  state.waiting.clear();
}

bool SurfaceBatch::IsOpen() { return State().depth > 0; }

void SurfaceBatch::Enlist(TKibSurface& surface) { State().waiting.push_back(&surface); }

void SurfaceBatch::Forget(const TKibSurface& surface) {
  std::vector<TKibSurface*>& waiting = State().waiting;
  for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
    if (*it == &surface) {
      *it = nullptr;
      return;
    }
  }
}

}  // namespace kib
