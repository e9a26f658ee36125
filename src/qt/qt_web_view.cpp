#include "qt/qt_web_view.h"

#include <QAction>
#include <QDesktopServices>
#include <QListWidget>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineHistoryItem>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "base/error.h"
#include "base/file_name.h"
#include "base/pending_files.h"
#include "base/process_age.h"
#include "qt/qt_favorites.h"
#include "qt/qt_file_requests.h"
#include "qt/qt_guard.h"
#include "qt/qt_plain_browser_window.h"
#include "qt/qt_script_bridge.h"
#include "qt/qt_text.h"
#include "qt/qt_web_module.h"
#include "qt/qt_web_page.h"

namespace kib::qt {

namespace {

const int kFileResolution = 300;

// How long the pages of a replaced document stay among the causes of what a
// view reports, after the next document committed and after each pop-up
// request that arrived meanwhile (a page that keeps asking keeps itself
// counted). A replaced renderer is told to stop within milliseconds.
const std::int64_t kDepartedHoldMs = 2000;
// Frames counted per document; beyond, one unknown page stands for the rest.
const std::size_t kMaxDocumentPages = 256;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// An address as the engine holds it: percent-encoded, so that a blank or a
// quote a page put into an address stays an escape wherever it goes.
std::string EngineAddress(const QUrl& url) {
  return FromQString(url.toString(QUrl::FullyEncoded));
}

std::string persistent_profile_name;
bool page_menus = true;
bool devtools_offered = false;

// Downloads: the page's own "save as" goes where its dialog said; any other
// download asks for a place first.
void HandleDownload(QWebEngineDownloadRequest* download) {
  if (download->isSavePageDownload()) {
    download->accept();
    return;
  }
  const QString suggested =
      QDir(download->downloadDirectory()).filePath(download->downloadFileName());
  const QString path = QFileDialog::getSaveFileName(nullptr, QObject::tr("Save file"), suggested);
  if (path.isEmpty()) {
    download->cancel();
    return;
  }
  const QFileInfo info(path);
  download->setDownloadDirectory(info.absolutePath());
  download->setDownloadFileName(info.fileName());
  download->accept();
}

// --verbose tells when the first page of the run has loaded, to time start-up.
void ReportFirstLoad(const QUrl& url) {
  static bool reported = false;
  if (reported || !Verbose()) return;
  reported = true;
  VerboseLog("first page loaded after " + std::to_string(ProcessAgeMs()) + " ms: " +
             FromQUrl(url));
}

// The engine hands each page over as a picture at the printer's resolution;
// for a file or a preview, 1200 dots per inch would take half a gigabyte and
// seconds per page for no visible gain.
void LimitFileResolution(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.resolution() > kFileResolution)
    printer.setResolution(kFileResolution);
}

QUrl Normalized(const QUrl& url) {
  return url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

}  // namespace

QWebEngineProfile& BrowserProfile() {
  static QWebEngineProfile* profile = [] {
    auto* p = persistent_profile_name.empty()
                  ? new QWebEngineProfile(qApp)
                  : new QWebEngineProfile(ToQString(persistent_profile_name), qApp);
    InstallBridge(*p);
    QObject::connect(p, &QWebEngineProfile::downloadRequested, p, &HandleDownload);
    return p;
  }();
  return *profile;
}

void UsePersistentProfile(const std::string& name) { persistent_profile_name = name; }

void ShowPageMenus(bool show) { page_menus = show; }

void OfferDevTools(bool offer) { devtools_offered = offer; }

void QtWebView::ShowDevTools() {
  if (!page_) return;
  if (!devtools_window_) {
    // The tools' own page lives in a profile of its own: the bridge and the
    // project's storage are not its business.
    static QWebEngineProfile* tools_profile = new QWebEngineProfile(qApp);
    auto* window = new QWebEngineView();
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* tools = new QWebEnginePage(tools_profile, window);
    window->setPage(tools);
    window->setWindowTitle(tr("Developer tools"));
    window->resize(900, 600);
    page_->setDevToolsPage(tools);
    devtools_window_ = window;
  }
  devtools_window_->show();
  devtools_window_->raise();
  devtools_window_->activateWindow();
}


QtWebView::QtWebView(QWidget* parent) {
  // The view and the favourites pane beside it share one box: the bounds
  // the core gives are the box's.
  container_ = new QWidget(parent);
  pane_ = new QListWidget(container_);
  pane_->setFrameShape(QFrame::NoFrame);
  pane_->setCursor(Qt::PointingHandCursor);
  pane_->hide();
  connect(pane_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    Navigate(FromQString(item->data(Qt::UserRole).toString()));
  });
  connect(pane_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    Navigate(FromQString(item->data(Qt::UserRole).toString()));
  });
  container_->show();
  StartEngine();
}

