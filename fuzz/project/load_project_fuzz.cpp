// Any bytes as a project file: reading, unscrambling, decoding, loading and
// expanding placeholders must either work or raise the engine's LoadError.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "elements/builder.h"
#include "elements/main_web.h"
#include "headless/headless_platform.h"
#include "project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kib::ProjectLines lines = kib::ParseProjectText("Config.KIB", bytes);
  kib::platform::HeadlessPlatform platform;
  kib::TSKBuilder builder(platform, kib::BuilderOptions{});
  try {
    builder.LoadProject(lines);
  } catch (const kib::LoadError&) {
    return 0;
  }
  for (const auto& [name, element] : builder.elements().entries()) {
    element->ExpandPlaceholders(name);
  }
  for (const auto line : lines.lines()) builder.main_web().ExpandPlaceholders(std::string(line));
  return 0;
}
