// How project load and state switch grow with the number of elements, on the
// headless platform with the picture decoder, as the project check runs on it:
// projects of 100, 1,000 and 10,000 elements, generated
// once into a directory of this process's own.
//
//   BM_ReadAndSplit/N   the floor: reading the project file and splitting it
//   BM_Load/N           making the window and loading the project
//   BM_StateSwitch/N    one state switch (two states alternate, each moving
//                       and re-skinning every element)
//
// Times are the thread's CPU time (the machine is shared; waiting for a core
// is not the engine's cost). Each reports the time per element. At the end
// the per-element cost at 10,000 is set against that at 100 (goal: at most 1.5 for the switch), with
// the median of all repetitions (--benchmark_repetitions=N).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "elements/builder.h"
#include "engine/check_pictures.h"
#include "headless/headless_platform.h"
#include "generated_project.h"
#include "project/project_file.h"

namespace {

using kib::bench::ProjectDir;

double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Loaded {
  kib::platform::HeadlessPlatform platform;
  kib::CheckOptions check_options;
  // Pictures read as the project check reads them.
  kib::CheckPictures pictures{platform, check_options};
  std::unique_ptr<kib::TSKBuilder> builder;

  explicit Loaded(const std::string& dir) {
    kib::BuilderOptions options;
    options.data_dir = dir;
    builder = std::make_unique<kib::TSKBuilder>(platform, options);
    builder->LoadProject(dir + "Config.KIB");
  }
};

void SetPerElement(benchmark::State& state, double seconds) {
  state.counters["us_per_element"] = benchmark::Counter(
      seconds * 1e6 / static_cast<double>(state.range(0)) / static_cast<double>(state.iterations()));
}

void BM_ReadAndSplit(benchmark::State& state) {
  const std::string file = ProjectDir(static_cast<int>(state.range(0))) + "Config.KIB";
  double seconds = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    benchmark::DoNotOptimize(kib::SplitLines(buffer.str()).size());
    const double elapsed = CpuSeconds() - start;
    state.SetIterationTime(elapsed);
    seconds += elapsed;
  }
  SetPerElement(state, seconds);
}

void BM_Load(benchmark::State& state) {
  const std::string& dir = ProjectDir(static_cast<int>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    Loaded loaded(dir);
    const double elapsed = CpuSeconds() - start;
    state.SetIterationTime(elapsed);
    seconds += elapsed;
  }
  SetPerElement(state, seconds);
}

void BM_StateSwitch(benchmark::State& state) {
  Loaded loaded(ProjectDir(static_cast<int>(state.range(0))));
  bool to_b = true;
  double seconds = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    loaded.builder->SetState(to_b ? "B" : "A");
    const double elapsed = CpuSeconds() - start;
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    to_b = !to_b;
    // The headless platform's call log is a test aid: keep it from growing.
    loaded.platform.ClearLog();
  }
  SetPerElement(state, seconds);
}

BENCHMARK(BM_ReadAndSplit)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateSwitch)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Passes everything to the console and keeps the per-element cost of every
// repetition; the ratios use the medians.
class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Every repetition; with --benchmark_report_aggregates_only only the
      // medians arrive, which serve as well.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      // A median that arrives after its repetitions adds nothing.
      if (median && saw_repetitions_) continue;
      saw_repetitions_ = saw_repetitions_ || !median;
      const auto found = run.counters.find("us_per_element");
      if (found != run.counters.end()) {
        costs_[run.run_name.function_name + "/" + run.run_name.args].push_back(found->second.value);
      }
    }
  }
  double MedianOf(const std::string& key) const {
    auto found = costs_.find(key);
    if (found == costs_.end() || found->second.empty()) return 0;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
  }
  void PrintScaling(const std::string& name, const char* goal) const {
    const double small = MedianOf(name + "/100");
    const double middle = MedianOf(name + "/1000");
    const double large = MedianOf(name + "/10000");
    if (small <= 0 || large <= 0) return;
    std::printf("%s per element: %.2f us at 100, %.2f us at 1,000, %.2f us at 10,000; 10,000 / 100: %.2f (%s)\n",
                name.c_str(), small, middle, large, large / small, goal);
  }
  void PrintLoadToRead(const std::string& n) const {
    const double load = MedianOf("BM_Load/" + n);
    const double read = MedianOf("BM_ReadAndSplit/" + n);
    if (load <= 0 || read <= 0) return;
    std::printf("BM_Load / BM_ReadAndSplit at %s elements: %.1f\n", n.c_str(), load / read);
  }

 private:
  std::map<std::string, std::vector<double>> costs_;
  bool saw_repetitions_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintScaling("BM_Load", "load, for information");
  reporter.PrintScaling("BM_StateSwitch", "goal: at most 1.5");
  for (const char* n : {"100", "1000", "10000"}) reporter.PrintLoadToRead(n);
  benchmark::Shutdown();
  return 0;
}
