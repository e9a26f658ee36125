#pragma once
// Wave files through Qt Multimedia: one player for the process, so a new
// sound stops the one playing. Without an audio device nothing plays.

#include <memory>

#include "platform/sound_output.h"

class QAudioOutput;
class QMediaPlayer;

namespace kib::qt {

class QtSoundOutput final : public platform::SoundOutput {
 public:
  // A synchronous sound never holds the program longer than this.
  static constexpr int kSyncLimitMs = 30000;

  QtSoundOutput();
  ~QtSoundOutput() override;

  bool Play(const std::string& path, platform::PlayMode mode) override;
  void Stop() override;

 private:
  bool EnsurePlayer();

  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> output_;
};

// True when the file starts like a RIFF wave file.
bool IsWaveFile(const std::string& path);

}  // namespace kib::qt
