#include "windowed_run.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "elements/builder.h"
#include "engine_files.h"
#include "engine/browser_window.h"
#include "platform/dialogs.h"
#include "qt/qt_platform.h"
#include "start_failure.h"

namespace kib {

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

bool SaveScreen(const std::string& file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  return screen->grabWindow(0).save(QString::fromStdString(file), "PNG");
}

}  // namespace

int RunWindowed(int& argc, char** argv, const WindowedRunOptions& options) {
  // Without any display the toolkit gives up by aborting; say what is
  // missing and end like any other failed start instead.
  if (!HasDisplay()) {
    std::cerr << "kibrowser: no display to show the browser on (DISPLAY is not set); "
                 "kibrowser --check checks a project without one\n";
    return 1;
  }
  qt::QtPlatformOptions platform_options;
  platform_options.verbose = options.verbose;
  qt::QtPlatform platform(argc, argv, platform_options);
  if (const std::string missing = MissingEngineFiles(); !missing.empty()) {
    ReportStartFailure(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString(), missing);
    return 1;
  }
  // A published browser's icon (kibpack --icon) shows on all its windows.
  if (const QString icon = QString::fromStdString(options.data_dir) + "kibrowser-icon.png"; QFileInfo::exists(icon)) {
    QApplication::setWindowIcon(QIcon(icon));
  }

  BuilderOptions builder_options;
  builder_options.data_dir = options.data_dir;
  builder_options.executable_name =
      QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
  builder_options.arguments = options.arguments;
  builder_options.verbose = options.verbose;

  std::unique_ptr<BrowserWindow> window;
  try {
    window = std::make_unique<BrowserWindow>(platform, builder_options);
  } catch (const std::exception& error) {
    // Start-up errors end the program with their message.
    std::cerr << "kibrowser: " << error.what() << "\n";
    platform.dialogs().ShowError(builder_options.executable_name, error.what());
    return 1;
  }
  window->Show();

  int exit_code = 0;
  if (options.exit_after_seconds >= 0) {
    QTimer::singleShot(options.exit_after_seconds * 1000, [&] {
      if (!options.screenshot.empty() && !SaveScreen(options.screenshot)) {
        std::cerr << "kibrowser: could not save the screen to " << options.screenshot << "\n";
        exit_code = 1;
      }
      // As the user's close: the core runs its close steps (saved edits, the
      // exit sound) and ends the program.
      try {
        window->FormClose();
      } catch (const std::exception& error) {
        std::cerr << "kibrowser: " << error.what() << "\n";
      }
      platform.Quit();
    });
  }
  const int run_code = platform.Run();
  window.reset();
  return exit_code != 0 ? exit_code : run_code;
}

}  // namespace kib
