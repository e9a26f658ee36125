// A state switch on screen: the generated projects of 1,000 and 10,000
// elements (bench/project/generated_project.h) loaded through the engine and
// the Qt platform as the windowed browser loads them, switching between their
// two states, each of which moves and re-skins every element; beside it a
// plain Qt program that does the same to the same widgets (per ten elements a
// panel window and five pictures with their outlines re-skinned, two labels
// and two edit boxes moved). A switch is timed from the call until the last
// repaint it caused has run (the window then stays still for 100 ms).
//
// The figure is the marginal cost per element between 1,000 and 10,000
// elements, (T(10,000) - T(1,000)) / 9,000, of each (the medians of the
// repetitions), and the engine's against the plain program's (goal: at most
// 1.5). The window's own repaint, paid once per switch, drops out of it.
// Wall time: the toolkit's work happens in the event loop.
//   xvfb-run -a -s '-screen 0 1600x1000x24' build/bench/qt/state_switch_bench --benchmark_repetitions=5
// With --gpu the windows are made as the browser makes them with --gpu.
// Beside the time, the moves, resizes and paints of widgets per element and
// switch (one of each is the least a switch that moves and re-skins all needs).
// KIB_BENCH_SCREENSHOT=file.png saves the screen after the first switch of
// each scene (to see that both show what they should).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBitmap>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../project/generated_project.h"
#include "../repetition_reporter.h"
#include "elements/builder.h"
#include "engine/browser_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_web_module.h"
#include "qt_bench_support.h"

namespace kib::qt {
namespace {

using Clock = std::chrono::steady_clock;

// Notes the time of the last repaint of any window.
class BenchApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  Clock::time_point last_repaint;
  // Widget events of the running switch, by kind.
  long moves = 0;
  long resizes = 0;
  long paints = 0;

 protected:
  bool notify(QObject* receiver, QEvent* event) override {
    // Asked before: an event (a deferred delete) can take its receiver along.
    const QEvent::Type type = event->type();
    const bool widget = receiver->isWidgetType();
    const bool result = QApplication::notify(receiver, event);
    if (type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::Expose) {
      last_repaint = Clock::now();
    }
    if (widget) {
      if (type == QEvent::Move) ++moves;
      if (type == QEvent::Resize) ++resizes;
      if (type == QEvent::Paint) ++paints;
    }
    return result;
  }
};

// A widget that shows a picture, cut to its outline, as a plain program
// shows a skinned control.
class PictureWidget final : public QWidget {
 public:
  explicit PictureWidget(QWidget* parent, Qt::WindowFlags flags = {}) : QWidget(parent, flags) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // The picture, its size and its outline (where it is not the key colour).
  void SetPicture(const QImage& image) {
    image_ = image;
    resize(image.size());
    setMask(QRegion(QBitmap::fromImage(image.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor))));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

 private:
  QImage image_;
};

// The plain program: the generated project's widgets and their two states.
class PlainScene {
 public:
  explicit PlainScene(int elements) {
    const QString graphics = QString::fromStdString(kib::bench::ProjectDir(elements)) + "Graphics/";
    const auto picture = [&](const char* name) {
      return QImage(graphics + name).convertToFormat(QImage::Format_RGB32);
    };
    skin_ = picture("skin.bmp");
    panel_[0] = picture("panel_a.bmp");
    panel_[1] = picture("panel_b.bmp");
    button_[0] = picture("b_n.bmp");
    button_[1] = picture("c_n.bmp");
    main_ = std::make_unique<PictureWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    main_->move(10, 10);
    main_->SetPicture(skin_);
    for (int g = 0; g < elements / 10; ++g) {
      Group group;
      group.panel = new PictureWidget(main_.get(), Qt::Tool | Qt::FramelessWindowHint);
      for (int b = 0; b < 5; ++b) group.buttons[b] = new PictureWidget(b < 3 ? group.panel : main_.get());
      group.labels[0] = new QLabel(QStringLiteral("label %1").arg(g), group.panel);
      group.labels[1] = new QLabel(QStringLiteral("Page Title"), main_.get());
      for (QLabel* label : group.labels) label->resize(label == group.labels[0] ? 60 : 200, 14);
      for (int e = 0; e < 2; ++e) {
        group.edits[e] = new QLineEdit(main_.get());
        group.edits[e]->resize(90, 18);
      }
      groups_.push_back(group);
    }
    Switch(false);
    for (Group& group : groups_) {
      for (QWidget* widget : group.buttons) widget->show();
      for (QWidget* widget : group.labels) widget->show();
      for (QWidget* widget : group.edits) widget->show();
      group.panel->show();
    }
    main_->show();
  }

