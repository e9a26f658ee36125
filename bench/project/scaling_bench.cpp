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
#include <string>
#include <vector>

#include "../repetition_reporter.h"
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
    // Read into one string of the file's size, as project_bench's floor.
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(file)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    benchmark::DoNotOptimize(kib::SplitLines(bytes).size());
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
  }
  SetPerElement(state, seconds);
}

BENCHMARK(BM_ReadAndSplit)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateSwitch)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the per-element cost of every repetition; the ratios use the medians.
class ScalingReporter : public kib::bench::RepetitionReporter {
 public:
  ScalingReporter()
      : RepetitionReporter("us_per_element",
                           [](const Run& run) { return run.run_name.function_name + "/" + run.run_name.args; }) {}

  void PrintScaling(const std::string& name, const char* goal) const {
    const double small = Median(name + "/100");
    const double middle = Median(name + "/1000");
    const double large = Median(name + "/10000");
    if (small <= 0 || large <= 0) return;
    std::printf("%s per element: %.2f us at 100, %.2f us at 1,000, %.2f us at 10,000; 10,000 / 100: %.2f (%s)\n",
                name.c_str(), small, middle, large, large / small, goal);
  }
  void PrintLoadToRead(const std::string& n) const {
    const double load = Median("BM_Load/" + n);
    const double read = Median("BM_ReadAndSplit/" + n);
    if (load <= 0 || read <= 0) return;
    std::printf("BM_Load / BM_ReadAndSplit at %s elements: %.1f\n", n.c_str(), load / read);
  }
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
