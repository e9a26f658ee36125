// The reference for the browser's start-up time and memory: the least a
// program needs to show one page in a web view, set up as the browser sets
// itself up: pages composited in software with the toolkit's OpenGL
// integration off unless --gpu (then one graphics context shared with the
// engine), and a profile kept on disk under its own name, as a project's. It
// prints the time from process start to the page's load-finished, then ends.
//
//   minimal_webview [--gpu] FILE_OR_URL [WIDTH HEIGHT]

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/process_age.h"

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool gpu = false;
  if (args.size() > 1 && std::strcmp(args[1], "--gpu") == 0) {
    gpu = true;
    args.erase(args.begin() + 1);
  }
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: minimal_webview [--gpu] FILE_OR_URL [WIDTH HEIGHT]\n");
    return 2;
  }
  // The memory figure is read by a caller while the page is shown; it asks
  // for a pause before the exit with MINIMAL_WEBVIEW_HOLD_MS.
  const int hold_ms = qEnvironmentVariableIntValue("MINIMAL_WEBVIEW_HOLD_MS");
  if (!qEnvironmentVariableIsSet("force_s3tc_enable")) qputenv("force_s3tc_enable", "true");
  if (gpu) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  } else {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
  int qt_argc = 1;
  QApplication app(qt_argc, args.data());
  QWebEngineProfile profile(QStringLiteral("minimal_webview"));
  QWebEngineView view;
  auto* page = new QWebEnginePage(&profile, &view);
  view.setPage(page);
  const bool sized = args.size() >= 4;
  view.resize(sized ? std::stoi(args[2]) : 960, sized ? std::stoi(args[3]) : 640);
  QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
    std::printf("minimal_webview: first page loaded after %lld ms%s\n", kib::ProcessAgeMs(),
                ok ? "" : " (load failed)");
    std::fflush(stdout);
    QTimer::singleShot(hold_ms, &app, &QApplication::quit);
  });
  view.setUrl(QUrl::fromUserInput(QString::fromLocal8Bit(args[1]), QDir::currentPath()));
  view.show();
  const int code = app.exec();
  // The page goes before its profile.
  delete page;
  return code;
}
