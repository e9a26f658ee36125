// How the project check (kibrowser --check) grows with the project: the
// whole check as the command runs it (load, first show, layout, lint) on the
// headless platform with the picture decoder.
//
//   BM_CheckElements/N  the generated project of N elements
//                       (generated_project.h: panels, buttons, labels, edit
//                       boxes and two states naming every one of them)
//   BM_CheckLines/N     a project of N lines made of rounds of every element
//                       type, hooks, action lists and states (generated_lines.h)
//
// Times are the thread's CPU time (the machine is shared; waiting for a core
// is not the check's cost). At the end the cost per element at 20,000
// elements is set against that at 2,000, and the cost per line at 200,000
// lines against that at 20,000 (goal for both: at most 1.2), with the median
// of all repetitions:
//   build/bench/project/check_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../repetition_reporter.h"
#include "engine/check_pictures.h"
#include "engine/project_check.h"
#include "generated_lines.h"
#include "generated_project.h"
#include "headless/headless_platform.h"

namespace {

double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The data directory of a project of at least `count` lines (made once).
const std::string& LinesDir(std::size_t count) {
  static std::map<std::size_t, std::string> dirs;
  auto found = dirs.find(count);
  if (found != dirs.end()) return found->second;
  std::vector<std::string> lines = {"Project=lines", "benchmark"};
  for (int n = 0; lines.size() < count; ++n) kib::bench::AppendRound(lines, n);
  const auto dir = kib::bench::BenchDir() / ("lines" + std::to_string(count));
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / "Config.KIB", std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
  return dirs[count] = dir.string() + "/";
}

// One check as the command makes it; the CPU seconds it took.
double Check(const std::string& dir, std::size_t& problems) {
  const double start = CpuSeconds();
  kib::platform::HeadlessPlatform platform;
  kib::CheckOptions options;
  const kib::CheckPictures pictures(platform, options);
  const kib::ProjectReport report = kib::CheckProject(platform, dir, options);
  problems = report.problems.size();
  return CpuSeconds() - start;
}

void Measure(benchmark::State& state, const std::string& dir, const char* unit) {
  double seconds = 0;
  std::size_t problems = 0;
  for (auto _ : state) {
    const double took = Check(dir, problems);
    state.SetIterationTime(took);
    seconds += took;
  }
  state.counters[std::string("us_per_") + unit] = benchmark::Counter(
      seconds * 1e6 / static_cast<double>(state.range(0)) / static_cast<double>(state.iterations()));
  state.counters["problems"] = static_cast<double>(problems);
}

void BM_CheckElements(benchmark::State& state) {
  Measure(state, kib::bench::ProjectDir(static_cast<int>(state.range(0))), "element");
}
BENCHMARK(BM_CheckElements)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CheckLines(benchmark::State& state) {
  Measure(state, LinesDir(static_cast<std::size_t>(state.range(0))), "line");
}
BENCHMARK(BM_CheckLines)->Arg(20000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Keeps the per-element and per-line cost of every repetition.
class CheckReporter : public kib::bench::RepetitionReporter {
 public:
  explicit CheckReporter(const char* counter)
      : RepetitionReporter(counter,
                           [](const Run& run) { return run.run_name.function_name + "/" + run.run_name.args; }) {}
};

// Both counters from one set of runs: the second reporter only listens.
class BothReporter : public CheckReporter {
 public:
  BothReporter() : CheckReporter("us_per_element") {}
  CheckReporter lines{"us_per_line"};
  void ReportRuns(const std::vector<Run>& runs) override {
    CheckReporter::ReportRuns(runs);
    lines.Keep(runs);
  }
};

void PrintRatio(const char* what, double small, double large, const char* small_size, const char* large_size) {
  if (small <= 0 || large <= 0) return;
  std::printf("check per %s: %.2f us at %s, %.2f us at %s; %s / %s: %.2f (goal: at most 1.2)\n", what, small,
              small_size, large, large_size, large_size, small_size, large / small);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BothReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio("element", reporter.Median("BM_CheckElements/2000"),
             reporter.Median("BM_CheckElements/20000"), "2,000", "20,000");
  PrintRatio("line", reporter.lines.Median("BM_CheckLines/20000"), reporter.lines.Median("BM_CheckLines/200000"),
             "20,000", "200,000");
  benchmark::Shutdown();
  return 0;
}
