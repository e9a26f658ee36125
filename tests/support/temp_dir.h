#pragma once
// A fresh directory under the system's temporary directory, removed with the
// object; files are written into it as raw bytes.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace kib::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("kibtest-" + std::to_string(device()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The directory with a trailing "/", as the data directory is written.
  std::string dir() const { return path_.string() + "/"; }

  // Writes `bytes` to the relative `name` (parent directories are created).
  std::string Write(const std::string& name, std::string_view bytes) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kib::testing
