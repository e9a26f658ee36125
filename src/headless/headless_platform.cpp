/*
 * Creates headless windows, surfaces, labels, edits, web views and timers. Each one gets an id
 * from a single counter and is added to a per-kind list of live objects, which it leaves through
 * Forget when destroyed. While recording is on, a "Create" line goes into the call log.
 */
#include "headless/headless_platform.h"

namespace kib::platform {

HeadlessPlatform::HeadlessPlatform() = default;

HeadlessPlatform::~HeadlessPlatform() = default;

// The counter is shared by every kind and incremented first, so ids start at 1. Creating a window
// and then a label gives window1 and label2.
HeadlessId HeadlessPlatform::NextId(HeadlessId::Kind kind) {
  return HeadlessId(kind, static_cast<std::uint32_t>(++id_counter_));
}

std::unique_ptr<NativeWindow> HeadlessPlatform::CreateWindow() {
  auto window = std::make_unique<HeadlessWindow>(*this, NextId(HeadlessId::Kind::Window));
  windows_.push_back(window.get());
  if (recording_calls_) Record(window->id() + " Create");
  return window;
}

std::unique_ptr<NativeSurface> HeadlessPlatform::CreateSurface(NativeWindow& parent) {
  auto surface = std::make_unique<HeadlessSurface>(*this, NextId(HeadlessId::Kind::Surface), parent);
  surfaces_.push_back(surface.get());
  if (recording_calls_) Record(surface->id() + " Create");
  return surface;
}

std::unique_ptr<LabelControl> HeadlessPlatform::CreateLabel(NativeWindow& parent) {
  auto label = std::make_unique<HeadlessLabel>(*this, NextId(HeadlessId::Kind::Label), parent);
  labels_.push_back(label.get());
  if (recording_calls_) Record(label->id() + " Create");
  return label;
}

std::unique_ptr<EditControl> HeadlessPlatform::CreateEdit(NativeWindow& parent, EditKind kind) {
  auto edit = std::make_unique<HeadlessEdit>(*this, NextId(HeadlessId::Kind::Edit), parent, kind);
  edits_.push_back(edit.get());
  if (recording_calls_) Record(edit->id() + " Create");
  return edit;
}

std::unique_ptr<WebView> HeadlessPlatform::CreateWebView(NativeWindow& parent) {
  auto view = std::make_unique<HeadlessWebView>(*this, NextId(HeadlessId::Kind::Web), parent);
  web_views_.push_back(view.get());
  if (recording_calls_) Record(view->id() + " Create");
  return view;
}

// A timer gets its id as text and the platform's clock, and no Create entry is logged for it.
std::unique_ptr<Timer> HeadlessPlatform::CreateTimer() {
  auto timer = std::make_unique<HeadlessTimer>(*this, NextId(HeadlessId::Kind::Timer).str(), clock_);
  timers_.push_back(timer.get());
  return timer;
}

// A linear search that needs an exact, whole-entry match.
bool HeadlessPlatform::Logged(const std::string& entry) const {
  return std::find(log_.begin(), log_.end(), entry) != log_.end();
}

int HeadlessPlatform::Run() {
  ++run_count_;
  return 0;
}

void HeadlessPlatform::Quit() {
  ++quit_count_;
  if (recording_calls_) Record("Quit");
}

}  // namespace kib::platform
