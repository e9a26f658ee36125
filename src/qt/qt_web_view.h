#pragma once
// The web view on Qt WebEngine: a QWebEngineView with a page of our own that
// raises before-navigate, answers window.external and keeps script errors quiet.

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web_view.h"

class QListWidget;
class QPrinter;
class QWebEngineProfile;
class QWebEngineHistoryItem;
#include <QWebEngineView>

namespace kib::qt {

class WebPage;

class QtWebView final : public QObject, public platform::WebView {
 public:
  explicit QtWebView(QWidget* parent);
  ~QtWebView() override;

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
  std::string title() const override;
  bool HasDocument() const override;
  void ExecDocumentCommand(platform::DocumentCommand command) override;
  void SetZoomPercent(int percent) override;
  int zoom_percent() const override;
  void SetUserAgent(const std::string& user_agent) override;
  void SetScrollBars(bool on) override;
  void SetRegisterAsBrowser(bool on) override;
  void SetOpensNoWindows(bool on) override;  // qt_web_view_popups.cpp
  void ShowOptions() override;               // qt_web_view_options.cpp
  // The favourites: shortcut files in FavoritesFolder(); the pane lists them
  // beside the page and a click opens one in this view.
  void SetFavoritesPaneWidth(int width);
  void AddFavorite(const std::string& url, const std::string& title);
  void OrganizeFavorites();

  QWebEngineView* view() const { return view_; }
  QListWidget* favorites_pane() const { return pane_; }
  WebPage* page() const { return page_; }

  // What the engine says of a navigation it asks about.
  enum class RequestKind {
    Typed,         // an address given to the page (only Navigate gives them)
    HistoryStep,   // back or forward
    Continuation,  // a reload or a redirect: part of one already asked about
    Page           // anything a page did: a link, a script, a form, a frame
  };
  // Called by the page.
  bool OnNavigationRequest(const QUrl& url, RequestKind kind, bool main_frame);
  QString OnBridgeCall(const QString& request, const QUrl& origin);

 private:
  // Runs `action` now, or right after the engine callback that is running
  // (the engine must not start a navigation from inside its own callbacks).
  void Soon(std::function<void()> action);
  // As Soon once the view has its page; until then the action waits.
  void WithPage(std::function<void()> action);
  // Makes the engine's view and page.
  void StartEngine();
  void Layout();
  void FillFavoritesPane();
  bool ConsumePending(const QUrl& url);
  bool ConsumeStep(const QUrl& url);
  // Raises before-navigate for a history step the core asked for, to the
  // entry it leads to; false when a handler cancelled it.
  bool AskStep(const QWebEngineHistoryItem& item);
  // The pages that could have caused what the engine reports now (see
  // WebView::event_cause), and the bookkeeping behind them.
  std::vector<std::string> CausePages() const;
  void NoteFrame(const QUrl& url);
  void NoteMainFrameUrl(const QUrl& url);
  void UpdateCommandState();
  void OnNewWindow(class QWebEngineNewWindowRequest& request);
  void OnGeometryRequest(const QRect& geometry);
  void OnWindowScript(const std::string& function, int x, int y);
  // The pages that opened this view's window, then this view's page: what a
  // window this page opens is told about its openers.
  std::vector<std::string> OpenerChain() const;
  void RememberOpened(QtWebView* view);
  // The printer every print of this view uses; its page layout and
  // destination stay as the dialogs left them.
  QPrinter& Printer();
  bool PrinterChosen();
  void Print(bool dialog);
  void PrintPreview();
  void PageSetup();
  void SaveAs();
  QWidget* DialogParent() const;
  void ShowDevTools();

  QPointer<QWidget> container_;
  QListWidget* pane_ = nullptr;
  int pane_width_ = 0;
  QPointer<QWebEngineView> view_;
  WebPage* page_ = nullptr;
  bool opens_no_windows_ = false;
  void ApplyOpensNoWindows();
  bool visible_ = true;
  bool has_document_ = false;
  bool register_as_browser_ = false;
  bool navigate_complete_pending_ = false;
  int zoom_percent_ = 100;
  int callback_depth_ = 0;
  std::optional<bool> can_go_back_;
  std::optional<bool> can_go_forward_;
  // Navigations Navigate started and already raised, until the engine reports them.
  std::deque<QUrl> pending_;
  // The same for history steps GoBack and GoForward asked about.
  std::deque<QUrl> pending_steps_;
  // The page shown and every frame it has held since it was committed; the
  // view keeps a frame's address after the frame has gone or moved on, as
  // the frame's script may have left anything behind.
  std::vector<std::string> document_pages_;
  // A cross-document load has started: the next new main-frame address is
  // a new document rather than the same one changing its address.
  bool load_pending_ = false;
  // A web page took part in asking for a load under way (set_asked_by_web).
  bool load_asked_by_web_ = false;
  // The pages of the documents shown before this one, counted among the
  // causes until departed_until_ (process age in ms): the renderer of a page
  // that was replaced goes on running its script for a moment, and its
  // requests (a pop-up above all) may arrive after the next page committed.
  std::vector<std::string> departed_pages_;
  std::int64_t departed_until_ = 0;
  std::unique_ptr<QPrinter> printer_;
  bool printing_ = false;
  // Asked of the view before its engine started.
  std::vector<std::function<void()>> waiting_;
  std::optional<std::string> user_agent_;
  std::optional<bool> scroll_bars_;
  // The addresses of the pages that opened this view's page by script, in
  // order (empty for a view the browser made itself). They stay part of
  // every bridge call from here: the opener holds this window.
  std::vector<std::string> opened_by_;
  // The views of the windows this view's pages opened: their pages hold a
  // handle on this window (window.opener) and can send it anywhere for as
  // long as they live, so they count among the causes of what it reports.
  std::vector<QPointer<QtWebView>> opened_;
  // The window of this page's developer tools, once opened.
  QPointer<QWidget> devtools_window_;

  friend class WebPage;
};

// The profile every view shares: off the record until UsePersistentProfile.
QWebEngineProfile& BrowserProfile();
// Keeps cookies and cache between runs under the user's data directory; an
// empty name keeps them in memory only. Has effect only before the first view.
void UsePersistentProfile(const std::string& name);
// Whether views made from now on offer the engine's right-click menu.
void ShowPageMenus(bool show);
// Whether views made from now on open their page's developer tools (F12,
// Ctrl+Shift+I) in a window of their own. Nothing listens on the network.
void OfferDevTools(bool offer);

}  // namespace kib::qt
