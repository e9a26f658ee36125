#pragma once
// TBToolWeb: a secondary web view.

#include <string>

#include "elements/control.h"

namespace kib::platform {
class WebView;
}

namespace kib {

class TBHooks;

class TBToolWeb : public TBControl {
 public:
  explicit TBToolWeb(TSKBuilder& owner);

  // The control's loop, plus the nested "Object=Hooks" block of the view's hooks.
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  void ApplyProperty(const std::string& line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Toolweb"; }

  // "<_Name.url_>" inserts the view's current address.
  std::optional<std::string> PlaceholderProperty(const std::string& property) const override;

  TBHooks& hooks() const { return *hooks_; }
  platform::WebView* browser() const { return browser_; }
  void set_browser(platform::WebView* browser) { browser_ = browser; }

 private:
  TBHooks* hooks_;  // owned by the main window
  platform::WebView* browser_ = nullptr;
};

}  // namespace kib