void QtWebView::StartEngine() {
  if (page_ || !container_) return;
  view_ = new QWebEngineView(container_);
  page_ = new WebPage(*this, BrowserProfile(), view_);
  view_->setPage(page_);
  view_->setContextMenuPolicy(page_menus ? Qt::DefaultContextMenu : Qt::NoContextMenu);
  // A screen reader names the view after the page it shows.
  connect(page_, &QWebEnginePage::titleChanged, view_,
          [view = view_](const QString& title) { view->setAccessibleName(title); });
  if (devtools_offered) {
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F12), QKeySequence(QStringLiteral("Ctrl+Shift+I"))}) {
      auto* shortcut = new QShortcut(keys, view_);
      shortcut->setContext(Qt::WidgetWithChildrenShortcut);
      connect(shortcut, &QShortcut::activated, this, [this] { ShowDevTools(); });
    }
    // The page menu's "Inspect" opens the same window.
    connect(page_->action(QWebEnginePage::InspectElement), &QAction::triggered, this,
            [this] { ShowDevTools(); });
  }

  QWebEngineSettings* settings = page_->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, true);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  ApplyOpensNoWindows();
  // The project's own pages are local files that show and fetch web content.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  // Pages that declare no charset were written on Windows in its Western
  // code page.
  settings->setDefaultTextEncoding(QStringLiteral("windows-1252"));

  // What a page does is raised with the pages that could have done it.
  connect(page_, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
    CauseScope cause(*this, CausePages());
    Raise(on_title_change, FromQString(title));
  });
  connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
    CauseScope cause(*this, CausePages());
    Raise(on_status_text_change, FromQString(url));
  });
  connect(page_, &QWebEnginePage::loadStarted, this, [this] {
    navigate_complete_pending_ = true;
    load_pending_ = true;
    CauseScope cause(*this, CausePages());
    Raise(on_status_text_change, "Opening page " + FromQUrl(page_->requestedUrl()) + "...");
  });
  connect(page_, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    NoteMainFrameUrl(url);
    if (!url.isEmpty()) has_document_ = true;
    UpdateCommandState();
    if (navigate_complete_pending_) {
      navigate_complete_pending_ = false;
      Raise(on_navigate_complete);
    }
  });
  connect(page_, &QWebEnginePage::loadFinished, this, [this](bool) {
    ReportFirstLoad(page_->url());
    // The start has settled: a packed project's last files may be written.
    if (PendingFiles* pending = PendingFiles::Current()) pending->Open();
    has_document_ = true;
    UpdateCommandState();
    if (navigate_complete_pending_) {
      navigate_complete_pending_ = false;
      Raise(on_navigate_complete);
    }
    load_pending_ = false;
    {
      CauseScope cause(*this, CausePages());
      Raise(on_status_text_change, std::string("Done"));
      Raise(on_document_complete);
    }
    // What the page does from now on is its own.
    load_asked_by_web_ = false;
  });
  connect(page_->action(QWebEnginePage::Back), &QAction::changed, this,
          [this] { UpdateCommandState(); });
  connect(page_->action(QWebEnginePage::Forward), &QAction::changed, this,
          [this] { UpdateCommandState(); });
  connect(page_, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) { OnNewWindow(request); });
  connect(page_, &QWebEnginePage::geometryChangeRequested, this,
          [this](const QRect& geometry) { OnGeometryRequest(geometry); });
  connect(page_, &QWebEnginePage::windowCloseRequested, this, [this] {
    if (const platform::WindowRequests* requests = window_requests_if_set()) Raise(requests->on_close_query);
  });
  connect(page_, &QWebEnginePage::fullScreenRequested, this,
          [this](QWebEngineFullScreenRequest request) {
            request.accept();
            if (const platform::WindowRequests* requests = window_requests_if_set())
              Raise(requests->on_full_screen, request.toggleOn());
          });
  connect(view_, &QWebEngineView::printFinished, this, [this](bool) {
    printing_ = false;
  });
  view_->show();
  if (user_agent_) page_->profile()->setHttpUserAgent(ToQString(*user_agent_));
  if (scroll_bars_) page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, *scroll_bars_);
  if (zoom_percent_ != 100) page_->setZoomFactor(zoom_percent_ / 100.0);
  Layout();
  for (auto& action : std::exchange(waiting_, {})) Soon(std::move(action));
}

