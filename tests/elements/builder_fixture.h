#pragma once
// A main window core on the headless platform, with a temporary data directory
// to write project files into.

#include <memory>
#include <string>

#include "elements/builder.h"
#include "headless/headless_platform.h"
#include "support/temp_dir.h"

namespace kib::testing {

class BuilderFixture {
 public:
  BuilderFixture() { Reset(); }

  // A fresh main window (nothing loaded).
  void Reset() {
    builder_.reset();
    BuilderOptions options;
    options.data_dir = dir_.dir();
    options.executable_name = "kibrowser";
    builder_ = std::make_unique<TSKBuilder>(platform_, std::move(options));
  }

  // Writes Config.KIB with the given lines (CR LF endings) and loads it.
  void Load(const std::string& text) {
    builder_->LoadProject(dir_.Write("Config.KIB", text));
  }
  std::string WriteConfig(const std::string& text) { return dir_.Write("Config.KIB", text); }

  TSKBuilder& builder() { return *builder_; }
  platform::HeadlessPlatform& platform() { return platform_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  platform::HeadlessPlatform platform_;
  std::unique_ptr<TSKBuilder> builder_;
};

}  // namespace kib::testing
