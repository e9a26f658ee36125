#include "elements/tool_web.h"

#include <cmath>
#include <utility>

#include "base/integer.h"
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
    : TBControl(owner),
      reload_timer_(owner.platform().CreateTimer()),
      hooks_(&owner.Create<TBHooks>()) {
  reload_timer_->on_timeout = [this] { ReloadTimerTick(); };
}

TBToolWeb::~TBToolWeb() {
  if (reload_timer_) reload_timer_->Stop();
}

void TBToolWeb::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  LoadWebBlock(*this, *hooks_, lines, index, mode);
}

void TBToolWeb::ApplyProperty(const std::string& line, LoadMode mode) {
  const std::string key = KeyOf(line);
  const std::string value = ValueOf(line);
  if (key == "Name" && mode == LoadMode::Project) {
    set_name(value);
    owner().RegisterElement(value, *this);
  }
  if (key == "Parent" && mode == LoadMode::Project) SetParent(value);
  if (key == "Top") top_ = StrToInt(value);
  if (key == "Left") left_ = StrToInt(value);
  if (key == "Width") width_ = StrToInt(value);
  if (key == "Height") height_ = StrToInt(value);
  if (key == "Reload") {
    const int seconds = StrToInt(value);
    if (seconds > 0) {
      reload_timer_->Start(seconds * 1000);
    } else {
      reload_timer_->Stop();
    }
  }
  if (key == "Startpage") start_page_ = value;
  if (key == "ZOrder") {
    z_order_ = StrToInt(value);
    owner().zorder().AddControl(
        [this] {
          if (browser_) browser_->BringToFront();
        },
        z_order_);
  }
  if (key == "Forward") forward_ = value == "1";
  if (key == "Alignment") anchors_ = AnchorsFromWords(value);
  if (key == "Visible") {
    visible_ = value == "1";
    if (browser_) browser_->SetVisible(visible_);
  }
  if (key == "ScrollBars") {
    scroll_bars_ = value == "1";
    if (browser_) browser_->SetScrollBars(scroll_bars_);
  }
}

void TBToolWeb::SetParent(const std::string& name) {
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
  if (browser_) NavigateView(*browser_, address, owner());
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

void TBToolWeb::Place(const Rect& bounds) {
  browser_->SetBounds(bounds);
  const Rect parent = parent_window_->bounds();
  anchor_rule_ = AnchorRule(anchors_, bounds, Size{parent.width, parent.height});
  laid_out_ = true;
}

void TBToolWeb::FollowParent(Size parent) {
  if (browser_ && laid_out_) browser_->SetBounds(anchor_rule_.Follow(parent));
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
    if (web) web->GoHome();
  } else if (command == "Navigate Local") {
    Navigate(LocalAddress(owner(), parameter()));
  } else if (command == "Navigate to Target") {
    Navigate(parameter());
  } else if (command == "Open") {
    if (auto file = ChooseFileToOpen(owner())) Navigate(*file);
  } else if (command == "Print") {
    document(DocumentCommand::Print);
  } else if (command == "Refresh") {
    if (web) web->Refresh();
  } else if (command == "Save as") {
    document(DocumentCommand::SaveAs);
  } else {
    return false;
  }
  return true;
}

void TBToolWeb::WebBeforeNavigate2(const std::string& address, const std::string& target_frame,
                                   bool& cancel) {
  // The hooks run for what the page did: they get its privilege.
  ScopedPrivilege privilege(PageEventPrivilege(*browser_, owner().data_dir()));
  hooks_->RunUrlHooks(address, cancel);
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
  HandleTitleChange(owner(), *hooks_, last_title_, text);
}

void TBToolWeb::WebStatusTextChange(const std::string& text) {
  ScopedPrivilege privilege(PageEventPrivilege(*browser_, owner().data_dir()));
  HandleStatusTextChange(owner(), *hooks_, last_status_text_, text);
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
