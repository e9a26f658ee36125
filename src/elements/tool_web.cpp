#include "elements/tool_web.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/integer.h"
#include "base/local_address.h"
#include "base/text.h"
#include "elements/behaviour.h"
#include "elements/builder.h"
#include "elements/hooks.h"
#include "elements/page_privilege.h"
#include "elements/main_web.h"
#include "elements/view_events.h"
#include "elements/web_support.h"
#include "graphics/z_orderer.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "project/project_lines.h"

namespace kib {
namespace {

// One axis of the placement on the main window: anchored on both sides the
// view grows with the window; on the far side only it moves with it; on
// neither its position scales with the window against the design size
// (rounded, halves to even). A design size of 0 keeps the position.
void PlaceAxis(bool near_side, bool far_side, int position, int size, int growth, int design,
               int window, int& placed_position, int& placed_size) {
  placed_position = position;
  placed_size = size;
  if (near_side && far_side) {
    placed_size = size + growth;
  } else if (far_side) {
    placed_position = position + growth;
  } else if (!near_side && design != 0) {
    placed_position = static_cast<int>(
        std::nearbyint(static_cast<double>(position) / design * window));
  }
}

}  // namespace

TBToolWeb::TBToolWeb(TSKBuilder& owner)
    : TBControl(owner) {}

TBHooks& TBToolWeb::hooks() const {
  if (hooks_ == nullptr) hooks_ = &owner().Create<TBHooks>();
  return *hooks_;
}

platform::Timer& TBToolWeb::reload_timer() const {
  if (!reload_timer_) {
    reload_timer_ = owner().platform().CreateTimer();
    auto* web = const_cast<TBToolWeb*>(this);
    reload_timer_->on_timeout = [web] { web->ReloadTimerTick(); };
  }
  return *reload_timer_;
}

TBToolWeb::~TBToolWeb() {
  if (reload_timer_) reload_timer_->Stop();
}

void TBToolWeb::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  LoadWebBlock(*this, [this]() -> TBHooks& { return hooks(); }, lines, index, mode);
}

const KeyTable<TBToolWeb>& TBToolWeb::Keys() {
  static const KeyTable<TBToolWeb> table{{
      {{"Name", ValueKind::Text, KeyRule::FirstLoad},
       [](TBToolWeb& e, const std::string& value) {
         e.set_name(value);
         e.owner().RegisterElement(value, e);
       }},
      {{"Parent", ValueKind::Element, KeyRule::FirstLoad},
       [](TBToolWeb& e, const std::string& value) { e.SetParent(value); }},
      {{"Top", ValueKind::Integer}, [](TBToolWeb& e, const std::string& value) { e.top_ = StrToInt(value); }},
      {{"Left", ValueKind::Integer}, [](TBToolWeb& e, const std::string& value) { e.left_ = StrToInt(value); }},
      {{"Width", ValueKind::Integer}, [](TBToolWeb& e, const std::string& value) { e.width_ = StrToInt(value); }},
      {{"Height", ValueKind::Integer}, [](TBToolWeb& e, const std::string& value) { e.height_ = StrToInt(value); }},
      {{"Reload", ValueKind::Integer},
       [](TBToolWeb& e, const std::string& value) {
         const int seconds = StrToInt(value);
         if (seconds > 0) {
           // Intervals past the timer's range (about 24 days) wait as long as it can.
           const long long ms = static_cast<long long>(seconds) * 1000;
           e.reload_timer().Start(static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max())));
         } else if (e.reload_timer_) {
           e.reload_timer_->Stop();
         }
       }},
      {{"Startpage", ValueKind::Text}, [](TBToolWeb& e, const std::string& value) { e.start_page_ = value; }},
      {{"ZOrder", ValueKind::Integer},
       [](TBToolWeb& e, const std::string& value) {
         e.z_order_ = StrToInt(value);
         TBToolWeb* web = &e;
         e.owner().zorder().AddControl(
             [web] {
               if (web->browser_) web->browser_->BringToFront();
             },
             e.z_order_);
       }},
      {{"Forward", ValueKind::Flag}, [](TBToolWeb& e, const std::string& value) { e.forward_ = value == "1"; }},
      {{"Alignment", ValueKind::Words},
       [](TBToolWeb& e, const std::string& value) { e.anchors_ = AnchorsFromWords(value); }},
      {{"Visible", ValueKind::Flag},
       [](TBToolWeb& e, const std::string& value) {
         e.visible_ = value == "1";
         if (e.browser_) e.browser_->SetVisible(e.visible_);
       }},
      {{"ScrollBars", ValueKind::Flag},
       [](TBToolWeb& e, const std::string& value) {
         e.scroll_bars_ = value == "1";
         if (e.browser_) e.browser_->SetScrollBars(e.scroll_bars_);
       }},
  }};
  return table;
}

