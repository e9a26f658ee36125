#pragma once
// A web view whose engine part comes later: the windowed browser shows its
// skin before it loads the web engine, while the project already makes its
// web views. Until the engine is there this view holds its place among its
// siblings, answers as a view without a page would, raises before-navigate
// for each navigation when it is asked for (as the engine's view does) and
// keeps what it was asked to do; then it makes the engine's view inside its
// place and hands it all that, in order.

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/web_view.h"

class QWidget;

namespace kib::qt {

class LateWebView final : public platform::WebView {
 public:
  explicit LateWebView(QWidget* parent);
  ~LateWebView() override;

  // Makes the engine's view (nothing when the engine cannot load).
  void Attach();
  // The engine's view once attached, else null.
  platform::WebView* engine_view() const { return view_.get(); }
  // Whether its place is shown on the screen with an area.
  bool on_screen() const;
  // Runs `then` once, after the engine's view has painted the first page it
  // opened (or the page has loaded, or kLongestPageWait has passed, which a
  // page that never ends cannot outlast); at once when the view is not
  // attached or not on the screen.
  void AfterFirstPagePainted(std::function<void()> then);

  void SetBounds(const Rect& bounds) override;
  Rect bounds() const override;
  void SetVisible(bool visible) override;
  bool visible() const override;
  void BringToFront() override;

  void Navigate(const std::string& address) override;
  void GoBack() override;
  void GoForward() override;
  void GoHome() override;
  void GoSearch() override;
  void Stop() override;
  void Refresh() override;
  std::string LocationUrl() const override;
  void set_asked_by_web(bool web) override {
    if (view_) view_->set_asked_by_web(web);
    asked_by_web_ = web;
  }
  // The engine's view raises the events once it is there, with their causes.
  const std::vector<std::string>& event_cause() const override {
    return view_ ? view_->event_cause() : WebView::event_cause();
  }
  std::string title() const override;
  bool HasDocument() const override;
  void ExecDocumentCommand(platform::DocumentCommand command) override;
  void SetZoomPercent(int percent) override;
  int zoom_percent() const override;
  void SetUserAgent(const std::string& user_agent) override;
  void SetScrollBars(bool on) override;
  void SetOpensNoWindows(bool on) override;
  void ShowOptions() override;
  void SetRegisterAsBrowser(bool on) override;
  void SetFavoritesPaneWidth(int width) override;
  void AddFavorite(const std::string& url, const std::string& title) override;
  void OrganizeFavorites() override;

 private:
  using Action = std::function<void(platform::WebView&)>;
  // Runs `action` on the engine's view now, or once it is there.
  void Later(Action action);
  // A navigation to `address` started by `action`: before-navigate is
  // raised now; the engine's view, which raises it again when it runs the
  // action, is not heard then.
  void LaterNavigation(const std::string& address, Action action);
  void ForwardEvents();
  // The first page is committed: its first paint is watched for.
  void WatchFirstPaint();
  void FirstPagePainted();

  QPointer<QWidget> place_;
  std::unique_ptr<platform::WebView> view_;
  std::vector<Action> waiting_;
  bool visible_ = true;
  int zoom_percent_ = 100;
  bool replaying_navigation_ = false;
  std::function<void()> after_first_page_;
  bool first_page_painted_ = false;
};

// Web views made through the platform while the engine is held are late
// views: the skin shows first, the pages fill in after.
void HoldWebEngine();
bool WebEngineHeld();
// Loads the engine and attaches the late views, in the order they were made.
// With `first` (the main window's view), that one is attached first and the
// others once it has painted its page (at once when it is not on the
// screen): the pages beside it (tool webs) start their renderers when the
// page the person waits for is there.
void ReleaseWebEngine(platform::WebView* first = nullptr);
// The longest a view waits for the first view's page to be painted.
inline constexpr int kLongestPageWaitMs = 3000;

}  // namespace kib::qt
