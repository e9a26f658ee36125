/*
 * Implements the main browser element: its key table stores geometry, start page, visibility,
 * scroll bars and z-order, and LoadWebBlock reads its block together with the hooks element made
 * in the constructor. The platform web view is attached later through set_browser, which pushes
 * the stored visibility and scroll-bar settings. Every operation checks first whether a browser is
 * there. RunCommand maps a command name to a browser operation, checks project privilege first for
 * the file and printer commands, and reports whether it knew the name.
 */
#include "elements/main_web.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/error.h"
#include "base/integer.h"
#include "base/local_address.h"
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

// Each main web creates its own hooks element through the owner when it is built.
TBMainWeb::TBMainWeb(TSKBuilder& owner) : TBControl(owner), hooks_(&owner.Create<TBHooks>()) {}

void TBMainWeb::set_browser(platform::WebView* browser) {
  browser_ = browser;
  // A null browser is allowed; the stored settings stay, ready for the next browser.
  if (browser_ == nullptr) return;
  browser_->SetVisible(visible_);
  browser_->SetScrollBars(scroll_bars_);
}

void TBMainWeb::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  // The hooks are passed as a getter so that LoadWebBlock can reach this element's own hooks.
  LoadWebBlock(*this, [this]() -> TBHooks& { return *hooks_; }, lines, index, mode);
}

const KeyTable<TBMainWeb>& TBMainWeb::Keys() {
  static const KeyTable<TBMainWeb> table{{
      {{"Top", ValueKind::Integer}, [](TBMainWeb& e, const std::string& value) { e.top_ = StrToInt(value); }},
      {{"Left", ValueKind::Integer}, [](TBMainWeb& e, const std::string& value) { e.left_ = StrToInt(value); }},
      {{"Width", ValueKind::Integer}, [](TBMainWeb& e, const std::string& value) { e.width_ = StrToInt(value); }},
      {{"Height", ValueKind::Integer}, [](TBMainWeb& e, const std::string& value) { e.height_ = StrToInt(value); }},
      {{"Startpage", ValueKind::Text}, [](TBMainWeb& e, const std::string& value) { e.start_page_ = value; }},
      // Read by the main window's pre-scan, before any page loads.
      {{"UserAgent", ValueKind::Text}, [](TBMainWeb&, const std::string&) {}},
      {{"PrivateBrowsing", ValueKind::Flag}, [](TBMainWeb&, const std::string&) {}},
      {{"PageMenu", ValueKind::Flag}, [](TBMainWeb&, const std::string&) {}},
      {{"GPU", ValueKind::Flag}, [](TBMainWeb&, const std::string&) {}},
      {{"ZOrder", ValueKind::Integer},
       [](TBMainWeb& e, const std::string& value) {
         // Each ZOrder line registers another entry. The entry checks the browser only when it
         // runs, since the browser may be attached later.
         e.z_order_ = StrToInt(value);
         TBMainWeb* web = &e;
         e.owner().zorder().AddControl(
             [web] {
               if (web->browser_) web->browser_->BringToFront();
             },
             e.z_order_);
       }},
      {{"Visible", ValueKind::Flag}, [](TBMainWeb& e, const std::string& value) { e.SetVisible(value == "1"); }},
      {{"ScrollBars", ValueKind::Flag},
       [](TBMainWeb& e, const std::string& value) { e.SetScrollBars(value == "1"); }},
      {{"NewWindow", ValueKind::Text}, [](TBMainWeb& e, const std::string& value) { e.new_window_ = value; }},
  }};
  return table;
}

void TBMainWeb::ApplyProperty(std::string_view line, LoadMode mode) { Keys().Apply(*this, line, mode); }

