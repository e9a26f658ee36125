// How project load and state switch grow with the number of elements, on the
// headless platform (the fake platform with the bitmap-file decoder, as the
// project check runs): projects of 100, 1,000 and 10,000 elements, generated
// once into a directory of this process's own.
//
//   BM_ReadAndSplit/N   the floor: reading the project file and splitting it
//   BM_Load/N           making the window and loading the project
//   BM_StateSwitch/N    one state switch (two states alternate, each moving
//                       and re-skinning every element)
//
// Times are the thread's CPU time (the machine is shared; waiting for a core
// is not the engine's cost). Each reports the time per element. At the end the per-element cost at
// 10,000 is set against that at 100 (goal: at most 1.5 for the switch), with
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
#include "graphics/bmp_file.h"
#include "platform/fake/fake_platform.h"
#include "project/project_file.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kib-scaling.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& BenchDir() {
  static const TempDir dir;
  return dir.path();
}

// A 24-bit bitmap file of one colour with a key-coloured corner.
void WriteBmp(const fs::path& file, int width, int height, std::uint32_t rgb) {
  const int stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(stride * height);
  std::string bytes(size, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = (x < 4 && y < 4) ? 0xFF00FF : rgb;
      const std::size_t at = 54 + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
      bytes[at] = static_cast<char>(c);
      bytes[at + 1] = static_cast<char>(c >> 8);
      bytes[at + 2] = static_cast<char>(c >> 16);
    }
  }
  std::ofstream(file, std::ios::binary) << bytes;
}

// Groups of ten elements: a panel with three buttons and a label on it, two
// buttons, a title label and two edit boxes on the main window. States "A"
// and "B" each name every element with other places and other pictures (the
// panels change size, so their controls follow).
std::string ProjectText(int elements) {
  std::ostringstream out;
  out << "Project=scaling\r\nbenchmark\r\n"
      << "Object=MainDialog\r\nBitmap=Graphics\\skin.bmp\r\nInvisibleColor=$FF00FF\r\n"
      << "Width=800\r\nHeight=600\r\nLeft=10\r\nTop=10\r\nOLeft=10\r\nOTop=10\r\nNormalState=A\r\nend\r\n";
  const int groups = elements / 10;
  for (int g = 0; g < groups; ++g) {
    const std::string id = std::to_string(g);
    out << "Object=Panel\r\nName=P" << id << "\r\nStyle=Relative\r\nBitmap=Graphics\\panel_a.bmp\r\n"
        << "InvisibleColor=$FF00FF\r\nLeft=" << g % 700 << "\r\nTop=40\r\nVisible=1\r\nend\r\n";
    for (int b = 0; b < 5; ++b) {
      out << "Object=Button\r\nName=B" << id << "_" << b << "\r\nParent="
          << (b < 3 ? "P" + id : std::string("Main Dialog")) << "\r\nMask=Graphics\\b_n.bmp\r\n"
          << "Touched=Graphics\\b_h.bmp\r\nPressed=Graphics\\b_p.bmp\r\nDisabled=Graphics\\b_d.bmp\r\n"
          << "InvisibleColor=$FF00FF\r\nAlignment=" << (b % 2 ? "right,bottom" : "left,top") << "\r\n"
          << "Left=" << b * 20 << "\r\nTop=" << g % 500 << "\r\n"
          << "Object=Action\r\nTarget=Main Web\r\nCommand=" << (b == 0 ? "Back" : b == 1 ? "Forward" : "Refresh")
          << "\r\nend\r\nend\r\n";
    }
    out << "Object=Label\r\nName=L" << id << "_0\r\nParent=P" << id << "\r\nStyle=Custom Text\r\nText=label "
        << id << "\r\nLeft=2\r\nTop=2\r\nWidth=60\r\nHeight=14\r\nAlignment=left,top,right\r\nend\r\n";
    out << "Object=Label\r\nName=L" << id << "_1\r\nParent=Main Dialog\r\nStyle=Page Title\r\nLeft=10\r\nTop="
        << g % 500 << "\r\nWidth=200\r\nHeight=14\r\nAlignment=left,bottom\r\nend\r\n";
    for (int e = 0; e < 2; ++e) {
      out << "Object=Edit\r\nName=E" << id << "_" << e << "\r\nParent=Main Dialog\r\nStyle=Simple\r\nLeft="
          << 300 + e * 100 << "\r\nTop=" << g % 500 << "\r\nWidth=90\r\nHeight=18\r\nAlignment=left,top\r\nend\r\n";
    }
  }
  for (const char* state : {"A", "B"}) {
    const bool a = state[0] == 'A';
    out << "Object=State\r\nName=" << state << "\r\nObject=MainDialog\r\nBitmap=Graphics\\skin.bmp\r\nend\r\n";
    for (int g = 0; g < groups; ++g) {
      const std::string id = std::to_string(g);
      out << "Object=Panel\r\nName=P" << id << "\r\nBitmap=Graphics\\panel_" << (a ? "a" : "b")
          << ".bmp\r\nLeft=" << (g + (a ? 0 : 5)) % 700 << "\r\nTop=" << (a ? 40 : 60) << "\r\nend\r\n";
      for (int b = 0; b < 5; ++b) {
        out << "Object=Button\r\nName=B" << id << "_" << b << "\r\nMask=Graphics\\" << (a ? "b" : "c")
            << "_n.bmp\r\nTouched=Graphics\\" << (a ? "b" : "c") << "_h.bmp\r\nLeft=" << b * 20 + (a ? 0 : 3)
            << "\r\nTop=" << (g + (a ? 0 : 7)) % 500 << "\r\nend\r\n";
      }
      for (int l = 0; l < 2; ++l) {
        out << "Object=Label\r\nName=L" << id << "_" << l << "\r\nLeft=" << (a ? 2 : 6) << "\r\nTop="
            << (a ? 2 : 4) << "\r\nend\r\n";
      }
      for (int e = 0; e < 2; ++e) {
        out << "Object=Edit\r\nName=E" << id << "_" << e << "\r\nLeft=" << 300 + e * 100 + (a ? 0 : 9)
            << "\r\nTop=" << (g + (a ? 0 : 3)) % 500 << "\r\nend\r\n";
      }
    }
    out << "endState\r\n";
  }
  return out.str();
}

// The data directory of a project of `elements` elements (made once).
const std::string& ProjectDir(int elements) {
  static std::map<int, std::string> dirs;
  auto found = dirs.find(elements);
  if (found != dirs.end()) return found->second;
  const fs::path dir = BenchDir() / ("p" + std::to_string(elements));
  fs::create_directories(dir / "Graphics");
  WriteBmp(dir / "Graphics" / "skin.bmp", 800, 600, 0x404060);
  WriteBmp(dir / "Graphics" / "panel_a.bmp", 120, 40, 0x606080);
  WriteBmp(dir / "Graphics" / "panel_b.bmp", 140, 50, 0x608060);
  for (const char* base : {"b", "c"}) {
    for (const char* look : {"n", "h", "p", "d"}) {
      WriteBmp(dir / "Graphics" / (std::string(base) + "_" + look + ".bmp"), 18, 18, 0x203040);
    }
  }
  std::ofstream(dir / "Config.KIB", std::ios::binary) << ProjectText(elements);
  return dirs[elements] = dir.string() + "/";
}

double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Loaded {
  kib::platform::FakePlatform platform;
  std::unique_ptr<kib::TSKBuilder> builder;

  explicit Loaded(const std::string& dir) {
    platform.fake_pictures().read_file = kib::DecodeBmpFile;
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
    // The fake platform's call log is a test aid: keep it from growing.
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
