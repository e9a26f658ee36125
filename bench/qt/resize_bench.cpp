// One live-resize step of the main window on screen: the demo project loaded
// through the engine and the Qt platform as the windowed browser loads it,
// against the least window that does the same on screen (a frameless widget
// painting a picture of its own size, with a web view following its size).
//
// A step resizes the top-level widget, as the window system's size change
// does, and ends when the window's repaint has run and reached the X server:
// for the browser that is the core's size handling (nine-slice rebuild,
// window shape, anchored controls, relative panels, the web area), the
// composition of the back buffer and its flush. Each iteration runs one step
// of each window, alternating which goes first, so both see the same load;
// after each step the windows settle (untimed) until nothing repaints.
// Read the `ratio` counter (browser / reference); the iteration time is the
// browser's step. `*_handlers_ms` is the part of a step spent in the window's
// own resize and paint handling (for the browser: the core's size handling,
// its children following, the composition and the picture drawn), the rest
// being the toolkit's composition of the window with its web views and the
// wait for its next frame. The demo's window holds three web views, the
// reference one. The two windows lie side by side, so the screen must hold
// both at the largest size:
//   xvfb-run -a -s '-screen 0 3900x1100x24' build/bench/qt/resize_bench

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

#include "elements/builder.h"
#include "engine/browser_window.h"
#include "qt_bench_support.h"
#include "qt/qt_platform.h"
#include "qt/qt_web_page.h"
#include "qt/qt_web_view.h"
#include "qt/qt_window.h"

namespace kib::qt {
namespace {

using bench::WaitFor;

constexpr int kTimeoutMs = 10000;
constexpr int kGap = 20;  // between the two windows

// The application notes when a repaint of the watched window has reached
// the X server: the end of the update (or expose) event of its native window
// during which the widget painted, followed by a round trip to the server.
class BenchApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  void Watch(QWidget* widget) {
    widget_ = widget;
    window_ = widget ? widget->windowHandle() : nullptr;
    painted_ = false;
    done = false;
    handlers = std::chrono::steady_clock::duration::zero();
  }

  bool done = false;
  // Time spent in the window's own resize and paint handling during the step.
  std::chrono::steady_clock::duration handlers{};
  std::chrono::steady_clock::time_point done_at;
  // The last update or expose of any window.
  std::chrono::steady_clock::time_point last_repaint;

 protected:
  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose) {
      last_repaint = std::chrono::steady_clock::now();
    }
    if (widget_ == nullptr || done) return QApplication::notify(receiver, event);
    if (receiver == widget_ && event->type() == QEvent::Paint) painted_ = true;
    // The widget's update request repaints and flushes it; the native
    // window's expose or paint does the same when the server asks for it.
    const QEvent::Type type = event->type();
    const bool repaint_point =
        (receiver == widget_ && type == QEvent::UpdateRequest) ||
        (receiver == window_ && (type == QEvent::UpdateRequest || type == QEvent::Expose || type == QEvent::Paint));
    const bool handler = receiver == widget_ && (type == QEvent::Resize || type == QEvent::Paint);
    const auto start = std::chrono::steady_clock::now();
    const bool result = QApplication::notify(receiver, event);
    if (handler) handlers += std::chrono::steady_clock::now() - start;
    if (repaint_point && painted_) {
      RoundTrip();
      done_at = std::chrono::steady_clock::now();
      done = true;
    }
    return result;
  }

 private:
  // Waits until the X server has handled every request sent so far.
  void RoundTrip() {
    auto* x11 = nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }

  QWidget* widget_ = nullptr;
  QWindow* window_ = nullptr;
  bool painted_ = false;
};

// The reference: what any program with a window-size picture and a web view
// does on a size change, and nothing else.
class ReferenceWindow final : public QWidget {
 public:
  ReferenceWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    view = new QWebEngineView(this);
  }

  QWebEngineView* view;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    picture_ = QImage(event->size(), QImage::Format_RGB32);
    picture_.fill(QColor(40, 60, 90));
    // The web area keeps fixed margins, as the demo's does.
    view->setGeometry(221, 102, std::max(1, width() - 221 - 40), std::max(1, height() - 102 - 60));
  }
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
  }

 private:
  QImage picture_;
};