  // State "A" (false) or "B" (true), placed as the generated project's.
  void Switch(bool b) {
    // The main window's picture is the same in both states: like the engine,
    // the plain program leaves it.
    const QPoint origin = main_->pos();
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
      Group& group = groups_[g];
      group.panel->move(origin + QPoint((g + (b ? 5 : 0)) % 700, b ? 60 : 40));
      group.panel->SetPicture(panel_[b]);
      for (int i = 0; i < 5; ++i) {
        group.buttons[i]->move(i * 20 + (b ? 3 : 0), (g + (b ? 7 : 0)) % 500);
        group.buttons[i]->SetPicture(button_[b]);
      }
      group.labels[0]->move(b ? 6 : 2, b ? 4 : 2);
      group.labels[1]->move(b ? 6 : 2, b ? 4 : 2);
      for (int e = 0; e < 2; ++e) group.edits[e]->move(300 + e * 100 + (b ? 9 : 0), (g + (b ? 3 : 0)) % 500);
    }
  }

 private:
  struct Group {
    PictureWidget* panel = nullptr;
    PictureWidget* buttons[5] = {};
    QLabel* labels[2] = {};
    QLineEdit* edits[2] = {};
  };
  QImage skin_;
  QImage panel_[2];
  QImage button_[2];
  std::unique_ptr<PictureWidget> main_;
  std::vector<Group> groups_;
};

// --gpu: the windows as the browser makes them with --gpu.
bool gpu = false;

struct Harness {
  Harness() {
    static int argc = 1;
    static char name[] = "state_switch_bench";
    static char* argv[] = {name, nullptr};
    // Set up as the windowed browser sets itself up: web views composited
    // in software unless --gpu is given here too, so that its windows are
    // plain windows drawn by the toolkit (on the GPU path every window is
    // made for the accelerated path, and each repaint goes through it).
    PendingWebEngineSettings().software = !gpu;
    PrepareWebEngineEnvironment(false);
    app = std::make_unique<BenchApplication>(argc, argv);
    QtPlatformOptions options;
    options.executable_name = "state_switch_bench";
    options.persistent_profile = false;
    platform = std::make_unique<QtPlatform>(argc, argv, options);
  }

  BrowserWindow& Window(int elements) {
    if (!windows[elements]) Clear();
    auto& window = windows[elements];
    if (!window) {
      BuilderOptions builder_options;
      builder_options.data_dir = kib::bench::ProjectDir(elements);
      builder_options.executable_name = "state_switch_bench";
      window = std::make_unique<BrowserWindow>(*platform, builder_options);
      window->Show();
      Settle();
    }
    return *window;
  }

