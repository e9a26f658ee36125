#include "qt/qt_web_engine_module.h"

#include <QLoggingCategory>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWidget>

#include "base/pending_files.h"
#include "qt/qt_file_requests.h"
#include "qt/qt_guard.h"
#include "qt/qt_web_view.h"

namespace kib::qt {

namespace {

QLoggingCategory::CategoryFilter toolkit_filter = nullptr;

// The engine's start-up report describes the graphics context shared with
// the toolkit, which pages composited in software go without (it would
// read a context that is not there).
void WithoutContextReport(QLoggingCategory* category) {
  if (toolkit_filter) toolkit_filter(category);
  if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0) {
    category->setEnabled(QtInfoMsg, false);
    category->setEnabled(QtDebugMsg, false);
  }
}

class QtWebEngineModule final : public WebEngineModule {
 public:
  void Configure(const WebEngineSettings& settings) override {
    SetVerbose(settings.verbose);
    SetErrorReporter(settings.report_error);
    UsePersistentProfile(settings.profile_name);
    ShowPageMenus(settings.page_menus);
    OfferDevTools(settings.devtools);
    SetProjectDataDir(settings.data_dir);
    PendingFiles::SetCurrent(settings.pending_files);
    // The engine asks the toolkit's scene graph how to draw; in software it
    // turns its own GPU use off as well, and no graphics context is made.
    if (settings.software && !views_made_) {
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
      if (!toolkit_filter) toolkit_filter = QLoggingCategory::installFilter(WithoutContextReport);
      VerboseLog("web views: software compositing (--gpu draws them on the GPU)");
    }
  }

  std::unique_ptr<platform::WebView> CreateWebView(QWidget* parent) override {
    views_made_ = true;
    return std::make_unique<QtWebView>(parent);
  }

  void PrepareAcceleratedWindow(QWidget* window) override {
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::Software) return;
    // Web views draw through the toolkit's accelerated path, which needs a
    // window made for it: a window made for plain drawing would be destroyed
    // and made again when its first web view appears (a flicker, and a new
    // native window). A hidden child of that kind makes it right from the start.
    auto* accelerated = new QQuickWidget(window);
    accelerated->setGeometry(0, 0, 1, 1);
    accelerated->setAttribute(Qt::WA_TransparentForMouseEvents);
    accelerated->hide();
  }

 private:
  bool views_made_ = false;
};

}  // namespace

WebEngineModule& QtWebEngine() {
  static QtWebEngineModule module;
  return module;
}

}  // namespace kib::qt