struct Harness {
  Harness() {
    static int argc = 1;
    static char name[] = "resize_bench";
    static char* argv[] = {name, nullptr};
    PrepareWebEngineEnvironment(false);
    app = std::make_unique<BenchApplication>(argc, argv);
    QtPlatformOptions options;
    options.executable_name = "resize_bench";
    options.persistent_profile = false;
    platform = std::make_unique<QtPlatform>(argc, argv, options);

    BuilderOptions builder_options;
    builder_options.data_dir = KIB_DEMO_DIR;
    builder_options.executable_name = "resize_bench";
    browser = std::make_unique<BrowserWindow>(*platform, builder_options);
    browser->Show();
    browser_widget = ParentWidget(browser->window());
    browser_widget->move(0, 0);

    reference = std::make_unique<ReferenceWindow>();
    reference->setGeometry(1920 + kGap, 0, 960, 640);
    reference->show();

    bool browser_loaded = false, reference_loaded = false;
    auto& main_view = static_cast<QtWebView&>(browser->web());
    QObject::connect(main_view.page(), &QWebEnginePage::loadFinished,
                     [&](bool) { browser_loaded = true; });
    QObject::connect(reference->view->page(), &QWebEnginePage::loadFinished,
                     [&](bool) { reference_loaded = true; });
    reference->view->load(QUrl::fromLocalFile(QStringLiteral(KIB_DEMO_DIR "Additional/start.htm")));
    ready = WaitFor([&] { return browser_loaded && reference_loaded; });
    // Let the start sound, the first paints and the pages' own scripts settle.
    QElapsedTimer settle;
    settle.start();
    WaitFor([&] { return settle.elapsed() > 2000; });
  }

  struct Timing {
    double on_screen = 0;  // seconds from the size change to its repaint on the server
    double handlers = 0;   // seconds of that in the window's resize and paint handling
  };

  // One step of `window` to `size`.
  Timing Step(QWidget& window, QSize size) {
    app->Watch(&window);
    const auto start = std::chrono::steady_clock::now();
    window.resize(size);
    QElapsedTimer clock;
    clock.start();
    while (!app->done) {
      if (clock.elapsed() > kTimeoutMs) throw std::runtime_error("the window did not repaint");
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    const std::chrono::duration<double> took = app->done_at - start;
    const std::chrono::duration<double> handlers = app->handlers;
    app->Watch(nullptr);
    if (window.size() != size) throw std::runtime_error("the window did not take the size");
    Settle();
    return {took.count(), handlers.count()};
  }

  // Lets what follows a step (the web views drawn again at their new size
  // and their windows recomposed) end before the next step starts, so that
  // no step pays for the one before: until no window has repainted for a
  // while.
  void Settle() {
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - app->last_repaint < 60ms &&
           std::chrono::steady_clock::now() - start < 2s) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  std::unique_ptr<BenchApplication> app;
  std::unique_ptr<QtPlatform> platform;
  std::unique_ptr<BrowserWindow> browser;
  QWidget* browser_widget = nullptr;
  std::unique_ptr<ReferenceWindow> reference;
  bool ready = false;
};

// state.range(): the two sizes a step alternates between.
void BM_ResizeStep(benchmark::State& state) {
  Harness* h = bench::HarnessOnDisplay<Harness>();
  if (!h || !h->ready) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  const QSize sizes[2] = {QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))),
                          QSize(static_cast<int>(state.range(2)), static_cast<int>(state.range(3)))};
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int widest = std::max(sizes[0].width(), sizes[1].width());
  const int tallest = std::max(sizes[0].height(), sizes[1].height());
  if (screen.width() < 2 * 1920 + kGap || screen.height() < tallest || widest > 1920) {
    state.SkipWithError("the screen must hold both windows side by side (-screen 0 3900x1100x24)");
    return;
  }
  Harness::Timing browser_total, reference_total;
  std::int64_t step = 0;
  try {
    // Start from the second size, so every timed step changes the size.
    for (QWidget* window : {h->browser_widget, static_cast<QWidget*>(h->reference.get())}) {
      if (window->size() != sizes[1]) h->Step(*window, sizes[1]);
    }
    for (auto _ : state) {
      const QSize size = sizes[step % 2];
      Harness::Timing browser, reference;
      if (step % 4 < 2) {
        browser = h->Step(*h->browser_widget, size);
        reference = h->Step(*h->reference, size);
      } else {
        reference = h->Step(*h->reference, size);
        browser = h->Step(*h->browser_widget, size);
      }
      ++step;
      browser_total.on_screen += browser.on_screen;
      browser_total.handlers += browser.handlers;
      reference_total.on_screen += reference.on_screen;
      reference_total.handlers += reference.handlers;
      state.SetIterationTime(browser.on_screen);
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  const double steps = static_cast<double>(step);
  state.counters["browser_ms"] = browser_total.on_screen * 1000 / steps;
  state.counters["reference_ms"] = reference_total.on_screen * 1000 / steps;
  state.counters["ratio"] = browser_total.on_screen / reference_total.on_screen;
  state.counters["browser_handlers_ms"] = browser_total.handlers * 1000 / steps;
  state.counters["reference_handlers_ms"] = reference_total.handlers * 1000 / steps;
  state.counters["handlers_ratio"] = browser_total.handlers / reference_total.handlers;
}

BENCHMARK(BM_ResizeStep)
    ->Args({900, 600, 1280, 800})
    ->Args({1920, 1080, 1918, 1078})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace kib::qt