QtWebView::~QtWebView() {
  delete devtools_window_.data();
  if (view_ && printing_) {
    // The engine still prints on the printer, from a thread of its own: the
    // view, its page and the printer stay, out of sight, until it is done.
    // (Stopping the page now would bring the engine down; it goes quiet instead.)
    page_->Detach();
    page_->setAudioMuted(true);
    QWebEngineView* view = view_;
    WebPage* page = page_;
    view->hide();
    view->setParent(nullptr);
    std::shared_ptr<QPrinter> printer(std::move(printer_));
    connect(
        view, &QWebEngineView::printFinished, view,
        [view, page, printer] {
          // Not from inside the view's own signal.
          QTimer::singleShot(0, [view, page, printer] {
            view->setPage(nullptr);
            delete page;
            delete view;
          });
        },
        Qt::SingleShotConnection);
    view_ = nullptr;
    page_ = nullptr;
  }
  // The page goes before its view.
  if (view_) {
    view_->setPage(nullptr);
    delete page_;
  }
  delete container_.data();
}

void QtWebView::SetBounds(const Rect& bounds) {
  if (!container_) return;
  container_->setGeometry(ToQRect(bounds));
  Layout();
}

void QtWebView::Layout() {
  if (!container_ || !view_) return;
  const QSize size = container_->size();
  const int pane = std::clamp(pane_width_, 0, size.width());
  pane_->setGeometry(0, 0, pane, size.height());
  pane_->setVisible(pane > 0);
  view_->setGeometry(pane, 0, size.width() - pane, size.height());
}

Rect QtWebView::bounds() const { return container_ ? FromQRect(container_->geometry()) : Rect{}; }

void QtWebView::SetVisible(bool visible) {
  visible_ = visible;
  if (container_) container_->setVisible(visible);
}

bool QtWebView::visible() const { return visible_; }

void QtWebView::BringToFront() {
  if (container_) container_->raise();
}

void QtWebView::Soon(std::function<void()> action) {
  if (callback_depth_ == 0) {
    action();
    return;
  }
  QTimer::singleShot(0, this, std::move(action));
}

void QtWebView::WithPage(std::function<void()> action) {
  if (page_) {
    Soon(std::move(action));
  } else {
    waiting_.push_back(std::move(action));
  }
}

void QtWebView::Navigate(const std::string& address) {
  const QString text = ToQString(address).trimmed();
  const bool script = text.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
  const QUrl url = script ? QUrl() : AddressToUrl(address);
  bool cancel = false;
  {
    // Whoever called is the cause: the core knows who that was.
    CauseScope cause(*this, {});
    Raise(on_before_navigate, script ? address : EngineAddress(url), std::string(), cancel);
  }
  const bool asked_by_web = std::exchange(asked_by_web_, false);
  if (cancel || !container_) return;
  if (!script) load_asked_by_web_ = load_asked_by_web_ || asked_by_web;
  if (script) {
    const QString source = text.mid(static_cast<qsizetype>(std::strlen("javascript:")));
    WithPage([this, source] { page_->runJavaScript(source); });
    return;
  }
  if (!url.isValid()) return;
  // The engine reports this navigation again later; it was asked about here.
  pending_.push_back(url);
  if (pending_.size() > 16) pending_.pop_front();
  WithPage([this, url] { page_->load(url); });
}

bool QtWebView::ConsumePending(const QUrl& url) {
  if (pending_.empty()) return false;
  const QUrl wanted = Normalized(url);
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (Normalized(*it) == wanted) {
      pending_.erase(pending_.begin(), it + 1);
      return true;
    }
  }
  // Only Navigate makes typed navigations; the engine may have rewritten the
  // address (an added slash, escapes), so the oldest one is this one.
  pending_.pop_front();
  return true;
}

