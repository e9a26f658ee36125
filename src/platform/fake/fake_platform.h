#pragma once
// FakePlatform: the recording platform. Everything it creates reports its
// calls to one call log ("window1 SetBounds 0,0 640x480", "web1 Navigate x"),
// and the platform keeps a list of the live objects of each kind, in order of
// creation, so tests can find and drive them. Also the headless platform of
// the project check.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_controls.h"
#include "platform/fake/fake_services.h"
#include "platform/fake/fake_timer.h"
#include "platform/fake/fake_web_view.h"
#include "platform/fake/fake_window.h"
#include "platform/platform.h"

namespace kib::platform {

class FakePlatform : public Platform {
 public:
  FakePlatform();
  ~FakePlatform() override;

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
  FakeClock& fake_clock() { return clock_; }
  FakeSound& fake_sound() { return sound_; }
  FakeSettings& fake_settings() { return settings_; }
  FakeShell& fake_shell() { return shell_; }
  FakePictureDecoder& fake_pictures() { return pictures_; }
  FakeDialogs& fake_dialogs() { return dialogs_; }
  const std::vector<FakeWindow*>& windows() const { return windows_; }
  const std::vector<FakeSurface*>& surfaces() const { return surfaces_; }
  const std::vector<FakeLabel*>& labels() const { return labels_; }
  const std::vector<FakeEdit*>& edits() const { return edits_; }
  const std::vector<FakeWebView*>& web_views() const { return web_views_; }
  const std::vector<FakeTimer*>& timers() const { return timers_; }
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // True when the log holds this exact entry.
  bool Logged(const std::string& entry) const;
  int run_count() const { return run_count_; }
  int quit_count() const { return quit_count_; }

  Rect screen_rect{0, 0, 1600, 1000};
  Point pointer_position;

  // Used by the fakes themselves.
  void Record(std::string entry) { log_.push_back(std::move(entry)); }
  std::uint64_t NextStackOrder() { return ++stack_counter_; }
  void Forget(FakeWindow* item) { Erase(windows_, item); }
  void Forget(FakeSurface* item) { Erase(surfaces_, item); }
  void Forget(FakeLabel* item) { Erase(labels_, item); }
  void Forget(FakeEdit* item) { Erase(edits_, item); }
  void Forget(FakeWebView* item) { Erase(web_views_, item); }
  void Forget(FakeTimer* item) { Erase(timers_, item); }

 private:
  WebEngineOptions web_engine_options_;
  template <typename T>
  static void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }
  std::string NextId(const char* kind);

  FakeClock clock_;
  FakeSound sound_;
  FakeSettings settings_;
  FakeShell shell_;
  FakePictureDecoder pictures_;
  FakeDialogs dialogs_;
  std::vector<FakeWindow*> windows_;
  std::vector<FakeSurface*> surfaces_;
  std::vector<FakeLabel*> labels_;
  std::vector<FakeEdit*> edits_;
  std::vector<FakeWebView*> web_views_;
  std::vector<FakeTimer*> timers_;
  std::vector<std::string> log_;
  std::uint64_t stack_counter_ = 0;
  int id_counter_ = 0;
  int run_count_ = 0;
  int quit_count_ = 0;
};

}  // namespace kib::platform
