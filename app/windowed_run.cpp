#include "windowed_run.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPointer>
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
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "base/pending_files.h"
#include "base/process_age.h"
#include "elements/builder.h"
#include "engine_files.h"
#include "engine/browser_window.h"
#include "graphics/picture_prefetch.h"
#include "platform/dialogs.h"
#include "qt/qt_audio_module.h"
#include "qt/qt_display.h"
#include "qt/qt_first_paint.h"
#include "qt/qt_font_warmup.h"
#include "qt/qt_guard.h"
#include "platform/web_view.h"
#include "platform/window.h"
#include "project/first_fonts.h"
#include "project/first_pictures.h"
#include "project/project_file.h"
#include "qt/qt_platform.h"
#include "qt/qt_sound_output.h"
#include "qt/qt_late_web_view.h"
#include "qt/qt_web_module.h"
#include "qt/qt_window.h"
#include "start_failure.h"

namespace kib {

namespace {

// With --verbose: when the main view's first page has loaded, whichever
// view of the window loaded a page first (the start-up figure of the page a
// person waits for).
void NoteMainPageLoaded(platform::WebView& view) {
  view.on_document_complete = [&view, reported = false, then = std::move(view.on_document_complete)]() mutable {
    if (!reported) {
      reported = true;
      qt::VerboseLog("main page loaded after " + std::to_string(ProcessAgeMs()) + " ms: " + view.LocationUrl());
    }
    if (then) then();
  };
}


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

// Watches the project's files (--watch) and calls `changed` once a burst of
// changes has settled. Editors often save by writing a new file in the old
// one's place, which ends a watch on it: after each change the whole set of
// paths is watched anew.
class ProjectWatcher {
 public:
  ProjectWatcher(QString dir, std::function<void()> changed) : dir_(std::move(dir)), changed_(std::move(changed)) {
    settle_.setSingleShot(true);
    settle_.setInterval(300);
    QObject::connect(&settle_, &QTimer::timeout, [this] {
      Arm();
      changed_();
    });
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { settle_.start(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { settle_.start(); });
    Arm();
  }

 private:
  void Arm() {
    const QStringList old = watcher_.files() + watcher_.directories();
    if (!old.isEmpty()) watcher_.removePaths(old);
    QStringList paths{dir_};
    QDirIterator it(dir_, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    // Projects hold pictures, sounds and pages; a folder of many thousands of
    // files is not one an author edits by hand.
    while (it.hasNext() && paths.size() < kMaxWatched) paths << it.next();
    watcher_.addPaths(paths);
  }

  static constexpr int kMaxWatched = 4000;
  QString dir_;
  std::function<void()> changed_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

// The last load error while watching, in a box that does not block.
QPointer<QMessageBox> g_load_error_box;

void ShowLoadErrorBox(const QString& title, const QString& message) {
  if (!g_load_error_box) {
    g_load_error_box = new QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok);
    g_load_error_box->setAttribute(Qt::WA_DeleteOnClose);
    g_load_error_box->setModal(false);
  }
  g_load_error_box->setText(message + QStringLiteral("\n\nThe browser loads the project again when you save it."));
  g_load_error_box->show();
}

void CloseLoadErrorBox() {
  if (g_load_error_box) g_load_error_box->close();
}

// Loads the project again in a new window where the old one stood, in the
// state it showed when that state still exists. A project that does not load
// leaves no window and a message; the next change tries again.
void ReloadProject(qt::QtPlatform& platform, const BuilderOptions& options, std::unique_ptr<BrowserWindow>& window) {
  std::optional<Rect> where;
  std::string state;
  if (window) {
    where = window->window().bounds();
    state = window->builder().current_state();
  }
  window.reset();
  try {
    window = std::make_unique<BrowserWindow>(platform, options);
  } catch (const std::exception& error) {
    std::cerr << "kibrowser: " << error.what() << "\n";
    ShowLoadErrorBox(QString::fromStdString(options.executable_name), QString::fromStdString(error.what()));
    return;
  }
  CloseLoadErrorBox();
  window->Show();
  TSKBuilder& builder = window->builder();
  try {
    if (!state.empty() && builder.FindState(state) != nullptr && state != builder.current_state()) {
      builder.SetState(state);
    }
    if (where) builder.SetWindowBounds(*where);
  } catch (const std::exception& error) {
    std::cerr << "kibrowser: " << error.what() << "\n";
  }
  std::cerr << "kibrowser: reloaded " << options.data_dir << "\n";
}

QtMessageHandler toolkit_message_handler = nullptr;

// Loaded once the application object exists, the engine's libraries warn
// that the graphics context they would share was not set up before it (as
// a plugin's would); pages composited in software share none, so the
// warning (which --verbose would show) says nothing true.
void* LoadQuietly(void* (*load)(std::string&, std::string&), std::string& error, std::string& loader_error) {
  toolkit_message_handler = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && text.contains(QLatin1String("initialized from a plugin"))) return;
        if (toolkit_message_handler) toolkit_message_handler(type, context, text);
      });
  void* entry = load(error, loader_error);
  qInstallMessageHandler(toolkit_message_handler);
  return entry;
}

// While a packed project's last files are unpacked, look-ups wait for the
// ones still to come; should the unpack fail, the browser ends with its
// message, as a start whose unpack fails does.
class UnpackWatch {
 public:
  UnpackWatch(PendingFiles* pending, qt::QtPlatform& platform, std::string program, int& exit_code)
      : pending_(pending) {
    PendingFiles::SetCurrent(pending_);
    if (pending_ == nullptr) return;
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this, &platform, program = std::move(program), &exit_code] {
      if (!pending_->finished()) return;
      timer_.stop();
      const std::string error = pending_->error();
      if (error.empty()) return;
      std::cerr << "kibrowser: " << error << "\n";
      platform.dialogs().ShowError(program, error);
      exit_code = 1;
      platform.Quit();
    });
    timer_.start();
  }
  ~UnpackWatch() { PendingFiles::SetCurrent(nullptr); }
  UnpackWatch(const UnpackWatch&) = delete;
  UnpackWatch& operator=(const UnpackWatch&) = delete;

 private:
  PendingFiles* pending_;
  QTimer timer_;
};