bool QtWebView::ConsumeStep(const QUrl& url) {
  const QUrl wanted = Normalized(url);
  for (auto it = pending_steps_.begin(); it != pending_steps_.end(); ++it) {
    if (Normalized(*it) == wanted) {
      pending_steps_.erase(pending_steps_.begin(), it + 1);
      return true;
    }
  }
  // Not the entry that was asked about: the page stepped through its own
  // history, and the step is raised as the page's.
  return false;
}

bool QtWebView::OnNavigationRequest(const QUrl& url, RequestKind kind, bool main_frame) {
  if (main_frame && kind == RequestKind::Typed && ConsumePending(url)) return true;
  if (main_frame && kind == RequestKind::HistoryStep && ConsumeStep(url)) return true;
  // A reload is no new navigation, and a redirect continues one already
  // asked about; a frame's new address is counted all the same.
  if (kind == RequestKind::Continuation) {
    if (!main_frame) NoteFrame(url);
    return true;
  }
  bool cancel = false;
  ++callback_depth_;
  {
    // Fixed now: any page of the document (or one it replaced a moment ago)
    // may have asked, a frame for itself, its parent or the top.
    CauseScope cause(*this, CausePages());
    Raise(on_before_navigate, EngineAddress(url),
          std::string(main_frame ? "" : platform::kSubFrameTarget), cancel);
  }
  --callback_depth_;
  const bool asked_by_web = std::exchange(asked_by_web_, false);
  if (!cancel && main_frame) load_asked_by_web_ = load_asked_by_web_ || asked_by_web;
  if (!cancel && !main_frame) NoteFrame(url);
  return !cancel;
}

std::vector<std::string> QtWebView::CausePages() const {
  std::vector<std::string> pages = document_pages_;
  if (NowMs() < departed_until_) {
    pages.insert(pages.end(), departed_pages_.begin(), departed_pages_.end());
  }
  pages.insert(pages.end(), opened_by_.begin(), opened_by_.end());
  // Windows this one opened, and the windows they opened in turn.
  static thread_local int depth = 0;
  for (const QPointer<QtWebView>& opened : opened_) {
    if (!opened) continue;
    if (depth >= 8) {
      pages.emplace_back();
      break;
    }
    ++depth;
    const std::vector<std::string> theirs = opened->CausePages();
    --depth;
    pages.insert(pages.end(), theirs.begin(), theirs.end());
  }
  if (load_asked_by_web_) pages.emplace_back();
  // Nothing known: a page that could not be identified.
  if (pages.empty()) pages.emplace_back();
  return pages;
}

void QtWebView::NoteFrame(const QUrl& url) {
  if (url.isEmpty()) return;
  std::string page = EngineAddress(url);
  // An empty frame holds only what the pages around it put there.
  if (page.starts_with("about:")) return;
  if (std::find(document_pages_.begin(), document_pages_.end(), page) != document_pages_.end()) return;
  if (document_pages_.size() >= kMaxDocumentPages) {
    if (document_pages_.back().empty()) return;
    page.clear();
  }
  document_pages_.push_back(std::move(page));
}

void QtWebView::NoteMainFrameUrl(const QUrl& url) {
  if (url.isEmpty()) return;
  if (load_pending_ || document_pages_.empty()) {
    // A new document: the pages of the one it replaced stay counted a moment.
    load_pending_ = false;
    if (!document_pages_.empty()) {
      if (NowMs() >= departed_until_) departed_pages_.clear();
      departed_pages_.insert(departed_pages_.end(), document_pages_.begin(), document_pages_.end());
      if (departed_pages_.size() > kMaxDocumentPages) {
        departed_pages_.erase(departed_pages_.begin(),
                              departed_pages_.end() - static_cast<std::ptrdiff_t>(kMaxDocumentPages));
        departed_pages_.front().clear();
      }
      departed_until_ = NowMs() + kDepartedHoldMs;
    }
    document_pages_.assign(1, EngineAddress(url));
    return;
  }
  // The same document under another address (a fragment, the history
  // API): it keeps everything it held.
  NoteFrame(url);
}

QString QtWebView::OnBridgeCall(const QString& request, const QUrl& origin) {
  ++callback_depth_;
  const QString reply = AnswerBridgeCall(
      request, origin,
      BridgeHandlers{on_external_command, on_external_get_value,
                     [this](const std::string& function, int x, int y) { OnWindowScript(function, x, y); }},
      opened_by_);
  --callback_depth_;
  return reply;
}