  // Runs the event loop until nothing has repainted for 100 ms (at most 20 s).
  void Settle() {
    using namespace std::chrono_literals;
    const auto start = Clock::now();
    while (Clock::now() - app->last_repaint < 100ms && Clock::now() - start < 20s) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  PlainScene& Plain(int elements);

  // One scene on the screen at a time: the last one goes, with the windows
  // its widgets left to be deleted later (which only an event loop of our
  // own would otherwise get to).
  void Clear() {
    windows.clear();
    plain.reset();
    plain_elements = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
  }

  std::unique_ptr<BenchApplication> app;
  std::unique_ptr<QtPlatform> platform;
  std::map<int, std::unique_ptr<BrowserWindow>> windows;
  std::unique_ptr<PlainScene> plain;
  int plain_elements = 0;
};

PlainScene& Harness::Plain(int elements) {
  if (!plain || plain_elements != elements) {
    Clear();
    plain = std::make_unique<PlainScene>(elements);
    plain_elements = elements;
    Settle();
  }
  return *plain;
}

// Saves the screen once per scene when KIB_BENCH_SCREENSHOT names a file
// (the scene's name goes before its extension).
void ScreenshotOnce(const std::string& scene) {
  static std::map<std::string, bool> taken;
  const char* file = std::getenv("KIB_BENCH_SCREENSHOT");
  if (file == nullptr || *file == '\0' || taken[scene]) return;
  taken[scene] = true;
  std::string path = file;
  const auto dot = path.rfind('.');
  path.insert(dot == std::string::npos ? path.size() : dot, "-" + scene);
  if (QScreen* screen = QGuiApplication::primaryScreen()) screen->grabWindow(0).save(QString::fromStdString(path));
}

// Runs `switch_to` (true: to "B") alternately and times each switch until
// its last repaint; the counter is the median-free mean per switch in ms.
template <typename Switch>
void TimeSwitches(benchmark::State& state, Harness& h, const std::string& scene, Switch switch_to) {
  bool to_b = true;
  double seconds = 0;
  h.app->moves = h.app->resizes = h.app->paints = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    h.app->last_repaint = start;
    switch_to(to_b);
    const auto returned = Clock::now();
    h.Settle();
    const double took = std::chrono::duration<double>(std::max(returned, h.app->last_repaint) - start).count();
    state.SetIterationTime(took);
    seconds += took;
    to_b = !to_b;
    ScreenshotOnce(scene);
  }
  state.counters["ms_per_switch"] = seconds * 1e3 / static_cast<double>(state.iterations());
  // What the toolkit was asked to do per element and switch (a widget moved
  // twice, or painted twice, shows here).
  const double per = static_cast<double>(state.range(0)) * static_cast<double>(state.iterations());
  state.counters["moves"] = static_cast<double>(h.app->moves) / per;
  state.counters["resizes"] = static_cast<double>(h.app->resizes) / per;
  state.counters["paints"] = static_cast<double>(h.app->paints) / per;
}

void BM_StateSwitchOnScreen(benchmark::State& state) {
  Harness* h = bench::HarnessOnDisplay<Harness>();
  if (!h) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  const int elements = static_cast<int>(state.range(0));
  BrowserWindow& window = h->Window(elements);
  TimeSwitches(state, *h, "engine-" + std::to_string(elements),
               [&](bool to_b) { window.builder().SetState(to_b ? "B" : "A"); });
}
BENCHMARK(BM_StateSwitchOnScreen)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(6);

void BM_PlainQtSwitch(benchmark::State& state) {
  Harness* h = bench::HarnessOnDisplay<Harness>();
  if (!h) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  const int elements = static_cast<int>(state.range(0));
  PlainScene& scene = h->Plain(elements);
  TimeSwitches(state, *h, "plain-" + std::to_string(elements), [&](bool to_b) { scene.Switch(to_b); });
}
BENCHMARK(BM_PlainQtSwitch)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// Keeps the time per switch of every repetition, by benchmark and size.
class SwitchReporter : public kib::bench::RepetitionReporter {
 public:
  SwitchReporter()
      : RepetitionReporter("ms_per_switch",
                           [](const Run& run) { return run.run_name.function_name + "/" + run.run_name.args; }) {}

  // Microseconds per element between 1,000 and 10,000 elements; 0 without both.
  double Marginal(const std::string& name) const {
    const double small = Median(name + "/1000");
    const double large = Median(name + "/10000");
    if (small <= 0 || large <= 0) return 0;
    return (large - small) * 1e3 / 9000.0;
  }
};

}  // namespace
}  // namespace kib::qt

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--gpu") kib::qt::gpu = true;
  }
  kib::qt::SwitchReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double engine = reporter.Marginal("BM_StateSwitchOnScreen");
  const double plain = reporter.Marginal("BM_PlainQtSwitch");
  if (engine > 0 && plain > 0) {
    std::printf(
        "on-screen switch, marginal cost per element from 1,000 to 10,000: %.2f us, plain Qt %.2f us; engine / "
        "plain: %.2f (goal: at most 1.5)\n",
        engine, plain, engine / plain);
  }
  benchmark::Shutdown();
  return 0;
}
