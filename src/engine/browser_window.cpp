#include "engine/browser_window.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include "base/project_path.h"
#include "base/text.h"
#include "elements/edit.h"
#include "elements/hooks.h"
#include "elements/page_privilege.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "graphics/kib_form.h"
#include "graphics/surface_batch.h"
#include "graphics/z_orderer.h"
#include "elements/tool_web.h"
#include "elements/view_events.h"
#include "engine/script_bridge.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sound_output.h"
#include "platform/window.h"
#include "project/project_file.h"

namespace kib {
namespace {

constexpr std::string_view kNoSound = "<NoSound>";

std::string ApplicationTitle(const std::string& executable_name) {
  return std::filesystem::path(executable_name).stem().string();
}

}  // namespace

BrowserWindow::BrowserWindow(platform::Platform& platform, BuilderOptions options)
    : platform_(platform) {
  const std::string project = options.data_dir + "Config.KIB";
  title_ = ApplicationTitle(options.executable_name);
  builder_ = std::make_unique<TSKBuilder>(platform, std::move(options));
  // The pre-scan is the first read of the project file: the web engine's
  // options go to the platform before the first view exists, the user agent
  // to the first window's browser before any page loads.
  std::optional<ProjectPreScan> scan;
  if (FirstMainWindow() == nullptr) {
    scan = PreScanProject(project);
    platform.ConfigureWebEngine(
        platform::WebEngineOptions{!scan->private_browsing, scan->page_menu});
  }
  web_ = platform.CreateWebView(builder_->window());
  if (scan) {
    first_ = true;
    if (scan->user_agent) web_->SetUserAgent(*scan->user_agent);
    SetFirstMainWindow(builder_.get());
  }
  window().SetTitle(title_);
  builder_->main_web().set_browser(web_.get());
  WireWebView();
  try {
    builder_->LoadProject(project);
  } catch (...) {
    // No destructor runs for a window that was never made: the first
    // window's place must not keep pointing at it (a later window, as --watch
    // makes after a failed load, would answer page scripts from freed memory).
    if (first_ && FirstMainWindow() == builder_.get()) SetFirstMainWindow(nullptr);
    throw;
  }
  if (builder_->main_dialog().always_on_top()) window().SetStayOnTop(true);
  for (const auto& [name, element] : builder_->elements().entries()) {
    if (auto* tool_web = dynamic_cast<TBToolWeb*>(element); tool_web && tool_web->browser()) {
      ConnectScriptBridge(*tool_web->browser());
    }
  }
  WireWindow();
}

BrowserWindow::~BrowserWindow() {
  popups_.clear();
  if (first_ && FirstMainWindow() == builder_.get()) SetFirstMainWindow(nullptr);
}

platform::NativeWindow& BrowserWindow::window() const { return builder_->window(); }

void BrowserWindow::ReportHandlerError(const char* message) const {
  // As the application's default error report: the message, and the
  // program goes on.
  std::cerr << "kibrowser: " << message << '\n';
  platform_.dialogs().ShowError(title_, message);
}

template <typename Handler>
auto BrowserWindow::Guarded(Handler handler) {
  return [this, handler](auto&&... args) {
    try {
      handler(std::forward<decltype(args)>(args)...);
    } catch (const std::exception& error) {
      ReportHandlerError(error.what());
    }
  };
}

void BrowserWindow::WireWindow() {
  platform::NativeWindow& native = window();
  // Moves and size changes are followed up by the builder itself (anchored
  // controls, relative and menu panels).
  native.window_events().on_close_requested = Guarded([this] { FormClose(); });
  native.window_events().on_address_key =
      Guarded([this] { FocusFirstAddressBox(*builder_, &window()); });
}

void BrowserWindow::WireWebView() {
  platform::WebView& web = *web_;
  web.on_before_navigate =
      Guarded([this](const std::string& url, const std::string& frame, bool& cancel) {
        WebBeforeNavigate2(url, frame, cancel);
      });
  web.on_new_window = Guarded(
      [this](platform::NewWindowRequest& request, platform::NewWindowDecision& decision) {
        WebNewWindow2(request, decision);
      });
  web.on_title_change = Guarded([this](const std::string& text) { WebTitleChange(text); });
  web.on_status_text_change =
      Guarded([this](const std::string& text) { WebStatusTextChange(text); });
  web.on_command_state_change =
      Guarded([this](int command, bool enabled) { WebCommandStateChange(command, enabled); });
  web.on_navigate_complete = Guarded([this] { WebNavigateComplete2(); });
  web.on_document_complete = Guarded([this] { WebNavigateComplete2(); });
  platform::WindowRequests& requests = web.window_requests();
  requests.on_tool_bar = Guarded([this](bool shown) { WebToolBar(shown); });
  requests.on_full_screen = Guarded([this](bool on) { WebFullScreen(on); });
  requests.on_window_set_left = Guarded([this](int x) { WebWindowSetLeft(x); });
  requests.on_window_set_top = Guarded([this](int y) { WebWindowSetTop(y); });
  requests.on_window_set_width = Guarded([this](int width) { WebWindowSetWidth(width); });
  requests.on_window_set_height = Guarded([this](int height) { WebWindowSetHeight(height); });
  requests.on_close_query = Guarded([this] { WebCloseQuery(); });
  ConnectScriptBridge(web);
}

void BrowserWindow::ConnectScriptBridge(platform::WebView& view) {
  // Every call acts on the first main window of the process, whichever
  // window's page makes it.
  TSKBuilder* own = builder_.get();
  view.on_external_command = [own](const std::string& value,
                                    const std::vector<std::string>& pages) {
    TSKBuilder* first = FirstMainWindow();
    SK2Command(first != nullptr ? *first : *own, value, pages);
  };
  view.on_external_get_value = [own](const std::string& origin, const std::string&) {
    TSKBuilder* first = FirstMainWindow();
    return SK2GetValue(first != nullptr ? *first : *own, origin);
  };
}

std::string BrowserWindow::ResolveSound(const std::string& name) const {
  if (name == kNoSound || name.empty()) return {};
  if (platform_.shell().FileExists(name)) return name;
  if (auto found = ResolveProjectPath(builder_->data_dir(), name)) return found->string();
  return {};
}

void BrowserWindow::ShowBackdrop() {
  if (backdrop_ && backdrop_->visible()) return;
  if (!backdrop_) backdrop_ = platform_.CreateWindow();
  const Rect screen = platform_.ScreenRect();
  backdrop_->SetBounds(screen);
  backdrop_->SetWindowState(platform::WindowState::Maximized);
  backdrop_->SetEnabled(false);
  // The backdrop shows nothing but the main dialog's background colour
  // (red in the lowest byte), as opaque B, G, R, A pixels.
  const std::uint32_t color = builder_->main_dialog().bg_color();
  const int width = std::max(screen.width, 1);
  const int height = std::max(screen.height, 1);
  backdrop_pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < backdrop_pixels_.size(); i += 4) {
    backdrop_pixels_[i] = static_cast<std::uint8_t>(color >> 16);
    backdrop_pixels_[i + 1] = static_cast<std::uint8_t>(color >> 8);
    backdrop_pixels_[i + 2] = static_cast<std::uint8_t>(color);
    backdrop_pixels_[i + 3] = 255;
  }
  backdrop_->Present({backdrop_pixels_.data(), width, height, width * 4});
  backdrop_->SetVisible(true);
  window().BringToFront();
}

