#include "qt/qt_late_web_view.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <utility>

#include "qt/qt_guard.h"
#include "qt/qt_text.h"
#include "qt/qt_web_module.h"

namespace kib::qt {

namespace {

bool engine_held = false;

std::vector<QPointer<QObject>>& HeldPlaces() {
  static std::vector<QPointer<QObject>> places;
  return places;
}

// The late view that owns a place, found through the place (which a view
// deleted before the release takes along).
const char kLateViewProperty[] = "kib_late_web_view";

}  // namespace

LateWebView::LateWebView(QWidget* parent) {
  place_ = new QWidget(parent);
  place_->setProperty(kLateViewProperty, QVariant::fromValue(static_cast<void*>(this)));
  place_->show();
  if (engine_held) {
    HeldPlaces().emplace_back(place_.data());
  } else {
    Attach();
  }
}

LateWebView::~LateWebView() {
  // Views that waited for this one's page go on without it, from the event
  // loop (none when the program is ending).
  if (auto then = std::exchange(after_first_page_, nullptr)) QTimer::singleShot(0, std::move(then));
  // The engine's view lives inside the place: it goes first.
  view_.reset();
  delete place_.data();
}

void LateWebView::Attach() {
  if (view_ || !place_) return;
  view_ = CreateEngineWebView(place_);
  if (!view_) return;
  ForwardEvents();
  view_->SetBounds(Rect{0, 0, place_->width(), place_->height()});
  for (Action& action : std::exchange(waiting_, {})) action(*view_);
}

void LateWebView::ForwardEvents() {
  platform::WebView& view = *view_;
  // Each event goes to the handler this view has when it happens.
  const auto forward = [this](auto member) {
    return [this, member](auto&&... args) {
      if (this->*member) (this->*member)(std::forward<decltype(args)>(args)...);
    };
  };
  view.on_before_navigate = [this](const std::string& url, const std::string& frame, bool& cancel) {
    if (replaying_navigation_ || !on_before_navigate) return;
    on_before_navigate(url, frame, cancel);
  };
  view.on_new_window = [this](platform::NewWindowRequest& request, platform::NewWindowDecision& decision) {
    if (on_new_window) on_new_window(request, decision);
    // The engine's view opens the page in the engine's view of the target.
    if (auto* late = dynamic_cast<LateWebView*>(request.target)) request.target = late->engine_view();
  };
  view.on_title_change = forward(&WebView::on_title_change);
  view.on_status_text_change = forward(&WebView::on_status_text_change);
  view.on_command_state_change = forward(&WebView::on_command_state_change);
  view.on_navigate_complete = [this] {
    WatchFirstPaint();
    if (on_navigate_complete) on_navigate_complete();
  };
  view.on_document_complete = [this] {
    FirstPagePainted();
    if (on_document_complete) on_document_complete();
  };
  // The window requests go to this view's, when it has any by then.
  const auto forward_request = [this](auto member) {
    return [this, member](auto&&... args) {
      const platform::WindowRequests* own = window_requests_if_set();
      if (own != nullptr && own->*member) (own->*member)(std::forward<decltype(args)>(args)...);
    };
  };
  platform::WindowRequests& requests = view.window_requests();
  requests.on_tool_bar = forward_request(&platform::WindowRequests::on_tool_bar);
  requests.on_full_screen = forward_request(&platform::WindowRequests::on_full_screen);
  requests.on_window_set_left = forward_request(&platform::WindowRequests::on_window_set_left);
  requests.on_window_set_top = forward_request(&platform::WindowRequests::on_window_set_top);
  requests.on_window_set_width = forward_request(&platform::WindowRequests::on_window_set_width);
  requests.on_window_set_height = forward_request(&platform::WindowRequests::on_window_set_height);
  requests.on_close_query = forward_request(&platform::WindowRequests::on_close_query);
  view.on_external_command = forward(&WebView::on_external_command);
  view.on_external_get_value = [this](const std::string& origin, const std::string& page_url) {
    return on_external_get_value ? on_external_get_value(origin, page_url) : std::string();
  };
}

namespace {

// Notes the first paint of the widgets it watches; the page's picture is
// drawn by a child the engine makes inside the view, so every widget of the
// place is watched once the page is committed.
class PaintWatcher final : public QObject {
 public:
  PaintWatcher(QObject* parent, std::function<void()> painted) : QObject(parent), painted_(std::move(painted)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && painted_) {
      // After the paint has been handed on, not from inside it.
      QTimer::singleShot(0, this, [painted = std::exchange(painted_, nullptr)] { painted(); });
    }
    return false;
  }

 private:
  std::function<void()> painted_;
};

}  // namespace

bool LateWebView::on_screen() const {
  return place_ && place_->isVisible() && place_->width() > 0 && place_->height() > 0;
}

void LateWebView::AfterFirstPagePainted(std::function<void()> then) {
  if (first_page_painted_ || !view_ || !on_screen()) {
    then();
    return;
  }
  after_first_page_ = std::move(then);
  QTimer::singleShot(kLongestPageWaitMs, place_, [this] { FirstPagePainted(); });
}

void LateWebView::WatchFirstPaint() {
  if (first_page_painted_ || !after_first_page_ || !place_) return;
  auto* watcher = new PaintWatcher(place_, [this] { FirstPagePainted(); });
  // The engine's view hands its focus to the widget that shows the page:
  // that one's paints are the page's (the view's own are its background).
  const QList<QWidget*> widgets = place_->findChildren<QWidget*>();
  bool watching = false;
  for (QWidget* widget : widgets) {
    if (QWidget* page = widget->focusProxy(); page != nullptr && page != widget) {
      page->installEventFilter(watcher);
      watching = true;
    }
  }
  if (!watching) {
    for (QWidget* widget : widgets) widget->installEventFilter(watcher);
  }
}

