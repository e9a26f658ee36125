#include "qt/qt_platform.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "qt/qt_accessible_button.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_edit.h"
#include "qt/qt_font_warmup.h"
#include "qt/qt_guard.h"
#include "qt/qt_label.h"
#include "graphics/picture_file_decoder.h"
#include "qt/qt_settings_store.h"
#include "qt/qt_shell.h"
#include "qt/qt_sound_output.h"
#include "qt/qt_text.h"
#include "qt/qt_timer.h"
#include "qt/qt_late_web_view.h"
#include "qt/qt_web_module.h"
#include "qt/qt_window.h"

namespace kib::qt {

namespace {

// Click to focus: a press in a window that isn't active activates it, as a
// window manager would. Without one (a bare X server) no window would ever
// get the keyboard otherwise.
class ClickToFocus final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
      QWidget* window = static_cast<QWidget*>(watched)->window();
      if (window && !window->isActiveWindow()) window->activateWindow();
    }
    return false;
  }
};

void AddChromiumFlag(QByteArray& flags, const char* flag) {
  if (flags.split(' ').contains(QByteArray(flag))) return;
  if (!flags.isEmpty()) flags += ' ';
  flags += flag;
}

bool HasRenderNode() {
  const QDir dri(QStringLiteral("/dev/dri"));
  return !dri.entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
}

}  // namespace

namespace {
bool gl_integration_off = false;  // by SetWebEngineEnvironment, not the user
}  // namespace

void SetWebEngineEnvironment(bool verbose, bool software) {
  SetVerbose(verbose || Verbose());
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const QByteArray before = flags;
  // The engine's sandbox refuses to start as root; everyone else keeps it.
  if (geteuid() == 0) AddChromiumFlag(flags, "--no-sandbox");
  if (!HasRenderNode()) AddChromiumFlag(flags, "--disable-gpu");
  if (flags != before) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    VerboseLog("web engine flags: " + flags.toStdString() +
               (geteuid() == 0 ? " (running as root: the engine's sandbox is off)" : ""));
  }
  // The engine adds this variable for the graphics drivers when it starts,
  // after the skin is up and other threads (sound, fonts, unpacking) may be
  // reading the environment. Adding a variable then moves the environment
  // under their feet; one that exists already is replaced in place.
  if (!qEnvironmentVariableIsSet("force_s3tc_enable")) qputenv("force_s3tc_enable", "true");
  // Pages composited in software need no OpenGL in this process. Without the
  // toolkit's GL integration on X11, the engine's start skips the probe it
  // asks for (a graphics context made and thrown away, with the graphics
  // driver loaded: tens of milliseconds before the first page, and the
  // driver's memory for the whole run). A value the user set stays.
  if (software && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    gl_integration_off = true;
  }
}

void UseGpuAfterAll() {
  // Emptied, not removed: the variable stays where it is in the environment
  // (other threads may be reading it), and the toolkit takes an empty value
  // as its default.
  if (gl_integration_off) qputenv("QT_XCB_GL_INTEGRATION", QByteArray(""));
  gl_integration_off = false;
}

