// window.external round trips against a bare prompt round trip in the same
// run: the page answers 1000 calls per iteration, timed inside the page.
// Read BM_BridgeGetValue as a ratio to BM_BarePrompt (on a busy machine run
// repetitions in random order and compare the medians:
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true),
// or the `ratio` counter of BM_BridgeVsPrompt, which interleaves both finely
// in one page and holds up far better under load.
// BM_AnswerBridgeCall is the host's share of one call, without a page.
// Needs a display:
//   xvfb-run -a build/bench/qt/qt_bridge_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt_bench_support.h"
#include "qt/qt_platform.h"
#include "qt/qt_script_bridge.h"
#include "qt/qt_web_page.h"
#include "qt/qt_web_view.h"

namespace kib::qt {
namespace {

using bench::WaitFor;

constexpr int kCallsPerIteration = 1000;

std::string EchoOrigin(const std::string& origin, const std::string&) { return origin; }
void IgnoreCommand(const std::string&, const std::vector<std::string>&) {}

// A page that answers every prompt at once with an empty text: the cost of
// the prompt hook alone. It answers bridge calls as the browser's pages do
// (BM_BridgeVsPrompt mixes both in one page).
class BarePromptPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& default_value,
                        QString* result) override {
    if (message == BridgeMarker()) {
      *result = AnswerBridgeCall(default_value, origin,
                                 BridgeHandlers{&IgnoreCommand, &EchoOrigin, nullptr});
    } else {
      result->clear();
    }
    return true;
  }
};

struct Harness {
  Harness() {
    static int argc = 1;
    static char name[] = "qt_bridge_bench";
    static char* argv[] = {name, nullptr};
    PrepareWebEngineEnvironment(false);
    app = std::make_unique<QApplication>(argc, argv);
    host = std::make_unique<QWidget>();
    bridge_view = std::make_unique<QtWebView>(host.get());
    bridge_view->on_external_get_value = &EchoOrigin;
    bare_view = std::make_unique<QWebEngineView>(host.get());
    bare_view->setPage(new BarePromptPage(&BrowserProfile(), bare_view.get()));
    host->show();
    bool bridge_loaded = false, bare_loaded = false;
    QObject::connect(bridge_view->page(), &QWebEnginePage::loadFinished, [&](bool) { bridge_loaded = true; });
    QObject::connect(bare_view->page(), &QWebEnginePage::loadFinished, [&](bool) { bare_loaded = true; });
    bridge_view->Navigate("about:blank");
    bare_view->page()->load(QUrl(QStringLiteral("about:blank")));
    ready = WaitFor([&] { return bridge_loaded && bare_loaded; });
  }

  // Seconds for kCallsPerIteration calls of `call` inside the page.
  double Time(QWebEnginePage& page, const QString& call) {
    const QString script = QStringLiteral(
        "(function () { const t = performance.now();"
        " for (let i = 0; i < %1; ++i) { %2; }"
        " return performance.now() - t; })()").arg(kCallsPerIteration).arg(call);
    double ms = -1;
    page.runJavaScript(script, [&](const QVariant& v) { ms = v.toDouble(); });
    WaitFor([&] { return ms >= 0; });
    return ms / 1000.0;
  }

  std::unique_ptr<QApplication> app;
  std::unique_ptr<QWidget> host;
  std::unique_ptr<QtWebView> bridge_view;
  std::unique_ptr<QWebEngineView> bare_view;
  bool ready = false;
};

