#pragma once
// Helpers of the Qt platform's tests: waiting on the event loop, temporary
// page files, synthetic pointer input through the X server.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cstdlib>
#include <functional>
#include <string>

namespace kib::qt::test {

inline bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

#define KIB_REQUIRE_DISPLAY() \
  if (!::kib::qt::test::HasDisplay()) GTEST_SKIP() << "no display (scripts/test runs these under Xvfb)"

// Runs the event loop until `done` holds or `timeout_ms` have passed.
inline bool WaitFor(const std::function<bool()>& done, int timeout_ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// Runs the event loop for a while (to see that something does NOT happen).
inline void Spin(int ms) {
  WaitFor([] { return false; }, ms);
}

// A directory of page files, removed at the end of the test.
class PageDir {
 public:
  std::string Write(const std::string& name, const std::string& html) {
    const QString path = QDir(dir_.path()).filePath(QString::fromStdString(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(html.data(), static_cast<qint64>(html.size()));
    return path.toStdString();
  }
  std::string Url(const std::string& name) const {
    return QUrl::fromLocalFile(QDir(dir_.path()).filePath(QString::fromStdString(name))).toString().toStdString();
  }

 private:
  QTemporaryDir dir_;
};

// Pointer input through the X server (xdotool), as a person would give it.
inline bool Xdotool(const QStringList& arguments) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) return false;
  QProcess process;
  process.start(QStringLiteral("xdotool"), arguments);
  return process.waitForFinished(5000) && process.exitCode() == 0;
}

}  // namespace kib::qt::test
