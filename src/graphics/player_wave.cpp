#include "graphics/player_wave.h"

#include "graphics/project_file_finder.h"

namespace kib {

bool TPlayerWave::Play(platform::SoundOutput& output) {
  return output.Play(wave_name_, async_ ? platform::PlayMode::Async : platform::PlayMode::Sync);
}

bool TPlayerWave::PlayResolved(platform::SoundOutput& output, const std::string& data_dir) {
  if (wave_name_ == kNoSound || wave_name_.empty()) return false;
  // The resolved path is kept, so the next play goes straight to the file.
  auto path = FindProjectFile(data_dir, wave_name_);
  if (!path) return false;
  wave_name_ = *path;
  return Play(output);
}

}  // namespace kib