void Run(benchmark::State& state, bool bridge) {
  Harness* h = bench::HarnessOnDisplay<Harness>();
  if (!h || !h->ready) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  QWebEnginePage& page = bridge ? *h->bridge_view->page() : *h->bare_view->page();
  const QString call = bridge ? QStringLiteral("window.external.SK2GetValue('<_state_>')")
                              : QStringLiteral("prompt('x', '')");
  for (auto _ : state) state.SetIterationTime(h->Time(page, call));
  state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

// Both in one page, in turns of ten calls (alternating which goes first), so
// that both see the same load even on a busy machine: the counters give the
// time per call of each and their ratio.
void BM_BridgeVsPrompt(benchmark::State& state) {
  Harness* h = bench::HarnessOnDisplay<Harness>();
  if (!h || !h->ready) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  constexpr int kTurns = 100, kCallsPerTurn = 10;
  const QString script = QStringLiteral(
      "(function () {"
      "  let bridge = 0, bare = 0;"
      "  const calls = (f) => { const t = performance.now();"
      "    for (let i = 0; i < %2; ++i) f();"
      "    return performance.now() - t; };"
      "  const a = () => window.external.SK2GetValue('<_state_>'), b = () => prompt('x', '');"
      "  for (let turn = 0; turn < %1; ++turn) {"
      "    if (turn % 2) { bare += calls(b); bridge += calls(a); }"
      "    else { bridge += calls(a); bare += calls(b); }"
      "  }"
      "  return [bridge, bare]; })()").arg(kTurns).arg(kCallsPerTurn);
  double bridge_ms = 0, bare_ms = 0;
  for (auto _ : state) {
    QVariantList times;
    h->bare_view->page()->runJavaScript(script, [&](const QVariant& v) { times = v.toList(); });
    if (!WaitFor([&] { return times.size() == 2; })) {
      state.SkipWithError("the page did not answer");
      return;
    }
    bridge_ms += times[0].toDouble();
    bare_ms += times[1].toDouble();
    state.SetIterationTime(times[0].toDouble() / 1000.0);
  }
  const double calls = static_cast<double>(state.iterations()) * kTurns * kCallsPerTurn;
  state.counters["bridge_us"] = bridge_ms * 1000 / calls;
  state.counters["prompt_us"] = bare_ms * 1000 / calls;
  state.counters["ratio"] = bridge_ms / bare_ms;
}

// SK2Command against SK2GetValue in one page that holds three frames, in
// turns as above: a command also names every page that could reach the
// calling script, which takes a walk over the window's frames.
void BM_CommandVsGetValue(benchmark::State& state) {
  Harness* h = bench::HarnessOnDisplay<Harness>();
  if (!h || !h->ready) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  constexpr int kTurns = 100, kCallsPerTurn = 10;
  const QString script = QStringLiteral(
      "(function () {"
      "  while (window.length < 3) document.body.appendChild(document.createElement('iframe'));"
      "  let command = 0, value = 0;"
      "  const calls = (f) => { const t = performance.now();"
      "    for (let i = 0; i < %2; ++i) f();"
      "    return performance.now() - t; };"
      "  const a = () => window.external.SK2Command('Main Web,Back'),"
      "        b = () => window.external.SK2GetValue('<_state_>');"
      "  for (let turn = 0; turn < %1; ++turn) {"
      "    if (turn % 2) { value += calls(b); command += calls(a); }"
      "    else { command += calls(a); value += calls(b); }"
      "  }"
      "  return [command, value]; })()").arg(kTurns).arg(kCallsPerTurn);
  double command_ms = 0, value_ms = 0;
  for (auto _ : state) {
    QVariantList times;
    h->bare_view->page()->runJavaScript(script, [&](const QVariant& v) { times = v.toList(); });
    if (!WaitFor([&] { return times.size() == 2; })) {
      state.SkipWithError("the page did not answer");
      return;
    }
    command_ms += times[0].toDouble();
    value_ms += times[1].toDouble();
    state.SetIterationTime(times[0].toDouble() / 1000.0);
  }
  const double calls = static_cast<double>(state.iterations()) * kTurns * kCallsPerTurn;
  state.counters["command_us"] = command_ms * 1000 / calls;
  state.counters["get_value_us"] = value_ms * 1000 / calls;
  state.counters["ratio"] = command_ms / value_ms;
}

// The host's work for one call: decoding the request, the handler, the reply.
void BM_AnswerBridgeCall(benchmark::State& state) {
  const BridgeHandlers handlers{nullptr, &EchoOrigin, nullptr};
  const QUrl origin(QStringLiteral("file:///home/user/project/Additional/start.htm"));
  // What the page script sends for SK2GetValue('<_state_>') from that page.
  const QString request =
      QStringLiteral("SK2GetValue\nfile:///home/user/project/Additional/start.htm\n<_state_>");
  for (auto _ : state) benchmark::DoNotOptimize(AnswerBridgeCall(request, origin, handlers));
}

void BM_BarePrompt(benchmark::State& state) { Run(state, false); }
void BM_BridgeGetValue(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_BarePrompt)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BridgeGetValue)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BridgeVsPrompt)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CommandVsGetValue)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AnswerBridgeCall)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kib::qt