void TBToolWeb::ApplyProperty(std::string_view line, LoadMode mode) { Keys().Apply(*this, line, mode); }

void TBToolWeb::SetParent(const std::string& name) {
  parent_name_ = name;
  // Our web views live on windows only: a parent that resolves to the main
  // window or to a panel's window holds the view; any other name leaves the
  // view without a browser, which is what an unresolvable parent means.
  platform::NativeWindow* window = FindParentWindow(owner(), name);
  if (window == nullptr || window == parent_window_) return;
  parent_window_ = window;
  browser_ = owner().platform().CreateWebView(*window);
  browser_->SetVisible(visible_);
  browser_->SetScrollBars(scroll_bars_);
  WireBrowser();
}

void TBToolWeb::WireBrowser() {
  platform::WebView& web = *browser_;
  web.on_before_navigate = [this](const std::string& url, const std::string& frame, bool& cancel) {
    WebBeforeNavigate2(url, frame, cancel);
  };
  web.on_title_change = [this](const std::string& text) { WebTitleChange(text); };
  web.on_status_text_change = [this](const std::string& text) { WebStatusTextChange(text); };
  web.on_command_state_change = [this](int command, bool enabled) {
    WebCommandStateChange(command, enabled);
  };
  web.on_navigate_complete = [] {};
  web.on_new_window = [this](const platform::NewWindowRequest&,
                             platform::NewWindowDecision& decision) { WebNewWindow2(decision); };
  // WebNewWindow2 refuses every window: a page that tests window.open for a
  // blocked pop-up must see one.
  web.SetOpensNoWindows(true);
  // The script bridge (window.external) is connected by the browser window
  // once the project is loaded, as for the main view.
}

bool TBToolWeb::parent_is_main_window() const {
  return parent_window_ != nullptr && parent_window_ == MainWindowOf(owner());
}

std::optional<std::string> TBToolWeb::PlaceholderProperty(const std::string& property) const {
  if (property == "url") return browser_ ? browser_->LocationUrl() : std::string();
  return std::nullopt;
}

void TBToolWeb::Navigate(const std::string& address) {
  // Project paths are written the Windows way ("<_currentdir_>\a.htm").
  if (browser_) NavigateView(*browser_, ResolveLocalAddress(owner().data_dir(), address), owner());
}

std::string TBToolWeb::GetStartPage() { return ExpandPlaceholders(start_page_); }

void TBToolWeb::UpdateLayout() {
  if (!browser_) return;
  if (!parent_is_main_window()) {
    Place(design_bounds());
    return;
  }
  const Size growth = SkinGrowth(owner());
  const Size window = MainWindowSize(owner());
  const Size design = DesignSize(owner());
  Rect placed;
  PlaceAxis(anchors_.left, anchors_.right, left_, width_, growth.width, design.width,
            window.width, placed.left, placed.width);
  PlaceAxis(anchors_.top, anchors_.bottom, top_, height_, growth.height, design.height,
            window.height, placed.top, placed.height);
  Place(placed);
}

void TBToolWeb::Place(const Rect& designed) {
  // On a control (the main view, another tool web, ...) Left and Top count
  // from it.
  seat_ = Point{designed.left, designed.top};
  const Point origin = owner().ParentControlOrigin(parent_name_);
  const Rect bounds{designed.left + origin.x, designed.top + origin.y, designed.width,
                    designed.height};
  browser_->SetBounds(bounds);
  const Rect parent = parent_window_->bounds();
  anchor_rule_ = AnchorRule(anchors_, bounds, Size{parent.width, parent.height});
  laid_out_ = true;
}