void BrowserWindow::Show() {
  window().SetVisible(true);
  try {
    FormShow();
  } catch (const std::exception& error) {
    ReportHandlerError(error.what());
  }
}

void BrowserWindow::FormShow() {
  shown_ = true;
  // The designed size, the start state and the nine-slice skin each change
  // the main window's picture: it is composed once, for all of them.
  const SurfaceBatch surfaces;
  TSKBuilder& builder = *builder_;
  TBMainDialog& dialog = builder.main_dialog();
  const std::vector<std::string>& arguments = builder.options().arguments;

  if (builder.IsScreenSaver()) {
    if (!arguments.empty() &&
        (arguments[0].starts_with("/p") || arguments[0].starts_with("/c"))) {
      platform_.Quit();
      return;
    }
    ShowBackdrop();
  }
  builder.zorder().Restack();

  const std::string start_sound = ResolveSound(dialog.start_sound());
  if (!start_sound.empty()) platform_.sound().Play(start_sound, platform::PlayMode::Async);

  Rect bounds = window().bounds();
  bounds.width = dialog.width();
  bounds.height = dialog.height();
  builder.SetWindowBounds(bounds);
  // "Screencenter" centres the window at its designed size, as the project
  // check reports it.
  dialog.ApplyPlacementPolicy();

  builder.SetState(dialog.normal_state());
  OpenStartPages();
  builder.form().graphic().SetNineSlice(true);
  if (dialog.position() == "Maximized") {
    window().SetWindowState(platform::WindowState::Maximized);
  }
}