std::optional<std::string> TBMainWeb::PlaceholderProperty(const std::string& property) const {
  // Without a browser the url is an empty string rather than nullopt, so the placeholder still
  // resolves.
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

// Placeholders are expanded on every call, so they reflect the values current at that time.
std::string TBMainWeb::GetStartPage() { return ExpandPlaceholders(start_page_); }

void TBMainWeb::UpdateLayout() {
  const Size growth = BackgroundGrowth(owner());
  // Left 10, top 40, width 600 and height 400 with a growth of 200 by 100 give {10, 40, 800, 500}.
  const Rect area{left_, top_, width_ + growth.width, height_ + growth.height};
  if (browser_ != nullptr) browser_->SetBounds(area);
}

void TBMainWeb::Navigate(const std::string& address) {
  // Project paths are written the Windows way ("<_currentdir_>\a.htm").
  if (browser_ != nullptr) NavigateView(*browser_, ResolveLocalAddress(owner().data_dir(), address), owner());
}

void TBMainWeb::NavigateLocal(const std::string& path) { Navigate(LocalAddress(owner(), path)); }

void TBMainWeb::Zoom(const std::string& text) {
  // The text is converted before the browser is checked, so a bad number fails even when there is
  // no page. The size is clamped to a valid index of kTextSizePercent.
  const int requested = StrToInt(text);
  if (browser_ == nullptr || !browser_->HasDocument()) return;
  const int size = ClampTextSize(requested);
  browser_->SetZoomPercent(kTextSizePercent[size]);
}

void TBMainWeb::AddToFavorites() {
  if (browser_ != nullptr) browser_->AddFavorite(browser_->LocationUrl(), last_title_);
}

void TBMainWeb::ToggleFavorites() {
  // Each call switches the pane between hidden (0) and 150 wide.
  favorites_width_ = favorites_width_ == 0 ? 150 : 0;
  if (browser_ != nullptr) browser_->SetFavoritesPaneWidth(favorites_width_);
}

void TBMainWeb::OrganizeFavorites() {
  if (browser_ != nullptr) browser_->OrganizeFavorites();
}

void TBMainWeb::Open() {
  // A cancelled file dialog navigates nowhere.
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
    // Home is the page this browser starts with; without one, the engine's.
    const std::string start = GetStartPage();
    // A blank or whitespace-only start page falls back to the engine's home page.
    if (Trim(start).empty()) {
      on_browser([](platform::WebView& w) { w.GoHome(); });
    } else {
      Navigate(start);
    }
  } else if (command == "Search") {
    on_browser([](platform::WebView& w) { w.GoSearch(); });
  } else if (command == "Navigate Silent" || command == "Navigate to Target") {
    // parameter is called only by the commands that use it, so the others never evaluate it.
    Navigate(parameter());
  } else if (command == "Navigate Local") {
    NavigateLocal(parameter());
  } else if (command == "Exec JavaScript") {
    // The script runs as a javascript: address passed through Navigate.
    Navigate("javascript:" + parameter());
  } else if (command == "Open") {
    // Files, printers and the places files are saved to are the user's: the
    // project's buttons and pages may ask for them, a web page may not.
    RequireProjectPrivilege("Open");
    Open();
  } else if (command == "Print") {
    RequireProjectPrivilege("Print");
    document(DocumentCommand::Print);
  } else if (command == "Print Setup") {
    RequireProjectPrivilege("Print Setup");
    document(DocumentCommand::PrintSetup);
  } else if (command == "Page Setup") {
    RequireProjectPrivilege("Page Setup");
    document(DocumentCommand::PageSetup);
  } else if (command == "Properties") {
    // Properties, Options, Find, Copy and Select all need no privilege.
    document(DocumentCommand::Properties);
  } else if (command == "Options") {
    on_browser([](platform::WebView& w) { w.ShowOptions(); });
  } else if (command == "Find") {
    document(DocumentCommand::Find);
  } else if (command == "Copy") {
    document(DocumentCommand::Copy);
  } else if (command == "Select all") {
    document(DocumentCommand::SelectAll);
  } else if (command == "Save as") {
    RequireProjectPrivilege("Save as");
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
    // Unknown names return false. Known ones return true even when there was no browser to act on.
    return false;
  }
  return true;
}

}  // namespace kib
