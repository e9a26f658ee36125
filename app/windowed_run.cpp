#include "windowed_run.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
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
#include "qt/qt_display.h"
#include "qt/qt_platform.h"
#include "start_failure.h"

namespace kib {

namespace {

// The screen as a person sees it; where the display server lets no client
// read the screen (Wayland), the browser's own windows drawn where they stand.
QImage GrabScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  if (!qt::OnWayland()) {
    QPixmap shot = screen->grabWindow(0);
    if (!shot.isNull()) return shot.toImage();
  }
  QImage image(screen->geometry().size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->isMinimized()) continue;
    const QPixmap picture = window->grab();
    if (picture.isNull()) continue;
    // Draw only what the window's shape keeps, as the screen would.
    const QRegion mask = window->mask();
    painter.save();
    painter.translate(window->geometry().topLeft() - screen->geometry().topLeft());
    if (!mask.isEmpty()) painter.setClipRegion(mask);
    painter.drawPixmap(0, 0, picture);
    painter.restore();
  }
  return image;
}

bool SaveScreen(const std::string& file) {
  const QImage image = GrabScreen();
  return !image.isNull() && image.save(QString::fromStdString(file), "PNG");
}

}  // namespace

int RunWindowed(int& argc, char** argv, const WindowedRunOptions& options) {
  // Without a display server that answers, the toolkit gives up by aborting;
  // say what is missing and end like any other failed start instead.
  const qt::DisplayChoice display = qt::ChooseDisplay(qt::ProbeDisplayEnvironment(options.prefer_wayland));
  if (!display.error.empty()) {
    std::cerr << "kibrowser: " << display.error << "\n";
    return 1;
  }
  if (!display.qpa_platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(display.qpa_platform));
  qt::QtPlatformOptions platform_options;
  platform_options.verbose = options.verbose;
  platform_options.persistent_profile = !options.private_browsing;
  platform_options.page_menu = options.page_menu;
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