void BrowserWindow::OpenStartPages() {
  TSKBuilder& builder = *builder_;
  // While the flag is set no address hook runs; it is cleared however the
  // requests end.
  builder.set_start_navigation(true);
  struct ClearFlag {
    TSKBuilder& builder;
    ~ClearFlag() { builder.set_start_navigation(false); }
  } clear{builder};

  const std::vector<std::string>& arguments = builder.options().arguments;
  if (!arguments.empty() && !builder.IsScreenSaver()) {
    try {
      builder.main_web().Navigate(arguments[0]);
    } catch (const std::exception&) {
      // A command-line address that fails to open leaves the window as it is.
    }
  } else {
    const std::string start_page = builder.main_web().GetStartPage();
    if (!Trim(start_page).empty()) {
      builder.main_web().Navigate(start_page);
    } else {
      web_->GoHome();
    }
  }
  // Indexes, not iterators: a start page's hooks can't add elements, but the
  // list must stay walkable whatever a navigation does.
  const auto& entries = builder.elements().entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto* tool_web = dynamic_cast<TBToolWeb*>(entries[i].second);
    if (tool_web == nullptr) continue;
    const std::string start_page = tool_web->GetStartPage();
    if (Trim(start_page).empty()) continue;
    tool_web->set_initial_navigation(true);
    tool_web->Navigate(start_page);
  }
}

void BrowserWindow::FormClose() {
  if (closed_) return;
  TSKBuilder& builder = *builder_;
  for (const auto& [name, element] : builder.elements().entries()) {
    if (auto* edit = dynamic_cast<TBEdit*>(element); edit && edit->style() == "Registry Buffered") {
      edit->SaveEditText();
    }
  }
  const std::string exit_sound = ResolveSound(builder.main_dialog().exit_sound());
  if (!exit_sound.empty()) platform_.sound().Play(exit_sound, platform::PlayMode::Sync);
  web_->SetRegisterAsBrowser(false);
  closed_ = true;
  // Closing the first window ends the program; a window opened for a page
  // is only hidden.
  if (first_) {
    platform_.Quit();
  } else {
    window().SetVisible(false);
  }
}

void BrowserWindow::WebTitleChange(const std::string& text) {
  ScopedPrivilege privilege(PageEventPrivilege(*web_, builder_->data_dir()));
  TBMainWeb& main_web = builder_->main_web();
  HandleTitleChange(*builder_, main_web.hooks(), main_web.last_title(), text);
}

void BrowserWindow::WebStatusTextChange(const std::string& text) {
  ScopedPrivilege privilege(PageEventPrivilege(*web_, builder_->data_dir()));
  TBMainWeb& main_web = builder_->main_web();
  HandleStatusTextChange(*builder_, main_web.hooks(), main_web.last_status_text(), text);
}

