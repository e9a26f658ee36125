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
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since the process started (its start time in /proc/self/stat
// is in clock ticks since boot); -1 when that cannot be read.
long long ProcessAgeMs() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(line.substr(name_end + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long start_ticks = 0;
  if (!(fields >> start_ticks)) return -1;
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  if (ticks_per_second <= 0) return -1;
  const long long now_ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return now_ms - static_cast<long long>(start_ticks * 1000 / ticks_per_second);
}

}  // namespace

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
    std::printf("minimal_webview: first page loaded after %lld ms%s\n", ProcessAgeMs(),
                ok ? "" : " (load failed)");
    std::fflush(stdout);
    QTimer::singleShot(hold_ms, &app, &QApplication::quit);
  });
  view.setUrl(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1]), QDir::currentPath()));
  view.show();
  return app.exec();
}
