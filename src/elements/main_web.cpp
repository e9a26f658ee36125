#include "elements/main_web.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/error.h"
#include "base/integer.h"
#include "base/project_path.h"
#include "base/text.h"
#include "elements/behaviour.h"
#include "elements/builder.h"
#include "elements/hooks.h"
#include "elements/page_privilege.h"
#include "elements/web_support.h"
#include "graphics/z_orderer.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/web_view.h"
#include "project/project_lines.h"

namespace kib {

TBMainWeb::TBMainWeb(TSKBuilder& owner) : TBControl(owner), hooks_(&owner.Create<TBHooks>()) {}

void TBMainWeb::set_browser(platform::WebView* browser) {
  browser_ = browser;
  if (browser_ == nullptr) return;
  browser_->SetVisible(visible_);
  browser_->SetScrollBars(scroll_bars_);
}

void TBMainWeb::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  LoadWebBlock(*this, *hooks_, lines, index, mode);
}

void TBMainWeb::ApplyProperty(const std::string& line, LoadMode /*mode*/) {
  const std::string key = KeyOf(line);
  const std::string value = ValueOf(line);
  if (key == "Top") top_ = StrToInt(value);
  if (key == "Left") left_ = StrToInt(value);
  if (key == "Width") width_ = StrToInt(value);
  if (key == "Height") height_ = StrToInt(value);
  if (key == "Startpage") start_page_ = value;
  // "UserAgent" is read by the main window's pre-scan, before any page loads.
  if (key == "ZOrder") {
    z_order_ = StrToInt(value);
    owner().zorder().AddControl(
        [this] {
          if (browser_) browser_->BringToFront();
        },
        z_order_);
  }
  if (key == "Visible") SetVisible(value == "1");
  if (key == "ScrollBars") SetScrollBars(value == "1");
  if (key == "NewWindow") new_window_ = value;
}

std::optional<std::string> TBMainWeb::PlaceholderProperty(const std::string& property) const {
  if (property == "url") return browser_ != nullptr ? browser_->LocationUrl() : std::string();
  return std::nullopt;
}

void TBMainWeb::SetVisible(bool visible) {
  visible_ = visible;
  if (browser_ != nullptr) browser_->SetVisible(visible);
}

void TBMainWeb::SetScrollBars(bool on) {
  scroll_bars_ = on;
  if (browser_ != nullptr) browser_->SetScrollBars(on);
}

std::string TBMainWeb::GetStartPage() { return ExpandPlaceholders(start_page_); }

void TBMainWeb::UpdateLayout() {
  const Size growth = BackgroundGrowth(owner());
  const Rect area{left_, top_, width_ + growth.width, height_ + growth.height};
  if (browser_ != nullptr) browser_->SetBounds(area);
}

void TBMainWeb::Navigate(const std::string& address) {
  if (browser_ != nullptr) NavigateView(*browser_, address, owner());
}

void TBMainWeb::NavigateLocal(const std::string& path) { Navigate(LocalAddress(owner(), path)); }

void TBMainWeb::Zoom(const std::string& text) {
  const int requested = StrToInt(text);
  if (browser_ == nullptr || !browser_->HasDocument()) return;
  const int size = ClampTextSize(requested);
  browser_->SetZoomPercent(kTextSizePercent[size]);
}

void TBMainWeb::AddToFavorites() {
  if (browser_ != nullptr) browser_->AddFavorite(browser_->LocationUrl(), last_title_);
}

void TBMainWeb::ToggleFavorites() {
  favorites_width_ = favorites_width_ == 0 ? 150 : 0;
  if (browser_ != nullptr) browser_->SetFavoritesPaneWidth(favorites_width_);
}

void TBMainWeb::OrganizeFavorites() {
  if (browser_ != nullptr) browser_->OrganizeFavorites();
}

void TBMainWeb::Open() {
  if (auto file = ChooseFileToOpen(owner())) Navigate(*file);
}

bool TBMainWeb::RunCommand(std::string_view command,
                           const std::function<std::string()>& parameter) {
  using platform::DocumentCommand;
  platform::WebView* web = browser_;
  // Every command needs the browser; without one a known command does nothing.
  auto on_browser = [web](auto&& operation) {
    if (web != nullptr) operation(*web);
  };
  auto document = [web](DocumentCommand which) {
    if (web != nullptr && web->HasDocument()) web->ExecDocumentCommand(which);
  };

  if (command == "Back") {
    on_browser([](platform::WebView& w) { w.GoBack(); });
  } else if (command == "Forward") {
    on_browser([](platform::WebView& w) { w.GoForward(); });
  } else if (command == "Cancel") {
    on_browser([](platform::WebView& w) { w.Stop(); });
  } else if (command == "Refresh") {
    on_browser([](platform::WebView& w) { w.Refresh(); });
  } else if (command == "Homepage") {
    on_browser([](platform::WebView& w) { w.GoHome(); });
  } else if (command == "Search") {
    on_browser([](platform::WebView& w) { w.GoSearch(); });
  } else if (command == "Navigate Silent" || command == "Navigate to Target") {
    Navigate(parameter());
  } else if (command == "Navigate Local") {
    NavigateLocal(parameter());
  } else if (command == "Exec JavaScript") {
    Navigate("javascript:" + parameter());
  } else if (command == "Open") {
    Open();
  } else if (command == "Print") {
    document(DocumentCommand::Print);
  } else if (command == "Print Setup") {
    document(DocumentCommand::PrintSetup);
  } else if (command == "Page Setup") {
    document(DocumentCommand::PageSetup);
  } else if (command == "Properties") {
    document(DocumentCommand::Properties);
  } else if (command == "Options") {
    // The browser's settings dialog: the engine here has none to show.
  } else if (command == "Find") {
    document(DocumentCommand::Find);
  } else if (command == "Copy") {
    document(DocumentCommand::Copy);
  } else if (command == "Select all") {
    document(DocumentCommand::SelectAll);
  } else if (command == "Save as") {
    document(DocumentCommand::SaveAs);
  } else if (command == "Zoom") {
    Zoom(parameter());
  } else if (command == "Add to Favorites") {
    AddToFavorites();
  } else if (command == "Favorites") {
    ToggleFavorites();
  } else if (command == "Organize Favorites") {
    OrganizeFavorites();
  } else {
    return false;
  }
  return true;
}

}  // namespace kib