void PrepareWebEngineEnvironment(bool verbose) {
  SetWebEngineEnvironment(verbose, PendingWebEngineSettings().software);
  // The accelerated path shares one graphics context between the toolkit and
  // the engine, made with the application object (which loads the graphics
  // drivers). Pages composited in software need none.
  if (!PendingWebEngineSettings().software) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QtPlatform::QtPlatform(int& argc, char** argv, QtPlatformOptions options) {
  SetVerbose(options.verbose);
  if (!QApplication::instance()) {
    // The environment first: the font thread reads it.
    PrepareWebEngineEnvironment(options.verbose);
    StartReadingFontConfiguration();
    app_ = std::make_unique<QApplication>(argc, argv);
    font_database_ = StartFillingFontDatabase(options.first_font_families);
  }
  // Windows going away don't end the program: the core ends it with Quit.
  QApplication::setQuitOnLastWindowClosed(false);
  qApp->installEventFilter(new ClickToFocus);
  InstallAccessibleButtons();
  WebEngineSettings& web = PendingWebEngineSettings();
  std::string executable = options.executable_name;
  if (executable.empty()) executable = FromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  const std::string storage = options.storage_name.empty() ? executable : options.storage_name;
  // Each browser its own storage: two projects never read each other's.
  if (options.persistent_profile) web.profile_name = storage;
  web.page_menus = options.page_menu;
  page_menu_ = options.page_menu;
  web.data_dir = options.data_dir;
  clock_ = std::make_unique<QtClock>();
  sound_ = std::make_unique<QtSoundOutput>();
  settings_ = std::make_unique<QtSettingsStore>(
      storage, options.take_over_legacy_settings ? LegacySettingsFileName(executable) : std::string());
  shell_ = std::make_unique<QtShell>();
  // The same decoder as the headless check, so that both see the same pictures.
  pictures_ = std::make_unique<PictureFileDecoder>();
  dialogs_ = std::make_unique<QtDialogs>();
  SetErrorReporter([](const std::string& message) {
    std::cerr << "kibrowser: " << message << "\n";
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(),
                          ToQString(message));
  });
}

QtPlatform::~QtPlatform() {
  SetErrorReporter(nullptr);
  if (font_database_.joinable()) font_database_.join();
}

std::unique_ptr<platform::NativeWindow> QtPlatform::CreateWindow() {
  return std::make_unique<QtWindow>();
}

std::unique_ptr<platform::NativeSurface> QtPlatform::CreateSurface(platform::NativeWindow& parent) {
  return std::make_unique<QtSurface>(ParentWidget(parent));
}

std::unique_ptr<platform::LabelControl> QtPlatform::CreateLabel(platform::NativeWindow& parent) {
  return std::make_unique<QtLabel>(ParentWidget(parent));
}

std::unique_ptr<platform::EditControl> QtPlatform::CreateEdit(platform::NativeWindow& parent,
                                                              platform::EditKind kind) {
  return std::make_unique<QtEdit>(ParentWidget(parent), kind);
}

std::unique_ptr<platform::WebView> QtPlatform::CreateWebView(platform::NativeWindow& parent) {
  QWidget* widget = ParentWidget(parent);
  if (!WebEngineHeld()) {
    if (auto view = CreateEngineWebView(widget)) return view;
  }
  // Held: the engine comes once the skin is on the screen. Without an engine
  // the view stays an empty place.
  return std::make_unique<LateWebView>(widget);
}

std::unique_ptr<platform::Timer> QtPlatform::CreateTimer() { return std::make_unique<QtTimer>(); }

void QtPlatform::ConfigureWebEngine(const platform::WebEngineOptions& options) {
  // The project can only narrow what the command line allows.
  WebEngineSettings& web = PendingWebEngineSettings();
  if (!options.keep_data) web.profile_name.clear();
  web.page_menus = page_menu_ && options.page_menu;
}

platform::Clock& QtPlatform::clock() { return *clock_; }
platform::SoundOutput& QtPlatform::sound() { return *sound_; }
platform::SettingsStore& QtPlatform::settings() { return *settings_; }
platform::Shell& QtPlatform::shell() { return *shell_; }
platform::PictureDecoder& QtPlatform::pictures() { return *pictures_; }
platform::Dialogs& QtPlatform::dialogs() { return *dialogs_; }

Rect QtPlatform::ScreenRect() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? FromQRect(screen->availableGeometry()) : Rect{};
}

Point QtPlatform::PointerPosition() const {
  const QPoint p = QCursor::pos();
  return Point{p.x(), p.y()};
}

int QtPlatform::Run() {
  if (quit_requested_) return 0;
  return QApplication::exec();
}

void QtPlatform::Quit() {
  quit_requested_ = true;
  // Not quit(): that first asks every window to close, and the main window
  // hands such a request to the core, which has already decided; the loop
  // would go on running.
  QCoreApplication::exit(0);
}

}  // namespace kib::qt
