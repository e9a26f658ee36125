#pragma once
// HeadlessPlatform: the platform of the project check (`kibrowser --check`,
// kibpack's check before packing), which shows nothing. Everything it creates
// reports its calls to one call log ("window1 SetBounds 0,0 640x480", "web1
// Navigate x"), and it keeps a list of the live objects of each kind, in order
// of creation, so that the check reports the layout and tests find and drive
// them.
//
// The call log costs a formatted string per call, so it is kept only when asked
// for (RecordCalls): the tests that read it turn it on, the project check and
// the benchmarks do not.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "headless/headless_controls.h"
#include "headless/headless_id.h"
#include "headless/headless_services.h"
#include "headless/headless_timer.h"
#include "headless/headless_web_view.h"
#include "headless/headless_window.h"
#include "platform/platform.h"

namespace kib::platform {

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  std::unique_ptr<NativeWindow> CreateWindow() override;
  std::unique_ptr<NativeSurface> CreateSurface(NativeWindow& parent) override;
  std::unique_ptr<LabelControl> CreateLabel(NativeWindow& parent) override;
  std::unique_ptr<EditControl> CreateEdit(NativeWindow& parent, EditKind kind) override;
  std::unique_ptr<WebView> CreateWebView(NativeWindow& parent) override;
  std::unique_ptr<Timer> CreateTimer() override;
  void ConfigureWebEngine(const WebEngineOptions& options) override { web_engine_options_ = options; }
  const WebEngineOptions& web_engine_options() const { return web_engine_options_; }

  Clock& clock() override { return clock_; }
  SoundOutput& sound() override { return sound_; }
  SettingsStore& settings() override { return settings_; }
  Shell& shell() override { return shell_; }
  PictureDecoder& pictures() override { return pictures_; }
  Dialogs& dialogs() override { return dialogs_; }

  Rect ScreenRect() const override { return screen_rect; }
  Point PointerPosition() const override { return pointer_position; }
  // Returns at once (there is no event loop); the count shows that it was asked.
  int Run() override;
  void Quit() override;

  // Test access.
  HeadlessClock& headless_clock() { return clock_; }
  HeadlessSound& headless_sound() { return sound_; }
  HeadlessSettings& headless_settings() { return settings_; }
  HeadlessShell& headless_shell() { return shell_; }
  HeadlessPictureDecoder& headless_pictures() { return pictures_; }
  HeadlessDialogs& headless_dialogs() { return dialogs_; }
  const std::vector<HeadlessWindow*>& windows() const { return windows_; }
  const std::vector<HeadlessSurface*>& surfaces() const { return surfaces_; }
  const std::vector<HeadlessLabel*>& labels() const { return labels_; }
  const std::vector<HeadlessEdit*>& edits() const { return edits_; }
  const std::vector<HeadlessWebView*>& web_views() const { return web_views_; }
  const std::vector<HeadlessTimer*>& timers() const { return timers_; }
  // Starts (or stops) keeping the call log; it is off on a new platform.
  void RecordCalls(bool on = true) { recording_calls_ = on; }
  bool recording_calls() const { return recording_calls_; }
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { std::vector<std::string>().swap(log_); }
  // True when the log holds this exact entry.
  bool Logged(const std::string& entry) const;
  int run_count() const { return run_count_; }
  int quit_count() const { return quit_count_; }

  Rect screen_rect{0, 0, 1600, 1000};
  Point pointer_position;

  // Used by the headless parts themselves.
  void Record(std::string entry) { log_.push_back(std::move(entry)); }
  std::uint32_t NextStackOrder() { return ++stack_counter_; }
  void Forget(HeadlessWindow* item) { Erase(windows_, item); }
  void Forget(HeadlessSurface* item) { Erase(surfaces_, item); }
  void Forget(HeadlessLabel* item) { Erase(labels_, item); }
  void Forget(HeadlessEdit* item) { Erase(edits_, item); }
  void Forget(HeadlessWebView* item) { Erase(web_views_, item); }
  void Forget(HeadlessTimer* item) { Erase(timers_, item); }

 private:
  WebEngineOptions web_engine_options_;
  // Objects mostly go in reverse order of creation: look from the back, so
  // that tearing down a window of thousands of controls stays linear.
  template <typename T>
  static void Erase(std::vector<T*>& list, T* item) {
    const auto found = std::find(list.rbegin(), list.rend(), item);
    if (found != list.rend()) list.erase(std::next(found).base());
  }
  HeadlessId NextId(HeadlessId::Kind kind);

  HeadlessClock clock_;
  HeadlessSound sound_;
  HeadlessSettings settings_;
  HeadlessShell shell_;
  HeadlessPictureDecoder pictures_;
  HeadlessDialogs dialogs_;
  std::vector<HeadlessWindow*> windows_;
  std::vector<HeadlessSurface*> surfaces_;
  std::vector<HeadlessLabel*> labels_;
  std::vector<HeadlessEdit*> edits_;
  std::vector<HeadlessWebView*> web_views_;
  std::vector<HeadlessTimer*> timers_;
  std::vector<std::string> log_;
  bool recording_calls_ = false;
  std::uint32_t stack_counter_ = 0;
  int id_counter_ = 0;
  int run_count_ = 0;
  int quit_count_ = 0;
};

}  // namespace kib::platform
