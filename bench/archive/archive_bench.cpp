// Extraction and opening measured against plain zlib in the same run:
//   BM_ExtractAll / BM_InflateBaseline: extracting a 64 MiB archive of
//     project-like files to disk, against inflating the same bodies into memory;
//   BM_OpenArchive / BM_ReadAndCrc: opening (CRC over the whole file and the
//     directory), against reading the file in 64 KiB pieces through crc32.
// The ratios of their throughputs (medians of all repetitions) are printed
// at the end; run with --benchmark_repetitions=5 on a busy machine.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../repetition_reporter.h"
#include "archive/archive_writer.h"
#include "archive/zlb_archive.h"

namespace {

namespace fs = std::filesystem;

// Size the writing loop in the fixture aims for, measured by its own estimate rather than the file
// size.
constexpr std::uint64_t kArchiveTarget = 64ull << 20;

// Concatenates random words, each followed by a blank or, one time in five, a number 0 to 999,
// then trims the overshoot to exactly `size` bytes.
std::string TextFile(std::mt19937& random, std::size_t size) {
  static const char* words[] = {"<div class=\"toolbar\">", "</div>", "function", "return", "var", "window.external",
                                "SK2Command(", "'Main Web'", "navigate", "<a href=\"", "\">", "</a>", "the", "browser",
                                "skin", "button", "{", "}", ";", "\n", "  ", "color: #3a5fcd;", "padding: 4px;"};
  std::string text;
  text.reserve(size);
  while (text.size() < size) {
    text += words[random() % (sizeof words / sizeof *words)];
    text += random() % 5 == 0 ? std::to_string(random() % 1000) : " ";
  }
  text.resize(size);
  return text;
}

// A skin picture: smooth gradients with a little noise, 24 bits a pixel.
std::string BitmapFile(std::mt19937& random, int width, int height) {
  std::string pixels;
  // Example: 200x100 pixels gives 200*100*3 + 54 = 60054 bytes.
  pixels.reserve(static_cast<std::size_t>(width) * height * 3 + 54);
  // The pixel data follows 54 zero bytes.
  pixels.append(54, '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int noise = static_cast<int>(random() % 6);
      pixels += static_cast<char>((x * 255 / width + noise) & 0xff);
      pixels += static_cast<char>((y * 255 / height) & 0xff);
      pixels += static_cast<char>(((x + y) / 4 + noise) & 0xff);
    }
  }
  return pixels;
}

// A sound: a tone with some noise, 16-bit samples.
std::string WaveFile(std::mt19937& random, std::size_t samples) {
  std::string wave(44, '\0');
  for (std::size_t i = 0; i < samples; ++i) {
    // Values stay within about -8000 to 8063, so they fit a 16-bit sample, which is written low
    // byte first.
    const int value = static_cast<int>(8000 * std::sin(static_cast<double>(i) / 20.0)) + static_cast<int>(random() % 64);
    wave += static_cast<char>(value & 0xff);
    wave += static_cast<char>((value >> 8) & 0xff);
  }
  return wave;
}

// Built once and shared by all four benchmarks. It writes the archive into a fresh temporary
// directory, then reads back each entry's raw body for the zlib baseline.
struct Fixture {
  std::string dir;
  std::string archive;
  std::uint64_t archive_size = 0;
  std::uint64_t content_size = 0;
  // The bodies as they lie in the archive, for the baseline.
  struct Body {
    std::string bytes;
    std::size_t size = 0;
    bool stored = false;
  };
  std::vector<Body> bodies;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "kibbench.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place; the process aborts if the directory cannot be made.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    archive = dir + "/project.arc";
    // A fixed seed makes every run build the same archive.
    std::mt19937 random(42);
    kib::ArchiveWriter writer(archive);
    // Write until the archive reaches its target size; the mix is that of a
    // project: pages and scripts, skin pictures, sounds, compressed pictures.
    std::uint64_t written = 0;
    for (int n = 0; written < kArchiveTarget; ++n) {
      std::string bytes;
      std::string name;
      // Of every 8 files, 3 are text, 2 are bitmaps, 2 are sounds and 1 is random bytes that do
      // not compress.
      switch (n % 8) {
        case 0: case 1: case 2:
          bytes = TextFile(random, 20000 + random() % 200000);
          name = "page" + std::to_string(n) + ".html";
          break;
        case 3: case 4:
          bytes = BitmapFile(random, 200 + static_cast<int>(random() % 600), 100 + static_cast<int>(random() % 400));
          name = "skin" + std::to_string(n) + ".bmp";
          break;
        case 5: case 6:
          bytes = WaveFile(random, 50000 + random() % 300000);
          name = "sound" + std::to_string(n) + ".wav";
          break;
        default:
          bytes.resize(10000 + random() % 100000);
          for (char& c : bytes) c = static_cast<char>(random());
          name = "photo" + std::to_string(n) + ".jpg";
          break;
      }
      writer.AddData(name, "", bytes);
      content_size += bytes.size();
      // Estimate of the archive size: the last entry's offset plus a third of its raw size; the
      // loop stops once this reaches kArchiveTarget.
      written = writer.entries().back().offset + 0ull + bytes.size() / 3;
    }
    writer.Finish();
    archive_size = fs::file_size(archive);