void BrowserWindow::WebCommandStateChange(int command, bool enabled) {
  UpdateHistoryButtons(*builder_, "Main Web", command, enabled);
}

void BrowserWindow::WebBeforeNavigate2(const std::string& url, const std::string& target_frame,
                                       bool& cancel) {
  // The hooks run with the privilege of what caused the navigation, and a
  // navigation its cause may not make never loads.
  ScopedPrivilege privilege(PageEventPrivilege(*web_, builder_->data_dir()));
  if (target_frame.empty()) web_->set_asked_by_web(CurrentPrivilege() != PagePrivilege::Project);
  if (target_frame.empty() && !GateNavigation(url, *builder_)) {
    cancel = true;
    return;
  }
  builder_->main_web().hooks().RunUrlHooks(url, cancel);
  if (target_frame.empty() && !cancel) UpdateAddressBoxes(*builder_, web_.get(), url);
}

void BrowserWindow::WebNewWindow2(platform::NewWindowRequest& request,
                                  platform::NewWindowDecision& decision) {
  const std::string& policy = builder_->main_web().new_window();
  if (policy == "Cancel") {
    decision = platform::NewWindowDecision::Cancel;
  } else if (policy == "Same Window") {
    // This window stands in for the new one: it hears the tool bar wish, and
    // its view takes the page through the one gate, with the privilege of
    // the page that asked, fixed now rather than once the view has moved on.
    decision = platform::NewWindowDecision::Cancel;
    ScopedPrivilege privilege(PageEventPrivilege(*web_, builder_->data_dir()));
    if (!GateNavigation(request.url, *builder_)) return;
    WebToolBar(!request.pop_up);
    builder_->main_web().Navigate(request.url);
  } else if (policy == "Allow") {
    // A second main window of the same project (it loads the project again
    // and shows itself); its main view takes the page.
    BuilderOptions options = builder_->options();
    options.arguments.clear();
    auto popup = std::make_unique<BrowserWindow>(platform_, std::move(options));
    popup->web().SetRegisterAsBrowser(true);
    BrowserWindow& shown = *popup;
    popups_.push_back(std::move(popup));
    shown.Show();
    request.target = &shown.web();
    decision = platform::NewWindowDecision::Allow;
  }
  // "New Process" and every other value: the engine's own handling.
}

void BrowserWindow::WebToolBar(bool shown) {
  const TBMainDialog& dialog = builder_->main_dialog();
  builder_->ChangeState(shown ? dialog.normal_state() : dialog.popped_state());
}

void BrowserWindow::WebFullScreen(bool on) {
  window().SetWindowState(on ? platform::WindowState::Maximized : platform::WindowState::Normal);
}

void BrowserWindow::WebWindowSetLeft(int x) {
  Rect bounds = window().bounds();
  bounds.left = x;
  builder_->SetWindowBounds(bounds);
}

void BrowserWindow::WebWindowSetTop(int y) {
  Rect bounds = window().bounds();
  bounds.top = y;
  builder_->SetWindowBounds(bounds);
}

void BrowserWindow::WebWindowSetWidth(int width) {
  // The page area gets the requested width: the window keeps its margin
  // around the web area.
  Rect bounds = window().bounds();
  bounds.width = width + (bounds.width - web_->bounds().width);
  builder_->SetWindowBounds(bounds);
}

void BrowserWindow::WebWindowSetHeight(int height) {
  Rect bounds = window().bounds();
  bounds.height = height + (bounds.height - web_->bounds().height);
  builder_->SetWindowBounds(bounds);
}

void BrowserWindow::WebNavigateComplete2() { builder_->main_web().UpdateLayout(); }

void BrowserWindow::WebCloseQuery() { FormClose(); }

int RunBrowserWindow(platform::Platform& platform, BuilderOptions options) {
  BrowserWindow window(platform, std::move(options));
  window.Show();
  return platform.Run();
}

}  // namespace kib