int exit_status_without_handlers = 0;

// Ends the process as `exit(status)` would, without running the exit
// handlers registered before this call.
void EndWithoutExitHandlers(int status) {
  exit_status_without_handlers = status;
  std::atexit([] {
    std::fflush(nullptr);
    std::_Exit(exit_status_without_handlers);
  });
}

int RunWindowedOnPlatform(int& argc, char** argv, const WindowedRunOptions& options);

}  // namespace

bool PrepareWindowed(const WindowedRunOptions& options, std::string& error) {
  // Without a display server that answers, the toolkit gives up by aborting;
  // say what is missing and end like any other failed start instead.
  const qt::DisplayChoice display = qt::ChooseDisplay(qt::ProbeDisplayEnvironment(options.prefer_wayland));
  if (!display.error.empty()) {
    error = display.error;
    return false;
  }
  if (!display.qpa_platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(display.qpa_platform));
  // Software compositing unless the command line asks for the GPU; the
  // project's own word comes once it is read.
  qt::SetWebEngineEnvironment(options.verbose, !options.gpu);
  // The environment is settled: the desktop's font configuration (dozens of
  // files to parse, wanted by the first label) is read while the project is
  // found or unpacked and the toolkit starts.
  qt::StartReadingFontConfiguration();
  return true;
}

int RunWindowed(int& argc, char** argv, const WindowedRunOptions& options) {
  const int code = RunWindowedOnPlatform(argc, argv, options);
  // A sound thread stuck in a stalled audio server would hold the audio
  // stack's own exit handlers (and so the end of the program) until the
  // server gives up; the caller's clean-up still runs before exit.
  if (qt::SoundThreadLeftBehind()) EndWithoutExitHandlers(code);
  return code;
}

