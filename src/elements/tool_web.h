#pragma once
// TBToolWeb: a secondary web view (menus, sidebars, tickers). Unlike the main
// view it owns its browser and handles its events itself; it can forward its
// navigations to the main view, reload itself periodically and never opens
// new windows.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/shared_text.h"
#include "elements/key_table.h"
#include "elements/control.h"
#include "elements/placement.h"
#include "platform/web_view.h"

namespace kib::platform {
class NativeWindow;
class Timer;
}

namespace kib {

class TBHooks;

class TBToolWeb : public TBControl {
 public:
  explicit TBToolWeb(TSKBuilder& owner);
  ~TBToolWeb() override;

  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Toolweb"; }
  // Every key of its block (key_table.h).
  static const KeyTable<TBToolWeb>& Keys();
  std::optional<std::string> PlaceholderProperty(const std::string& property) const override;

  // Runs a command of an action whose target is this view. False when the
  // command is none of a tool web's (then `parameter` was not called).
  bool RunCommand(std::string_view command, const std::function<std::string()>& parameter);

  void Navigate(const std::string& address);
  std::string GetStartPage();
  // Places the view after a state re-applied its block: plain bounds on a
  // panel, anchors and window growth on the main window.
  void UpdateLayout();
  // Between layouts the view keeps its place by its anchors when its
  // window changes size.
  void FollowParent(Size parent);
  // On a control: puts the view at its place inside that control, whose
  // top-left corner is now at `origin` on their common window.
  void Seat(Point origin);

  // The browser's events (wired to the browser when it is created).
  void WebBeforeNavigate2(const std::string& address, const std::string& target_frame,
                          bool& cancel);
  void WebTitleChange(const std::string& text);
  void WebStatusTextChange(const std::string& text);
  void WebCommandStateChange(int command, bool enabled);
  void WebNewWindow2(platform::NewWindowDecision& decision);
  void ReloadTimerTick();

  // None until a "Parent" line named a window that can hold it.
  platform::WebView* browser() const { return browser_.get(); }
  const std::string& parent_name() const { return parent_name_; }
  platform::NativeWindow* parent_window() const { return parent_window_; }
  platform::NativeWindow* HostWindow() const override { return parent_window_; }
  bool parent_is_main_window() const;
  // Made on the first call: most tool webs have no hooks block.
  TBHooks& hooks() const;
  // The timer of "Reload"; made when first needed.
  platform::Timer& reload_timer() const;

  const std::string& start_page() const { return start_page_; }
  bool forward() const { return forward_; }
  bool initial_navigation() const { return initial_navigation_; }
  void set_initial_navigation(bool on) { initial_navigation_ = on; }
  Rect design_bounds() const { return {left_, top_, width_, height_}; }
  const Anchors& anchors() const { return anchors_; }
  bool visible() const { return visible_; }
  bool scroll_bars() const { return scroll_bars_; }
  int z_order() const { return z_order_; }
  const std::string& last_title() const { return last_title_; }
  const std::string& last_status_text() const { return last_status_text_; }

 private:
  void SetParent(const std::string& name);
  // Sets the view's bounds and remembers them for following the parent.
  void Place(const Rect& bounds);
  void WireBrowser();

  SharedText start_page_;
  SharedText parent_name_;  // "Parent" as written: a control named there places the view
  mutable std::unique_ptr<platform::Timer> reload_timer_;
  int top_ = 0;
  int left_ = 0;
  int height_ = 0;
  int width_ = 0;
  // (Numbers and flags side by side: no padding between them.)
  bool forward_ = false;
  bool initial_navigation_ = false;
  bool laid_out_ = false;
  // Where the last placement put the view inside its parent control.
  Point seat_{0, 0};
  bool visible_ = true;
  bool scroll_bars_ = true;
  int z_order_ = 0;
  mutable TBHooks* hooks_ = nullptr;  // owned by the main window like every element
  SharedText last_status_text_;
  SharedText last_title_;
  Anchors anchors_;
  AnchorRule anchor_rule_;
  platform::NativeWindow* parent_window_ = nullptr;
  std::unique_ptr<platform::WebView> browser_;
};

}  // namespace kib