void TBToolWeb::FollowParent(Size parent) {
  if (browser_ && laid_out_) browser_->SetBounds(anchor_rule_.Follow(parent));
}

void TBToolWeb::Seat(Point origin) {
  if (!browser_ || !laid_out_ || parent_window_ == nullptr) return;
  const Rect current = browser_->bounds();
  const Rect seated{origin.x + seat_.x, origin.y + seat_.y, current.width, current.height};
  if (seated == current) return;
  browser_->SetBounds(seated);
  const Rect parent = parent_window_->bounds();
  anchor_rule_ = AnchorRule(anchors_, seated, Size{parent.width, parent.height});
}

bool TBToolWeb::RunCommand(std::string_view command,
                           const std::function<std::string()>& parameter) {
  using platform::DocumentCommand;
  platform::WebView* web = browser_.get();
  auto document = [web](DocumentCommand which) {
    if (web != nullptr && web->HasDocument()) web->ExecDocumentCommand(which);
  };
  if (command == "Back") {
    if (web) web->GoBack();
  } else if (command == "Cancel") {
    if (web) web->Stop();
  } else if (command == "Exec JavaScript") {
    Navigate("javascript:" + parameter());
  } else if (command == "Forward") {
    if (web) web->GoForward();
  } else if (command == "Homepage") {
    // Home is the page this view starts with; without one, the engine's.
    const std::string start = GetStartPage();
    if (Trim(start).empty()) {
      if (web) web->GoHome();
    } else {
      Navigate(start);
    }
  } else if (command == "Navigate Local") {
    Navigate(LocalAddress(owner(), parameter()));
  } else if (command == "Navigate to Target") {
    Navigate(parameter());
  } else if (command == "Open") {
    // As for the main view: the user's files and printers are not a web page's.
    RequireProjectPrivilege("Open");
    if (auto file = ChooseFileToOpen(owner())) Navigate(*file);
  } else if (command == "Print") {
    RequireProjectPrivilege("Print");
    document(DocumentCommand::Print);
  } else if (command == "Refresh") {
    if (web) web->Refresh();
  } else if (command == "Save as") {
    RequireProjectPrivilege("Save as");
    document(DocumentCommand::SaveAs);
  } else {
    return false;
  }
  return true;
}

void TBToolWeb::WebBeforeNavigate2(const std::string& address, const std::string& target_frame,
                                   bool& cancel) {
  // The hooks run with the privilege of what caused the navigation, and a
  // navigation its cause may not make never loads.
  ScopedPrivilege privilege(PageEventPrivilege(*browser_, owner().data_dir()));
  if (target_frame.empty()) browser_->set_asked_by_web(CurrentPrivilege() != PagePrivilege::Project);
  if (target_frame.empty() && !GateNavigation(address, owner())) {
    cancel = true;
    return;
  }
  hooks().RunUrlHooks(address, cancel);
  if (!target_frame.empty() || cancel) return;
  if (forward_ && !initial_navigation_) {
    owner().main_web().Navigate(address);
    cancel = true;
  }
  initial_navigation_ = false;
  if (cancel) return;
  UpdateAddressBoxes(owner(), browser_.get(), address);
}

void TBToolWeb::WebTitleChange(const std::string& text) {
  ScopedPrivilege privilege(PageEventPrivilege(*browser_, owner().data_dir()));
  HandleTitleChange(owner(), hooks(), last_title_, text);
}

void TBToolWeb::WebStatusTextChange(const std::string& text) {
  ScopedPrivilege privilege(PageEventPrivilege(*browser_, owner().data_dir()));
  HandleStatusTextChange(owner(), hooks(), last_status_text_, text);
}

void TBToolWeb::WebCommandStateChange(int command, bool enabled) {
  UpdateHistoryButtons(owner(), name(), command, enabled);
}

void TBToolWeb::WebNewWindow2(platform::NewWindowDecision& decision) {
  decision = platform::NewWindowDecision::Cancel;
}

void TBToolWeb::ReloadTimerTick() {
  if (browser_) browser_->Refresh();
}

}  // namespace kib
