#pragma once
// Plays wave files. One output per process: a new sound stops the one playing.

#include <string>

namespace kib::platform {

enum class PlayMode { Async, Sync };

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Sync blocks until the sound has finished (bounded by the implementation).
  // Returns whether the sound was accepted: false for a file that is no
  // playable wave. A missing device plays nothing and is not an error.
  virtual bool Play(const std::string& path, PlayMode mode) = 0;
  virtual void Stop() = 0;
};

}  // namespace kib::platform
