#pragma once
// A cache over a fake picture store: "files" are the decoder's registered
// paths, the data directory is "data/".

#include <memory>
#include <string>
#include <vector>

#include "doubles.h"
#include "graphics/bitmap_cache.h"
#include "headless/headless_platform.h"

namespace kib::test {

struct SkinWorld {
  SkinWorld() {
    auto owned = platform.CreateTimer();
    timer = owned.get();
    cache = std::make_unique<KMediaList>(decoder, std::move(owned), [this](const std::string& name) {
      ++lookups;
      looked_up.push_back(name);
      std::optional<std::string> found;
      if (decoder.pictures.count(name) || missing_but_present.count(name)) found = name;
      else if (decoder.pictures.count("data/" + name)) found = "data/" + name;
      return found;
    });
  }
  // The sweep's timer runs on the headless platform's clock: Advance(60000) is a minute.
  void Advance(std::int64_t ms) { platform.headless_clock().Advance(ms); }

  platform::HeadlessPlatform platform;
  FakeDecoder decoder;
  platform::Timer* timer;
  std::set<std::string> missing_but_present;  // files that exist but do not decode
  int lookups = 0;
  std::vector<std::string> looked_up;  // every name the cache asked the finder for
  std::unique_ptr<KMediaList> cache;
};

}  // namespace kib::test