void LateWebView::FirstPagePainted() {
  if (first_page_painted_) return;
  first_page_painted_ = true;
  if (auto then = std::exchange(after_first_page_, nullptr)) then();
}

void LateWebView::Later(Action action) {
  if (view_) {
    action(*view_);
  } else {
    waiting_.push_back(std::move(action));
  }
}

void LateWebView::LaterNavigation(const std::string& address, Action action) {
  if (view_) {
    action(*view_);
    return;
  }
  // As the engine's view asks: scripts as they were written, addresses as
  // the engine would load them.
  const QString text = ToQString(address).trimmed();
  const bool script = text.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
  const QUrl url = script ? QUrl() : AddressToUrl(address);
  bool cancel = false;
  {
    CauseScope cause(*this, {});
    Raise(on_before_navigate, script ? address : FromQString(url.toString(QUrl::FullyEncoded)),
          std::string(), cancel);
  }
  const bool asked_by_web = std::exchange(asked_by_web_, false);
  if (cancel || !place_ || (!script && !url.isValid())) return;
  waiting_.push_back([this, asked_by_web, action = std::move(action)](platform::WebView& view) {
    replaying_navigation_ = true;
    // The view asks nobody about it again: it is told what was found.
    view.set_asked_by_web(asked_by_web);
    action(view);
    replaying_navigation_ = false;
  });
}

void LateWebView::SetBounds(const Rect& bounds) {
  if (!place_) return;
  place_->setGeometry(ToQRect(bounds));
  if (view_) view_->SetBounds(Rect{0, 0, bounds.width, bounds.height});
}

Rect LateWebView::bounds() const { return place_ ? FromQRect(place_->geometry()) : Rect{}; }

void LateWebView::SetVisible(bool visible) {
  visible_ = visible;
  if (place_) place_->setVisible(visible);
}

bool LateWebView::visible() const { return visible_; }

void LateWebView::BringToFront() {
  if (place_) place_->raise();
}

void LateWebView::Navigate(const std::string& address) {
  LaterNavigation(address, [address](platform::WebView& view) { view.Navigate(address); });
}

void LateWebView::GoBack() {
  Later([](platform::WebView& view) { view.GoBack(); });
}

void LateWebView::GoForward() {
  Later([](platform::WebView& view) { view.GoForward(); });
}

void LateWebView::GoHome() {
  LaterNavigation(kHomePage, [](platform::WebView& view) { view.GoHome(); });
}

void LateWebView::GoSearch() {
  LaterNavigation(kSearchPage, [](platform::WebView& view) { view.GoSearch(); });
}

void LateWebView::Stop() {
  Later([](platform::WebView& view) { view.Stop(); });
}

void LateWebView::Refresh() {
  Later([](platform::WebView& view) { view.Refresh(); });
}

std::string LateWebView::LocationUrl() const { return view_ ? view_->LocationUrl() : std::string(); }

std::string LateWebView::title() const { return view_ ? view_->title() : std::string(); }

bool LateWebView::HasDocument() const { return view_ && view_->HasDocument(); }

void LateWebView::ExecDocumentCommand(platform::DocumentCommand command) {
  // Without a document there is nothing to print, copy or save.
  if (view_) view_->ExecDocumentCommand(command);
}

void LateWebView::SetZoomPercent(int percent) {
  zoom_percent_ = std::clamp(percent, 25, 500);
  Later([percent](platform::WebView& view) { view.SetZoomPercent(percent); });
}

int LateWebView::zoom_percent() const { return view_ ? view_->zoom_percent() : zoom_percent_; }

void LateWebView::SetUserAgent(const std::string& user_agent) {
  Later([user_agent](platform::WebView& view) { view.SetUserAgent(user_agent); });
}

void LateWebView::SetOpensNoWindows(bool on) {
  Later([on](platform::WebView& view) { view.SetOpensNoWindows(on); });
}

void LateWebView::ShowOptions() {
  // A dialog asked for now shows now or not at all.
  if (view_) view_->ShowOptions();
}

void LateWebView::SetScrollBars(bool on) {
  Later([on](platform::WebView& view) { view.SetScrollBars(on); });
}

void LateWebView::SetRegisterAsBrowser(bool on) {
  Later([on](platform::WebView& view) { view.SetRegisterAsBrowser(on); });
}

void LateWebView::SetFavoritesPaneWidth(int width) {
  Later([width](platform::WebView& view) { view.SetFavoritesPaneWidth(width); });
}

void LateWebView::AddFavorite(const std::string& url, const std::string& title) {
  Later([url, title](platform::WebView& view) { view.AddFavorite(url, title); });
}

void LateWebView::OrganizeFavorites() {
  Later([](platform::WebView& view) { view.OrganizeFavorites(); });
}

void HoldWebEngine() { engine_held = true; }

bool WebEngineHeld() { return engine_held; }

void ReleaseWebEngine(platform::WebView* first) {
  if (!engine_held) return;
  engine_held = false;
  // In the order the views were made; a view may be gone already (its
  // place with it).
  std::vector<QPointer<QObject>> places = std::move(HeldPlaces());
  HeldPlaces().clear();
  const auto attach_all = [places] {
    for (const QPointer<QObject>& place : places) {
      if (!place) continue;
      auto* view = static_cast<LateWebView*>(place->property(kLateViewProperty).value<void*>());
      if (view) view->Attach();
    }
  };
  auto* main = dynamic_cast<LateWebView*>(first);
  if (main == nullptr) {
    attach_all();
    return;
  }
  main->Attach();
  main->AfterFirstPagePainted(attach_all);
}

}  // namespace kib::qt