bool QtWebView::AskStep(const QWebEngineHistoryItem& item) {
  if (!item.isValid()) return false;
  bool cancel = false;
  {
    // Asked here, by whoever called, as Navigate asks; the engine's report
    // of the step later raises nothing.
    CauseScope cause(*this, {});
    Raise(on_before_navigate, EngineAddress(item.url()), std::string(), cancel);
  }
  const bool asked_by_web = std::exchange(asked_by_web_, false);
  if (cancel || !page_) return false;
  load_asked_by_web_ = load_asked_by_web_ || asked_by_web;
  pending_steps_.push_back(item.url());
  if (pending_steps_.size() > 16) pending_steps_.pop_front();
  return true;
}

void QtWebView::GoBack() {
  // No page yet: no history to step through.
  if (!page_ || !AskStep(page_->history()->backItem())) return;
  Soon([this] {
    if (page_) page_->triggerAction(QWebEnginePage::Back);
  });
}

void QtWebView::GoForward() {
  if (!page_ || !AskStep(page_->history()->forwardItem())) return;
  Soon([this] {
    if (page_) page_->triggerAction(QWebEnginePage::Forward);
  });
}

void QtWebView::GoHome() { Navigate(kHomePage); }

void QtWebView::GoSearch() { Navigate(kSearchPage); }

void QtWebView::Stop() {
  WithPage([this] { page_->triggerAction(QWebEnginePage::Stop); });
}

void QtWebView::Refresh() {
  WithPage([this] { page_->triggerAction(QWebEnginePage::Reload); });
}

std::string QtWebView::LocationUrl() const {
  if (!page_ || page_->url().isEmpty()) return {};
  return FromQUrl(page_->url());
}

std::string QtWebView::title() const { return page_ ? FromQString(page_->title()) : std::string(); }

bool QtWebView::HasDocument() const { return has_document_; }

void QtWebView::UpdateCommandState() {
  if (!page_) return;
  const bool back = page_->history()->canGoBack();
  const bool forward = page_->history()->canGoForward();
  if (can_go_forward_ != forward) {
    can_go_forward_ = forward;
    Raise(on_command_state_change, 1, forward);
  }
  if (can_go_back_ != back) {
    can_go_back_ = back;
    Raise(on_command_state_change, 2, back);
  }
}

void QtWebView::OnNewWindow(QWebEngineNewWindowRequest& request) {
  // Not taken: the engine drops the new page.
  if (RefusesNewWindow(page_->url(), request.requestedUrl())) return;
  platform::NewWindowRequest info;
  info.url = EngineAddress(request.requestedUrl());
  info.geometry = FromQRect(request.requestedGeometry());
  info.user_initiated = request.isUserInitiated();
  info.pop_up = request.destination() == QWebEngineNewWindowRequest::InNewDialog;
  // A page that was replaced may still be asking for windows: while it
  // does, it stays counted among the causes.
  if (NowMs() < departed_until_) departed_until_ = NowMs() + kDepartedHoldMs;
  platform::NewWindowDecision decision = platform::NewWindowDecision::Default;
  ++callback_depth_;
  {
    CauseScope cause(*this, CausePages());
    Raise(on_new_window, info, decision);
  }
  --callback_depth_;
  switch (decision) {
    case platform::NewWindowDecision::Cancel:
      // Not taken: the engine drops the new page.
      return;
    case platform::NewWindowDecision::SameWindow:
      // Asked about now, with the cause fixed now; only the load waits
      // until the engine's callback is over.
      ++callback_depth_;
      Navigate(info.url);
      --callback_depth_;
      return;
    case platform::NewWindowDecision::Allow:
      if (auto* target = dynamic_cast<QtWebView*>(info.target); target && target->page_) {
        target->opened_by_ = OpenerChain();
        RememberOpened(target);
        request.openIn(target->page_);
        // A script window with features (a size, no tool bar) is a pop-up:
        // its window is told that no tool bar is wanted; any other new
        // window or tab wants one.
        if (const platform::WindowRequests* requests = target->window_requests_if_set())
          Raise(requests->on_tool_bar, !info.pop_up);
        return;
      }
      [[fallthrough]];
    case platform::NewWindowDecision::Default: {
      auto* window = new PlainBrowserWindow(view_ ? view_->window() : nullptr, *this,
                                            request.requestedGeometry());
      window->web_view().opened_by_ = OpenerChain();
      RememberOpened(&window->web_view());
      request.openIn(window->web_view().page());
      window->show();
      return;
    }
  }
}

