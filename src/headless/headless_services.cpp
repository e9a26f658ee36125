#include "headless/headless_services.h"

namespace kib::platform {

std::optional<std::string> HeadlessSettings::Read(const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// The map keeps only the latest value, but writes keeps every write. Writing a=1 and then a=2
// leaves a=2 in values and both "a=1" and "a=2" in writes.
void HeadlessSettings::Write(const std::string& key, const std::string& value) {
  values[key] = value;
  writes.push_back(key + "=" + value);
}

// Every call is recorded, and all of them answer open_result.
bool HeadlessShell::Open(const std::string& file, const std::vector<std::string>& arguments,
                         const std::string& working_dir) {
  opens_.push_back({file, arguments, working_dir});
  return open_result;
}

// An empty string when no command is set for that kind.
std::string HeadlessShell::DefaultClientCommand(DefaultClient kind) {
  auto it = default_clients.find(kind);
  return it == default_clients.end() ? std::string() : it->second;
}

bool HeadlessShell::SetCurrentDirectory(const std::string& dir) {
  current_directory = dir;
  return true;
}

bool HeadlessShell::FileExists(const std::string& path) {
  if (file_exists) return file_exists(path);
  return files.count(path) > 0;
}

bool HeadlessPictureDecoder::Handles(const std::string& extension) const {
  return extensions.count(extension) > 0;
}

// The path is recorded even when nothing is found. Registered pictures take precedence over
// read_file.
std::optional<DecodedPicture> HeadlessPictureDecoder::Decode(const std::string& path) {
  decoded.push_back(path);
  auto it = pictures.find(path);
  if (it != pictures.end()) return it->second;
  if (read_file) return read_file(path);
  return std::nullopt;
}

// The colour is stored low byte first, giving B, G, R, A. For example, 0xFF102030 becomes 0x30,
// 0x20, 0x10, 0xFF for each pixel.
void HeadlessPictureDecoder::AddSolid(const std::string& path, int width, int height,
                                  std::uint32_t argb) {
  DecodedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.bgra.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) {
    picture.bgra.push_back(static_cast<std::uint8_t>(argb));
    picture.bgra.push_back(static_cast<std::uint8_t>(argb >> 8));
    picture.bgra.push_back(static_cast<std::uint8_t>(argb >> 16));
    picture.bgra.push_back(static_cast<std::uint8_t>(argb >> 24));
  }
  pictures[path] = std::move(picture);
}

std::optional<std::string> HeadlessDialogs::OpenFile(const std::string& /*title*/,
                                                 const std::string& /*filter*/,
                                                 const std::string& /*default_extension*/) {
  // The call count grows on every call. With two queued answers, the third call returns nothing,
  // and a queued nullopt also counts as a cancel.
  const auto call = static_cast<std::size_t>(open_file_calls++);
  if (call < open_file_answers.size()) return open_file_answers[call];
  return std::nullopt;
}

}  // namespace kib::platform
