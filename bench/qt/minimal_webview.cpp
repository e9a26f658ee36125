// The reference for the browser's start-up time and memory: the least a
// program needs to show one page in a web view. It prints the time from
// process start to the page's load-finished, then ends.
//
//   minimal_webview FILE_OR_URL [WIDTH HEIGHT]

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <string>

#include "base/process_age.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: minimal_webview FILE_OR_URL [WIDTH HEIGHT]\n");
    return 2;
  }
  // The memory figure is read by a caller while the page is shown; it asks
  // for a pause before the exit with MINIMAL_WEBVIEW_HOLD_MS.
  const int hold_ms = qEnvironmentVariableIntValue("MINIMAL_WEBVIEW_HOLD_MS");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QWebEngineView view;
  view.resize(argc >= 4 ? std::stoi(argv[2]) : 960, argc >= 4 ? std::stoi(argv[3]) : 640);
  QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
    std::printf("minimal_webview: first page loaded after %lld ms%s\n", kib::ProcessAgeMs(),
                ok ? "" : " (load failed)");
    std::fflush(stdout);
    QTimer::singleShot(hold_ms, &app, &QApplication::quit);
  });
  view.setUrl(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1]), QDir::currentPath()));
  view.show();
  return app.exec();
}
