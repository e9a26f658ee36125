// A state switch on screen: the generated projects of 100, 1,000 and 10,000 elements
// (bench/project/generated_project.h) loaded through the engine and the Qt
// platform as the windowed browser loads them, switching between their two
// states, each of which moves and re-skins every element. A switch is timed
// from the call until the last repaint it caused has run (the window then
// stays still for 100 ms); the figure is the time per element, and at the
// end the per-element cost at 10,000 is set against that at 100 (medians of
// the repetitions). A switch of few elements is mostly the window's own
// repaint, which the per-element figure at 100 carries in full. Wall time: the toolkit's work happens in the event loop.
//   xvfb-run -a -s '-screen 0 1600x1000x24' build/bench/qt/state_switch_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../project/generated_project.h"
#include "../repetition_reporter.h"
#include "elements/builder.h"
#include "engine/browser_window.h"
#include "qt/qt_platform.h"
#include "qt_bench_support.h"

namespace kib::qt {
namespace {

using Clock = std::chrono::steady_clock;

// Notes the time of the last repaint of any window.
class BenchApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  Clock::time_point last_repaint;

 protected:
  bool notify(QObject* receiver, QEvent* event) override {
    const bool result = QApplication::notify(receiver, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::Expose) {
      last_repaint = Clock::now();
    }
    return result;
  }
};

struct Harness {
  Harness() {
    static int argc = 1;
    static char name[] = "state_switch_bench";
    static char* argv[] = {name, nullptr};
    PrepareWebEngineEnvironment(false);
    app = std::make_unique<BenchApplication>(argc, argv);
    QtPlatformOptions options;
    options.executable_name = "state_switch_bench";
    options.persistent_profile = false;
    platform = std::make_unique<QtPlatform>(argc, argv, options);
  }

  BrowserWindow& Window(int elements) {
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

  std::unique_ptr<BenchApplication> app;
  std::unique_ptr<QtPlatform> platform;
  std::map<int, std::unique_ptr<BrowserWindow>> windows;
};

void BM_StateSwitchOnScreen(benchmark::State& state) {
  Harness* h = bench::HarnessOnDisplay<Harness>();
  if (!h) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  const int elements = static_cast<int>(state.range(0));
  BrowserWindow& window = h->Window(elements);
  bool to_b = true;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    h->app->last_repaint = start;
    window.builder().SetState(to_b ? "B" : "A");
    const auto returned = Clock::now();
    h->Settle();
    const double took = std::chrono::duration<double>(std::max(returned, h->app->last_repaint) - start).count();
    state.SetIterationTime(took);
    seconds += took;
    to_b = !to_b;
  }
  state.counters["us_per_element"] =
      seconds * 1e6 / static_cast<double>(elements) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StateSwitchOnScreen)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// Keeps the per-element cost of every repetition, by element count.
class ScalingReporter : public kib::bench::RepetitionReporter {
 public:
  ScalingReporter() : RepetitionReporter("us_per_element", [](const Run& run) { return run.run_name.args; }) {}
};

}  // namespace
}  // namespace kib::qt

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kib::qt::ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double small = reporter.Median("100");
  const double middle = reporter.Median("1000");
  const double large = reporter.Median("10000");
  if (small > 0 && large > 0) {
    std::printf(
        "on-screen switch per element: %.1f us at 100, %.1f us at 1,000, %.1f us at 10,000; 10,000 / 100: %.2f "
        "(goal: at most 1.5)\n",
        small, middle, large, large / small);
  }
  benchmark::Shutdown();
  return 0;
}
