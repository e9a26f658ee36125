#pragma once
// TBMainWeb: the main web view's description and command surface. The main
// window creates it first, names it "Main Web" and binds it to its browser;
// the project's "Web" block configures it. Its browser's events are handled
// by the main window (engine/browser_window), which calls in here.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/shared_text.h"
#include "base/geometry.h"
#include "elements/key_table.h"
#include "elements/control.h"

namespace kib::platform {
class WebView;
}

namespace kib {

class TBHooks;

class TBMainWeb : public TBControl {
 public:
  explicit TBMainWeb(TSKBuilder& owner);

  // "Object=Hooks" and "Object=Behaviour" open nested blocks; other lines go
  // to ApplyProperty.
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Web"; }
  // Every key of its block (key_table.h).
  static const KeyTable<TBMainWeb>& Keys();
  std::optional<std::string> PlaceholderProperty(const std::string& property) const override;

  // Runs a command of an action with the target "Main Web". False when the
  // command is none of this view's (then `parameter` was not called).
  bool RunCommand(std::string_view command, const std::function<std::string()>& parameter);

  void Navigate(const std::string& address);
  void NavigateLocal(const std::string& path);
  void Zoom(const std::string& text);
  void AddToFavorites();
  void ToggleFavorites();
  void OrganizeFavorites();
  // Opens the main window's file dialog and navigates to the chosen file.
  void Open();

  // The start page with its placeholders expanded.
  std::string GetStartPage();
  // Places the web area at its design bounds grown by the window growth.
  void UpdateLayout();
  void SetVisible(bool visible);
  void SetScrollBars(bool on);

  platform::WebView* browser() const { return browser_; }
  void set_browser(platform::WebView* browser);
  TBHooks& hooks() const { return *hooks_; }

  const std::string& start_page() const { return start_page_; }
  bool scroll_bars() const { return scroll_bars_; }
  bool visible() const { return visible_; }
  const std::string& new_window() const { return new_window_; }
  Rect design_bounds() const { return {left_, top_, width_, height_}; }
  int z_order() const { return z_order_; }
  // Width of the favourites pane beside the page: 0 (hidden) or 150.
  int favorites_width() const { return favorites_width_; }

  const std::string& last_title() const { return last_title_; }
  SharedText& last_title() { return last_title_; }
  const std::string& last_status_text() const { return last_status_text_; }
  SharedText& last_status_text() { return last_status_text_; }

 private:
  platform::WebView* browser_ = nullptr;
  std::string start_page_;
  bool scroll_bars_ = true;
  bool visible_ = true;
  int top_ = 0;
  int left_ = 0;
  int height_ = 0;
  int width_ = 0;
  int z_order_ = 0;
  TBHooks* hooks_;
  std::string new_window_;
  SharedText last_title_;
  SharedText last_status_text_;
  int favorites_width_ = 0;
};

// Text sizes that "Zoom" chooses from (0 smallest .. 4 largest), as zoom percentages.
inline constexpr int kTextSizePercent[] = {60, 80, 100, 120, 150};

}  // namespace kib