    kib::TZLBArchive reader;
    reader.OpenArchive(archive);
    std::FILE* file = std::fopen(archive.c_str(), "rb");
    for (int i = 0; i < reader.EntryCount(); ++i) {
      const kib::ArchiveEntry& entry = reader.GetEntry(i);
      // A body is taken to run from its offset to the next entry's offset, or to the directory for
      // the last entry, which relies on bodies lying back to back in entry order.
      const std::uint64_t end = i + 1 < reader.EntryCount() ? static_cast<std::uint64_t>(reader.GetEntry(i + 1).offset)
                                                             : static_cast<std::uint64_t>(reader.trailer().directory_offset);
      Body body;
      body.bytes.resize(end - static_cast<std::uint64_t>(entry.offset));
      std::fseek(file, entry.offset, SEEK_SET);
      // A short read aborts, so every baseline body is complete.
      if (std::fread(body.bytes.data(), 1, body.bytes.size(), file) != body.bytes.size()) std::abort();
      body.size = static_cast<std::size_t>(entry.size);
      body.stored = entry.stored;
      bodies.push_back(std::move(body));
    }
    std::fclose(file);
  }
  ~Fixture() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing; this also removes the "out"
    // directory the extraction benchmark writes.
    fs::remove_all(dir, error);
  }
};

// A function-local static, so the archive is built on first use, which may be the call in main
// when no benchmark runs.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_ExtractAll(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  kib::TZLBArchive reader;
  reader.OpenArchive(fixture.archive);
  // Each iteration extracts into the same "out" directory.
  for (auto _ : state) reader.ExtractAll(fixture.dir + "/out");
  // Throughput counts uncompressed content, like the baseline, so their ratio compares the same
  // bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.content_size));
}

// zlib alone: every body inflated (or copied, when stored) into memory in
// large pieces, with nothing read from or written to files.
void BM_InflateBaseline(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  std::vector<unsigned char> output(1 << 20);
  for (auto _ : state) {
    for (const auto& body : fixture.bodies) {
      if (body.stored) {
        // Stored bodies are copied, at most one 1 MiB buffer's worth.
        std::memcpy(output.data(), body.bytes.data(), std::min(body.size, output.size()));
        continue;
      }
      z_stream stream{};
      inflateInit(&stream);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.bytes.data()));
      stream.avail_in = static_cast<uInt>(body.bytes.size());
      int status = Z_OK;
      // Each pass overwrites the same 1 MiB buffer; the loop ends on Z_STREAM_END or any error
      // status.
      while (status == Z_OK) {
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        status = inflate(&stream, Z_NO_FLUSH);
      }
      inflateEnd(&stream);
      benchmark::DoNotOptimize(output.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.content_size));
}

void BM_OpenArchive(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  kib::TZLBArchive reader;
  for (auto _ : state) reader.OpenArchive(fixture.archive);
  // Counted over the whole archive file, like BM_ReadAndCrc, so their ratio is per byte of file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.archive_size));
}

void BM_ReadAndCrc(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  std::vector<unsigned char> buffer(64 * 1024);
  for (auto _ : state) {
    const int fd = ::open(fixture.archive.c_str(), O_RDONLY);
    uLong crc = 0;
    // Reads until read returns 0 at end of file or a negative value, folding each piece into the
    // running CRC.
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
      crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
    }
    ::close(fd);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.archive_size));
}

BENCHMARK(BM_ExtractAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InflateBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReadAndCrc)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The ratios compare the medians of the throughputs of all repetitions.
class RatioReporter : public kib::bench::RepetitionReporter {
 public:
  // Repetitions are pooled by function name, and their bytes_per_second values give the medians.
  RatioReporter() : RepetitionReporter("bytes_per_second", [](const Run& run) { return run.run_name.function_name; }) {}

  void PrintRatio(const std::string& name, const std::string& baseline, const char* goal) const {
    // Nothing is printed when either benchmark did not run, for example when a filter excluded it.
    if (Count(name) == 0 || Count(baseline) == 0) return;
    std::printf("%s / %s throughput, medians of %zu and %zu repetitions: %.2f (%s)\n", name.c_str(),
                baseline.c_str(), Count(name), Count(baseline), Median(name) / Median(baseline), goal);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Calling TheFixture here builds the archive if no benchmark has.
  std::printf("archive: %.1f MiB, content: %.1f MiB\n", TheFixture().archive_size / 1048576.0,
              TheFixture().content_size / 1048576.0);
  reporter.PrintRatio("BM_ExtractAll", "BM_InflateBaseline", "goal: at least 0.8");
  reporter.PrintRatio("BM_OpenArchive", "BM_ReadAndCrc", "goal: at least 1/1.2 = 0.83");
  benchmark::Shutdown();
  return 0;
}
