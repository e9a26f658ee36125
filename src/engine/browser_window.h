#pragma once
// BrowserWindow: the main window's behaviour without a toolkit. It creates
// the TSKBuilder and the main browser, loads the project, wires the
// browser's and the window's events to the handlers below, and runs the first
// show and the close. The Qt application runs one through RunBrowserWindow
// (or creates one and calls Show); the project check creates one on the fake
// platform and calls FormShow.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "elements/builder.h"
#include "platform/web_view.h"

namespace kib::platform {
class NativeWindow;
class Platform;
}

namespace kib {

class BrowserWindow {
 public:
  // Loads `options.data_dir` + "Config.KIB" (after the user-agent pre-scan
  // of the same file). Load errors propagate: start-up stops with them.
  BrowserWindow(platform::Platform& platform, BuilderOptions options);
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  TSKBuilder& builder() const { return *builder_; }
  platform::WebView& web() const { return *web_; }
  platform::NativeWindow& window() const;

  // Makes the window visible and runs the first show; an error that stops
  // the show is reported like one that escapes an event handler, and the
  // window goes on running.
  void Show();
  // First show: screen-saver switches, sounds, designed size, the normal
  // state, the start pages (address hooks suppressed), nine-slice, maximise.
  // An error ends the show where it arose and propagates to the caller.
  void FormShow();
  // Saves the registry-buffered edits, plays the exit sound to its end and
  // stops registering as a browser; then the window closes (the first one
  // ends the program).
  void FormClose();
  bool closed() const { return closed_; }
  bool shown() const { return shown_; }

  // The main browser's events.
  void WebTitleChange(const std::string& text);
  void WebStatusTextChange(const std::string& text);
  void WebCommandStateChange(int command, bool enabled);
  void WebBeforeNavigate2(const std::string& url, const std::string& target_frame, bool& cancel);
  void WebNewWindow2(platform::NewWindowRequest& request, platform::NewWindowDecision& decision);
  void WebToolBar(bool shown);
  void WebFullScreen(bool on);
  void WebWindowSetLeft(int x);
  void WebWindowSetTop(int y);
  void WebWindowSetWidth(int width);
  void WebWindowSetHeight(int height);
  void WebNavigateComplete2();
  void WebCloseQuery();

  // Windows opened for pages by the new-window policy "Allow".
  const std::vector<std::unique_ptr<BrowserWindow>>& popups() const { return popups_; }

 private:
  void WireWindow();
  void WireWebView();
  void ConnectScriptBridge(platform::WebView& view);
  void OpenStartPages();
  void ShowBackdrop();
  // The sound's file: the name itself when it exists, else below the data
  // directory; nothing for "<NoSound>" or a missing file.
  std::string ResolveSound(const std::string& name) const;

  // Errors that escape a wired event handler are reported and the program
  // goes on; the handlers called directly let them propagate.
  template <typename Handler>
  auto Guarded(Handler handler);
  void ReportHandlerError(const char* message) const;

  platform::Platform& platform_;
  std::string title_;
  std::unique_ptr<TSKBuilder> builder_;
  std::unique_ptr<platform::WebView> web_;
  std::unique_ptr<platform::NativeWindow> backdrop_;
  std::vector<std::uint8_t> backdrop_pixels_;
  std::vector<std::unique_ptr<BrowserWindow>> popups_;
  bool first_ = false;
  bool shown_ = false;
  bool closed_ = false;
};

// The windowed browser: loads the project of `options` into a browser window
// on `platform`, shows it and runs the platform's event loop until the window
// closes; returns the loop's exit code. Load errors propagate (start-up stops
// with their message).
int RunBrowserWindow(platform::Platform& platform, BuilderOptions options);

}  // namespace kib
