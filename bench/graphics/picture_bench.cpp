// The picture decoder of both platforms against reading the same file's
// bytes (the baseline) in the same run: read each BM_Decode figure as a
// ratio to BM_ReadFile of the same file. The files are an 800x600 skin in
// every format, made by ImageMagick when the run starts.
//   picture_bench --benchmark_filter='BM_(ReadFile|Decode)'

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/picture_file_decoder.h"

namespace kib {
namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"skin.bmp", "skin.jpg", "progressive.jpg", "skin.gif", "skin.ico"};

const fs::path& Dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kib_picture_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    const std::string s = d.string() + "/";
    const std::string source = "convert -size 800x600 gradient:navy-skyblue -fill orange -draw 'circle 400,300 500,300' ";
    const std::string commands[] = {source + "BMP3:" + s + "skin.bmp", source + "-quality 90 " + s + "skin.jpg",
                                    source + "-interlace JPEG " + s + "progressive.jpg",
                                    source + "-colors 256 " + s + "skin.gif",
                                    source + "-define icon:auto-resize=256,48,32,16 " + s + "skin.ico"};
    for (const std::string& c : commands)
      if (std::system(c.c_str()) != 0) std::fprintf(stderr, "could not run: %s\n", c.c_str());
    std::atexit([] { fs::remove_all(Dir()); });
    return d;
  }();
  return dir;
}

void FileArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kFiles)); ++i) b->Arg(i);
  b->Unit(benchmark::kMicrosecond);
}

void BM_ReadFile(benchmark::State& state) {
  const std::string path = (Dir() / kFiles[state.range(0)]).string();
  state.SetLabel(kFiles[state.range(0)]);
  std::vector<char> bytes(fs::file_size(path));
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
}
BENCHMARK(BM_ReadFile)->Apply(FileArgs);

void BM_Decode(benchmark::State& state) {
  const std::string path = (Dir() / kFiles[state.range(0)]).string();
  state.SetLabel(kFiles[state.range(0)]);
  PictureFileDecoder decoder;
  for (auto _ : state) {
    auto picture = decoder.Decode(path);
    if (!picture) state.SkipWithError("the picture does not decode");
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_Decode)->Apply(FileArgs);

}  // namespace
}  // namespace kib