namespace {

int RunWindowedOnPlatform(int& argc, char** argv, const WindowedRunOptions& options) {
  // The pictures of the first frame are decoded on another thread while the
  // toolkit starts and the project loads.
  std::optional<PicturePrefetch> prefetch;
  // The project file, read once for the threads that look ahead into it
  // (the first pictures, the first fonts), by whichever asks first.
  const std::shared_future<ProjectLines> project_ahead =
      std::async(std::launch::deferred, [file = ProjectFileIn(options.data_dir)] { return ReadProjectFile(file); })
          .share();
  prefetch.emplace(
      options.data_dir, [project_ahead] { return FirstPictureNames(project_ahead.get()); }, options.pending_files);
  const std::string program = std::filesystem::path(argv[0] ? argv[0] : "kibrowser").filename().string();
  if (options.load_web_module) {
    qt::SetWebEngineLoader([load = options.load_web_module, program]() -> qt::WebEngineModule* {
      std::string error;
      std::string loader_error;
      void* entry = LoadQuietly(load, error, loader_error);
      if (!entry) {
        // As a start without the window module's libraries: say what is
        // missing and end.
        ReportStartFailure(program, loader_error.empty() ? error : MissingLibrariesMessage(loader_error));
        QCoreApplication::exit(1);
        return nullptr;
      }
      return reinterpret_cast<qt::WebEngineModuleEntry>(entry)();
    });
  }
  // The sound thread, which starts with the toolkit, loads the audio
  // player's module (the media backend, the sound server's client) and sets
  // the device up once the skin's first frame is on the screen, held from
  // here until then: the load would otherwise hold the dynamic loader, and
  // take a processor, while this thread loads the project and shows the
  // skin. The start sound, asked for as the window shows, plays as soon as
  // the module is there.
  qt::HoldAudioLoading();
  if (options.load_sound_module) {
    qt::SetAudioPlayerLoader([load = options.load_sound_module]() -> qt::AudioPlayerEntry {
      std::string error;
      std::string loader_error;
      void* entry = load(error, loader_error);
      // Without the audio stack the browser runs in silence.
      if (!entry) qt::VerboseLog("no sounds: " + (loader_error.empty() ? error : loader_error));
      return reinterpret_cast<qt::AudioPlayerEntry>(entry);
    });
  }
  // The project may ask for the GPU as well ("GPU=1"); a project that does
  // not read fails later, with its message.
  bool gpu = options.gpu;
  if (!gpu) {
    try {
      gpu = PreScanProject(ProjectFileIn(options.data_dir)).gpu;
    } catch (const std::exception&) {
    }
  }
  qt::PendingWebEngineSettings().software = !gpu;
  if (gpu) qt::UseGpuAfterAll();
  // On the GPU, the engine's libraries set the toolkit up for it before the
  // application object exists.
  if (gpu && !qt::LoadWebEngine()) return 1;
  qt::QtPlatformOptions platform_options;
  platform_options.verbose = options.verbose;
  platform_options.persistent_profile = !options.private_browsing;
  platform_options.storage_name = options.storage_name;
  platform_options.take_over_legacy_settings = options.own_project;
  qt::PendingWebEngineSettings().devtools = options.devtools;
  platform_options.page_menu = options.page_menu;
  platform_options.data_dir = options.data_dir;
  platform_options.first_font_families = [project_ahead] { return FontFamilyNames(project_ahead.get()); };
  qt::QtPlatform platform(argc, argv, platform_options);
  int exit_code = 0;
  const UnpackWatch unpack_watch(options.pending_files, platform,
                                 QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString(),
                                 exit_code);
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

  // An unattended run ends on time even while a message box waits for a
  // person: the box closes as if dismissed and the run goes on to its end.
  if (options.exit_after_seconds >= 0) {
    QTimer::singleShot(options.exit_after_seconds * 1000, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
  }
  // The skin first: web views made while the project loads get their
  // engine, and sounds the audio stack (held since before the sound thread
  // started), once the main window's first frame is on the screen.
  qt::HoldWebEngine();
  std::unique_ptr<BrowserWindow> window;
  std::string load_error;
  try {
    window = std::make_unique<BrowserWindow>(platform, builder_options);
  } catch (const std::exception& error) {
    load_error = error.what();
    // Start-up errors end the program with their message; while watching,
    // the author fixes the file and the browser comes up then.
    std::cerr << "kibrowser: " << error.what() << "\n";
    if (!options.watch) {
      platform.dialogs().ShowError(builder_options.executable_name, error.what());
      return 1;
    }
  }
  if (window) window->Show();
  if (window && options.verbose) NoteMainPageLoaded(window->web());
  // What the first frame needed is taken; the rest is not wanted.
  prefetch.reset();

  std::unique_ptr<ProjectWatcher> watcher;
  if (options.watch) {
    watcher = std::make_unique<ProjectWatcher>(QString::fromStdString(options.data_dir), [&] {
      ReloadProject(platform, builder_options, window);
    });
    // Shown without blocking, so that the next save can bring the browser up.
    if (!window) {
      ShowLoadErrorBox(QString::fromStdString(builder_options.executable_name), QString::fromStdString(load_error));
    }
  }
  // Without a window (a load error while watching) there is no frame to wait
  // for. The audio stack loads on the sound thread while the engine loads
  // here.
  // The main view's page goes first: the other views (tool webs) get their
  // engine once it has painted.
  qt::AfterFirstPaint(window ? qt::ParentWidget(window->window()) : nullptr, [&window] {
    qt::ReleaseAudioLoading();
    qt::ReleaseWebEngine(window ? &window->web() : nullptr);
  });

  if (options.exit_after_seconds >= 0) {
    QTimer::singleShot(options.exit_after_seconds * 1000, [&] {
      if (!options.screenshot.empty() && !SaveScreen(options.screenshot)) {
        std::cerr << "kibrowser: could not save the screen to " << options.screenshot << "\n";
        exit_code = 1;
      }
      // As the user's close: the core runs its close steps (saved edits, the
      // exit sound) and ends the program.
      try {
        if (window) window->FormClose();
      } catch (const std::exception& error) {
        std::cerr << "kibrowser: " << error.what() << "\n";
      }
      platform.Quit();
    });
  }
  const int run_code = platform.Run();
  watcher.reset();
  window.reset();
  return exit_code != 0 ? exit_code : run_code;
}

}  // namespace

}  // namespace kib
