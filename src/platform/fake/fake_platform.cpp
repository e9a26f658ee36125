/*
 * Each factory call builds a fake with a fresh id, keeps a non-owning pointer to it in the list of
 * its kind, logs "<id> Create" (timers excepted) and hands ownership to the caller. Window and
 * surface fakes call Forget from their destructors, so the lists follow their lifetimes. Run and
 * Quit only count calls, seen through run_count, quit_count and the "Quit" log entry.
 */
#include "platform/fake/fake_platform.h"

namespace kib::platform {

FakePlatform::FakePlatform() = default;

FakePlatform::~FakePlatform() = default;

// One counter serves every kind, so numbers rise across kinds: a window made first and then a
// surface get "window1" and "surface2".
std::string FakePlatform::NextId(const char* kind) {
  return std::string(kind) + std::to_string(++id_counter_);
}

std::unique_ptr<NativeWindow> FakePlatform::CreateWindow() {
  auto window = std::make_unique<FakeWindow>(*this, NextId("window"));
  // The returned unique_ptr owns the window; this list only points at it until the window's
  // destructor calls Forget.
  windows_.push_back(window.get());
  Record(window->id() + " Create");
  return window;
}

std::unique_ptr<NativeSurface> FakePlatform::CreateSurface(NativeWindow& parent) {
  auto surface = std::make_unique<FakeSurface>(*this, NextId("surface"), parent);
  surfaces_.push_back(surface.get());
  Record(surface->id() + " Create");
  return surface;
}

std::unique_ptr<LabelControl> FakePlatform::CreateLabel(NativeWindow& parent) {
  auto label = std::make_unique<FakeLabel>(*this, NextId("label"), parent);
  labels_.push_back(label.get());
  Record(label->id() + " Create");
  return label;
}

std::unique_ptr<EditControl> FakePlatform::CreateEdit(NativeWindow& parent, EditKind kind) {
  auto edit = std::make_unique<FakeEdit>(*this, NextId("edit"), parent, kind);
  edits_.push_back(edit.get());
  Record(edit->id() + " Create");
  return edit;
}

std::unique_ptr<WebView> FakePlatform::CreateWebView(NativeWindow& parent) {
  auto view = std::make_unique<FakeWebView>(*this, NextId("web"), parent);
  web_views_.push_back(view.get());
  Record(view->id() + " Create");
  return view;
}

std::unique_ptr<Timer> FakePlatform::CreateTimer() {
  // Timers get the platform's fake clock and, unlike the other kinds, log no Create entry.
  auto timer = std::make_unique<FakeTimer>(*this, NextId("timer"), clock_);
  timers_.push_back(timer.get());
  return timer;
}

bool FakePlatform::Logged(const std::string& entry) const {
  // Exact equality only: a prefix or part of an entry does not match.
  return std::find(log_.begin(), log_.end(), entry) != log_.end();
}

int FakePlatform::Run() {
  // There is no event loop, so this returns 0 at once.
  ++run_count_;
  return 0;
}

void FakePlatform::Quit() {
  ++quit_count_;
  Record("Quit");
}

}  // namespace kib::platform
