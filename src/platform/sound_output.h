#pragma once
// Plays wave files. One output per process: a new sound stops the one playing.

#include <string>

namespace kib::platform {

enum class PlayMode { Async, Sync };

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Sync blocks until the sound has finished (bounded by the implementation).
  // A missing device or file plays nothing and is not an error.
  virtual void Play(const std::string& path, PlayMode mode) = 0;
  virtual void Stop() = 0;
};

}  // namespace kib::platform