void QtWebView::RememberOpened(QtWebView* view) {
  std::erase_if(opened_, [](const QPointer<QtWebView>& opened) { return opened.isNull(); });
  opened_.emplace_back(view);
}

std::vector<std::string> QtWebView::OpenerChain() const {
  // The page that asks for the window can script it for as long as it
  // lives, and so can its frames and whoever opened this one.
  return CausePages();
}

void QtWebView::OnGeometryRequest(const QRect& geometry) {
  const platform::WindowRequests* requests = window_requests_if_set();
  if (!view_ || requests == nullptr) return;
  const QRect window = view_->window()->geometry();
  if (geometry.x() != window.x()) Raise(requests->on_window_set_left, geometry.x());
  if (geometry.y() != window.y()) Raise(requests->on_window_set_top, geometry.y());
  if (geometry.width() != view_->width()) Raise(requests->on_window_set_width, geometry.width());
  if (geometry.height() != view_->height()) Raise(requests->on_window_set_height, geometry.height());
}

void QtWebView::OnWindowScript(const std::string& function, int x, int y) {
  if (!view_) return;
  const QRect window = view_->window()->geometry();
  QRect wanted(window.topLeft(), view_->size());
  if (function == "moveTo") wanted.moveTo(x, y);
  if (function == "moveBy") wanted.translate(x, y);
  if (function == "resizeTo") wanted.setSize(QSize(x, y));
  if (function == "resizeBy") wanted.setSize(view_->size() + QSize(x, y));
  OnGeometryRequest(wanted);
}

void QtWebView::SetFavoritesPaneWidth(int width) {
  pane_width_ = std::max(0, width);
  if (pane_width_ > 0) FillFavoritesPane();
  Layout();
}

void QtWebView::FillFavoritesPane() {
  pane_->clear();
  for (const Favorite& favorite : ReadFavorites(FavoritesFolder())) {
    auto* item = new QListWidgetItem(ToQString(favorite.name), pane_);
    item->setData(Qt::UserRole, ToQString(favorite.url));
    item->setToolTip(ToQString(favorite.url));
  }
}

void QtWebView::AddFavorite(const std::string& url, const std::string& title) {
  bool ok = false;
  const QString name = QInputDialog::getText(DialogParent(), tr("Add Favorite"), tr("Name:"),
                                             QLineEdit::Normal, ToQString(FavoriteFileName(title)), &ok);
  if (!ok) return;
  if (!WriteFavorite(FavoritesFolder(), FromQString(name), url)) {
    throw Error("The favourite could not be saved in " + FavoritesFolder());
  }
  if (pane_width_ > 0) FillFavoritesPane();
}

void QtWebView::OrganizeFavorites() {
  const std::string folder = FavoritesFolder();
  QDir().mkpath(ToQString(folder));
  // The desktop's file manager organises the shortcut files.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(folder)))) {
    throw Error("No program is there to organise the favourites in " + folder);
  }
}

QWidget* QtWebView::DialogParent() const { return view_ ? view_->window() : nullptr; }

QPrinter& QtWebView::Printer() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Three quarters of an inch all round, portrait.
    printer_->setPageLayout(QPageLayout(printer_->pageLayout().pageSize(), QPageLayout::Portrait,
                                        QMarginsF(19.05, 19.05, 19.05, 19.05),
                                        QPageLayout::Millimeter));
  }
  return *printer_;
}

bool QtWebView::PrinterChosen() {
  QPrinter& printer = Printer();
  // Without a printer of the system the printer writes a file, and a file
  // needs a name before anything can be printed to it.
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return printer.isValid() && !printer.printerName().isEmpty();
}

void QtWebView::Print(bool dialog) {
  if (printing_ || !view_) return;
  QPrinter& printer = Printer();
  // Printing without a dialog needs somewhere to print to: the system's
  // printer, or what an earlier dialog chose.
  if (dialog || !PrinterChosen()) {
    QPrintDialog chooser(&printer, DialogParent());
    if (chooser.exec() != QDialog::Accepted || !view_) return;
  }
  LimitFileResolution(printer);
  printing_ = true;
  view_->print(&printer);
}

