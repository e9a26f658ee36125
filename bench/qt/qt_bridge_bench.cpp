// window.external round trips against a bare prompt round trip in the same
// run: the page answers 1000 calls per iteration, timed inside the page.
// Read BM_BridgeGetValue as a ratio to BM_BarePrompt, or the `ratio` counter
// of BM_BridgeVsPrompt, which times both in every iteration (alternating
// which goes first) and so holds up better on a busy machine.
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

#include "qt/qt_platform.h"
#include "qt/qt_script_bridge.h"
#include "qt/qt_web_page.h"
#include "qt/qt_web_view.h"

namespace kib::qt {
namespace {

constexpr int kCallsPerIteration = 1000;

// A page that answers every prompt at once with an empty text: the cost of
// the prompt hook alone.
class BarePromptPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString* result) override {
    result->clear();
    return true;
  }
};

bool WaitFor(const std::function<bool()>& done, int timeout_ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct Harness {
  Harness() {
    static int argc = 1;
    static char name[] = "qt_bridge_bench";
    static char* argv[] = {name, nullptr};
    PrepareWebEngineEnvironment(false);
    app = std::make_unique<QApplication>(argc, argv);
    host = std::make_unique<QWidget>();
    bridge_view = std::make_unique<QtWebView>(host.get());
    bridge_view->on_external_get_value = [](const std::string& origin, const std::string&) {
      return origin;
    };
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

Harness* TheHarness() {
  static Harness* harness = [] {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? new Harness : nullptr;
  }();
  return harness;
}

void Run(benchmark::State& state, bool bridge) {
  Harness* h = TheHarness();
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

void BM_BridgeVsPrompt(benchmark::State& state) {
  Harness* h = TheHarness();
  if (!h || !h->ready) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  const QString bridge_call = QStringLiteral("window.external.SK2GetValue('<_state_>')");
  const QString bare_call = QStringLiteral("prompt('x', '')");
  double bridge_total = 0, bare_total = 0;
  std::int64_t round = 0;
  for (auto _ : state) {
    double bridge = 0, bare = 0;
    if (round++ % 2 == 0) {
      bridge = h->Time(*h->bridge_view->page(), bridge_call);
      bare = h->Time(*h->bare_view->page(), bare_call);
    } else {
      bare = h->Time(*h->bare_view->page(), bare_call);
      bridge = h->Time(*h->bridge_view->page(), bridge_call);
    }
    bridge_total += bridge;
    bare_total += bare;
    state.SetIterationTime(bridge);
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
  const double calls = static_cast<double>(round) * kCallsPerIteration;
  state.counters["bridge_us"] = bridge_total * 1e6 / calls;
  state.counters["prompt_us"] = bare_total * 1e6 / calls;
  state.counters["ratio"] = bridge_total / bare_total;
}

// The host's work for one call: decoding the request, the handler, the reply.
void BM_AnswerBridgeCall(benchmark::State& state) {
  BridgeHandlers handlers;
  handlers.get_value = [](const std::string& origin, const std::string&) { return origin; };
  const QUrl origin(QStringLiteral("file:///home/user/project/Additional/start.htm"));
  // What the page script sends for SK2GetValue('<_state_>') from that page.
  const QString request = QStringLiteral(
      R"({"c":"SK2GetValue","v":"<_state_>","u":"file:///home/user/project/Additional/start.htm"})");
  for (auto _ : state) benchmark::DoNotOptimize(AnswerBridgeCall(request, origin, handlers));
}

void BM_BarePrompt(benchmark::State& state) { Run(state, false); }
void BM_BridgeGetValue(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_BarePrompt)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BridgeGetValue)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BridgeVsPrompt)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AnswerBridgeCall)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kib::qt
