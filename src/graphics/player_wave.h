#pragma once
// TPlayerWave: one wave sound (the start and end sounds of the main window,
// each button's click sound) played through the platform's sound output,
// which plays one sound at a time: a new sound cuts off the one playing.
//
// Usage: set wave_name (and async), then PlayResolved(sound, data_dir):
// "<NoSound>" (exactly so) plays nothing; a name that exists as a file is
// played as it is; else a name that exists below the data directory is
// played from there and kept as the full path; else nothing is played.

#include <string>
#include <utility>

#include "platform/sound_output.h"

namespace kib {

enum class TWhereWave : unsigned char { wwInFile = 0, wwInResource = 1, wwInRAM = 2 };

inline constexpr const char* kNoSound = "<NoSound>";

class TPlayerWave {
 public:
  const std::string& wave_name() const { return wave_name_; }
  void set_wave_name(std::string name) { wave_name_ = std::move(name); }
  TWhereWave where_wave() const { return where_wave_; }
  bool loop() const { return loop_; }
  bool async() const { return async_; }
  void set_async(bool on) { async_ = on; }

  // Plays wave_name as it is; whether the output accepted the sound.
  bool Play(platform::SoundOutput& output);
  // The callers' name resolution, then Play. Returns whether a sound was
  // accepted (false when nothing was found to play).
  bool PlayResolved(platform::SoundOutput& output, const std::string& data_dir);

 private:
  std::string wave_name_;
  // Sounds of this engine always come from files and never loop; the fields
  // are kept for what a player is, not for use.
  TWhereWave where_wave_ = TWhereWave::wwInFile;
  bool loop_ = false;
  bool async_ = false;
};

}  // namespace kib
