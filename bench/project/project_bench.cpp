// Loading a project of 1,000, 10,000 and 100,000 lines against its floor, in
// the same run: reading the same file and splitting it into lines. The ratio
// (load / read-and-split) is the figure to watch; the goal is 3 or less. The heap a loaded project holds is
// set against the file's size (goal: 3 or less, pictures aside). Also the cost
// of expanding a text with 20 placeholders.
//
// Every file lives in a directory of this process's own (made with mkdtemp,
// removed at exit), so that runs side by side do not share or clobber files.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "elements/builder.h"
#include "generated_lines.h"
#include "elements/edit.h"
#include "elements/label.h"
#include "elements/main_web.h"
#include "headless/headless_platform.h"
#include "project/project_file.h"

namespace {

using kib::bench::AppendRound;

// The process's private directory for the files the benchmarks write.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kib-bench.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& BenchDir() {
  static const TempDir dir;
  return dir.path();
}

// A scrambled project of at least `count` lines, written once per process
// and size into a directory of its own.
const std::string& ProjectFile(std::size_t count) {
  static std::map<std::size_t, std::string> paths;
  auto found = paths.find(count);
  if (found != paths.end()) return found->second;
  std::vector<std::string> lines = {"Surfkib=V3.0E", "benchmark project"};
  for (int n = 0; lines.size() < count; ++n) AppendRound(lines, n);
  std::string bytes;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    std::string line = lines[l];
    for (std::size_t i = 0; l > 0 && i < line.size(); ++i) {
      int c = static_cast<unsigned char>(line[i]);
      if (c < 32 || c > 126) continue;
      c += static_cast<int>(l % 10 + (i + 1) % 10);
      if (c > 126) c -= 95;
      line[i] = static_cast<char>(c);
    }
    bytes += line + "\r\n";
  }
  const auto dir = BenchDir() / ("lines" + std::to_string(count));
  std::filesystem::create_directories(dir);
  const auto file = dir / "Config.KIB";
  std::ofstream(file, std::ios::binary) << bytes;
  return paths[count] = file.string();
}

// The project sizes measured, in lines: the goals are set at 100,000.
void Sizes(benchmark::internal::Benchmark* bench) {
  for (int lines : {1000, 10000, 100000}) bench->Arg(lines);
}

// The floor: the file read into one string of its size and split into a
// list of lines, as a plain program would do it. (Not through a string stream:
// that copies the whole file twice more, which is no cost of reading it, and
// the loader reads straight into its string too.)
std::size_t ReadAndSplit(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return kib::SplitLines(bytes).size();
}

// The options the project check loads with: the data directory is the
// project's own, not wherever the benchmark happens to run.
kib::BuilderOptions OptionsFor(const std::string& path) {
  kib::BuilderOptions options;
  options.data_dir = std::filesystem::path(path).parent_path().string() + "/";
  return options;
}

std::size_t Load(const std::string& path) {
  kib::platform::HeadlessPlatform platform;
  kib::TSKBuilder builder(platform, OptionsFor(path));
  builder.LoadProject(path);
  return builder.elements().size();
}

void BM_ReadAndSplit(benchmark::State& state) {
  const std::string& path = ProjectFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadAndSplit(path));
  state.counters["lines"] = static_cast<double>(ReadAndSplit(path));
}
BENCHMARK(BM_ReadAndSplit)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state) {
  const std::string& path = ProjectFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Load(path));
  state.counters["elements"] = static_cast<double>(Load(path));
}
BENCHMARK(BM_LoadProject)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Both in alternation, so that the two figures share the machine's state; the
// ratio is the median of the iterations' ratios, which one disturbed
// iteration on a loaded machine does not move.
//
// In "ratio" the reading runs on heap memory the load before it left mapped,
// while the load needs more than that: with many lines the floor gets cheaper
// per line than the load. "ratio_fresh_heap" measures both again, each after
// the heap was given back to the system (as in a browser that loads its
// project once, at start), so that both pay for the memory they touch.
// The times are the thread's CPU time: on a shared machine, waiting for a
// core is not a cost of either.
double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_LoadToReadRatio(benchmark::State& state) {
  const std::string& path = ProjectFile(static_cast<std::size_t>(state.range(0)));
  std::vector<double> ratios;
  std::vector<double> trimmed;
  for (auto _ : state) {
    const double t0 = CpuSeconds();
    benchmark::DoNotOptimize(ReadAndSplit(path));
    const double t1 = CpuSeconds();
    benchmark::DoNotOptimize(Load(path));
    const double t2 = CpuSeconds();
    ratios.push_back((t2 - t1) / (t1 - t0));
    ::malloc_trim(0);
    const double t3 = CpuSeconds();
    benchmark::DoNotOptimize(ReadAndSplit(path));
    const double t4 = CpuSeconds();
    ::malloc_trim(0);
    const double t5 = CpuSeconds();
    benchmark::DoNotOptimize(Load(path));
    const double t6 = CpuSeconds();
    trimmed.push_back((t6 - t5) / (t4 - t3));
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio"] = ratios[ratios.size() / 2];
  std::sort(trimmed.begin(), trimmed.end());
  state.counters["ratio_fresh_heap"] = trimmed[trimmed.size() / 2];
}
BENCHMARK(BM_LoadToReadRatio)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(30);

// The heap a loaded project holds (the builder and everything it owns) over
// the size of its file.
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_LoadMemory(benchmark::State& state) {
  const std::string& path = ProjectFile(static_cast<std::size_t>(state.range(0)));
  const double file_size = static_cast<double>(std::filesystem::file_size(path));
  double held = 0;
  // Once before measuring: what the process makes on its first load and keeps
  // (the substitute picture, look-up tables) is not the project's.
  Load(path);
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    kib::platform::HeadlessPlatform platform;
    kib::TSKBuilder builder(platform, OptionsFor(path));
    builder.LoadProject(path);
    // The names the headless decoder was asked for, kept for the tests, are no part of the project.
    std::vector<std::string>().swap(platform.headless_pictures().decoded);
    ::malloc_trim(0);
    held = static_cast<double>(HeapInUse() - before);
  }
  state.counters["heap_MB"] = held / 1e6;
  state.counters["heap_per_file_byte"] = held / file_size;
}
BENCHMARK(BM_LoadMemory)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Expand20Placeholders(benchmark::State& state) {
  const auto dir = BenchDir() / "expand";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Config.KIB", std::ios::binary)
      << "h\r\nx\r\nObject=GlobalVars\r\nHome=index.htm\r\nLang=de\r\nA=<_B_>\r\nB=b\r\n"
         "Object=Edit\r\nName=Query\r\nend\r\nObject=Label\r\nName=Title\r\nend\r\nend\r\n";
  kib::platform::HeadlessPlatform platform;
  kib::BuilderOptions options;
  options.data_dir = dir.string() + "/";
  kib::TSKBuilder builder(platform, options);
  builder.LoadProject(options.data_dir + "Config.KIB");
  builder.set_current_state("Normal");
  // 20 placeholders of every kind: variables, a nested variable, the state,
  // the directory, element properties and names that match nothing.
  std::string text;
  const char* names[] = {"Home", "Lang", "A", "State", "currentdir", "Query.text", "Title.text",
                         "Main Web.url", "nothing", "Query.caption"};
  for (int i = 0; i < 20; ++i) text += std::string("/p<_") + names[i % 10] + "_>";
  for (auto _ : state) benchmark::DoNotOptimize(builder.main_web().ExpandPlaceholders(text));
  state.counters["placeholders"] = 20;
}
BENCHMARK(BM_Expand20Placeholders);

}  // namespace