void QtWebView::PrintPreview() {
  if (printing_ || !view_) return;
  QPrintPreviewDialog preview(&Printer(), DialogParent());
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
    if (!view_) return;
    // The preview paints synchronously; the engine prints asynchronously.
    QEventLoop loop;
    bool done = false;
    auto connection = connect(view_, &QWebEngineView::printFinished, &loop, [&] {
      done = true;
      loop.quit();
    });
    LimitFileResolution(*printer);
    printing_ = true;
    view_->print(printer);
    if (!done) loop.exec();
    disconnect(connection);
    printing_ = false;
  });
  preview.exec();
}

void QtWebView::PageSetup() {
  if (printing_) return;
  QPageSetupDialog setup(&Printer(), DialogParent());
  setup.exec();
}

void QtWebView::SaveAs() {
  const QString html_only = tr("Web page, HTML only (*.html *.htm)");
  const QString archive = tr("Web archive (*.mhtml)");
  // The page chose its title: only a file name is made of it, and the
  // place suggested is the user's, never the project's own folder (a page
  // saved there would become one of the project's trusted pages).
  const QString name = ToQString(FileNameFromTitle(FromQString(page_->title()), "page"));
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty() || InsideProjectData(folder)) folder = QDir::homePath();
  if (InsideProjectData(folder)) folder = QDir::tempPath();
  QString filter;
  const QString path = QFileDialog::getSaveFileName(
      DialogParent(), tr("Save as"), QDir(folder).filePath(name + QStringLiteral(".html")),
      tr("Web page, complete (*.html *.htm)") + QStringLiteral(";;") + html_only +
          QStringLiteral(";;") + archive,
      &filter);
  if (path.isEmpty() || !page_) return;
  auto format = QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
  if (filter == html_only) format = QWebEngineDownloadRequest::SingleHtmlSaveFormat;
  if (filter == archive || path.endsWith(QLatin1String(".mhtml"), Qt::CaseInsensitive))
    format = QWebEngineDownloadRequest::MimeHtmlSaveFormat;
  page_->save(path, format);
}

void QtWebView::ExecDocumentCommand(platform::DocumentCommand command) {
  if (!has_document_ || !page_) return;
  using platform::DocumentCommand;
  switch (command) {
    case DocumentCommand::Print: Print(false); break;
    case DocumentCommand::PrintSetup: Print(true); break;
    case DocumentCommand::PrintPreview: PrintPreview(); break;
    case DocumentCommand::PageSetup: PageSetup(); break;
    case DocumentCommand::Copy: page_->triggerAction(QWebEnginePage::Copy); break;
    case DocumentCommand::Cut: page_->triggerAction(QWebEnginePage::Cut); break;
    case DocumentCommand::Paste: page_->triggerAction(QWebEnginePage::Paste); break;
    case DocumentCommand::SelectAll: page_->triggerAction(QWebEnginePage::SelectAll); break;
    case DocumentCommand::Find: {
      bool ok = false;
      const QString text = QInputDialog::getText(DialogParent(), tr("Find"), tr("Find what:"),
                                                 QLineEdit::Normal, QString(), &ok);
      if (ok) page_->findText(text);
      break;
    }
    case DocumentCommand::SaveAs: SaveAs(); break;
    case DocumentCommand::Properties:
      QMessageBox::information(DialogParent(), tr("Properties"),
                               tr("Title: %1\nAddress: %2")
                                   .arg(page_->title(), page_->url().toString()));
      break;
  }
}

void QtWebView::SetZoomPercent(int percent) {
  zoom_percent_ = std::clamp(percent, 25, 500);
  if (page_) page_->setZoomFactor(zoom_percent_ / 100.0);
}

int QtWebView::zoom_percent() const { return zoom_percent_; }

void QtWebView::SetUserAgent(const std::string& user_agent) {
  user_agent_ = user_agent;
  if (page_) page_->profile()->setHttpUserAgent(ToQString(user_agent));
}

void QtWebView::SetScrollBars(bool on) {
  scroll_bars_ = on;
  if (page_) page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, on);
}

void QtWebView::SetRegisterAsBrowser(bool on) { register_as_browser_ = on; }

}  // namespace kib::qt
