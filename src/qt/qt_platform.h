#pragma once
// The real platform: windows, controls and web views on Qt, sound on Qt
// Multimedia, settings in an INI file, the desktop's shell. Only the windowed
// browser uses it; nothing else needs a display.

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

class QApplication;

namespace kib::qt {

class QtClock;
class QtSoundOutput;
class QtSettingsStore;
class QtShell;
class QtDialogs;

struct QtPlatformOptions {
  bool verbose = false;
  // Names the settings file and the web profile: the browser's own storage
  // name (BrowserStorageName); empty: the running executable's file name.
  std::string storage_name;
  // A published browser's values kept under its executable's name by
  // earlier versions are taken over from there.
  bool take_over_legacy_settings = false;
  // Names the settings file; empty: the running executable's file name.
  std::string executable_name;
  // Keeps cookies and cache between runs (off for tests).
  bool persistent_profile = true;
  // Offers the engine's right-click menu in pages (a project may still turn it off).
  bool page_menu = true;
  // The project's directory: its pages read files only below it.
  std::string data_dir;
  // The font families the first window's text uses, found on another thread
  // while the window is built (the fonts are then prepared there).
  std::function<std::vector<std::string>()> first_font_families;
};

// Sets what the web engine reads from the environment: its sandbox can't
// run for root, so only then it is switched off; without a GPU the engine
// draws in software. Says so when verbose. Call it before the program starts
// a thread: adding a variable while another thread reads the environment
// can crash that thread. `software`: pages will be composited in software,
// so the toolkit needs no OpenGL on X11 (UseGpuAfterAll takes that back).
void SetWebEngineEnvironment(bool verbose, bool software);

// The project asks for the GPU after SetWebEngineEnvironment was told
// software: the toolkit's OpenGL as by default again.
void UseGpuAfterAll();

// SetWebEngineEnvironment, and what the application object must know before
// it exists (whether the engine shares the toolkit's graphics context).
void PrepareWebEngineEnvironment(bool verbose);

class QtPlatform final : public platform::Platform {
 public:
  // Creates the application object (after PrepareWebEngineEnvironment) unless
  // one exists already. `argc` must outlive the platform.
  QtPlatform(int& argc, char** argv, QtPlatformOptions options);
  ~QtPlatform() override;

  std::unique_ptr<platform::NativeWindow> CreateWindow() override;
  std::unique_ptr<platform::NativeSurface> CreateSurface(platform::NativeWindow& parent) override;
  std::unique_ptr<platform::LabelControl> CreateLabel(platform::NativeWindow& parent) override;
  std::unique_ptr<platform::EditControl> CreateEdit(platform::NativeWindow& parent,
                                                    platform::EditKind kind) override;
  std::unique_ptr<platform::WebView> CreateWebView(platform::NativeWindow& parent) override;
  std::unique_ptr<platform::Timer> CreateTimer() override;
  void ConfigureWebEngine(const platform::WebEngineOptions& options) override;

  platform::Clock& clock() override;
  platform::SoundOutput& sound() override;
  platform::SettingsStore& settings() override;
  platform::Shell& shell() override;
  platform::PictureDecoder& pictures() override;
  platform::Dialogs& dialogs() override;

  Rect ScreenRect() const override;
  Point PointerPosition() const override;
  // Runs the event loop until Quit; returns at once when Quit came first.
  int Run() override;
  void Quit() override;

 private:
  std::unique_ptr<QApplication> app_;  // when this platform made it
  std::thread font_database_;          // fills the toolkit's font list, with app_
  std::unique_ptr<QtClock> clock_;
  std::unique_ptr<QtSoundOutput> sound_;
  std::unique_ptr<QtSettingsStore> settings_;
  std::unique_ptr<QtShell> shell_;
  std::unique_ptr<platform::PictureDecoder> pictures_;
  std::unique_ptr<QtDialogs> dialogs_;
  bool quit_requested_ = false;
  bool page_menu_ = true;
};

}  // namespace kib::qt
