#pragma once
// Wave files through an audio player on Qt Multimedia: one sound at a time
// for the process, so a new sound stops the one playing. The file is decoded
// here (every PCM kind becomes 16-bit) and played on a thread of its own,
// because the audio stack's calls may block for good (a stalled sound
// server): the browser never waits on that thread longer than a sound's
// length plus a margin. Without an audio device, or with a broken one,
// nothing plays and --verbose says why. The player itself may live in a
// module that the sound thread loads (qt_audio_module.h).

#include <cstdint>
#include <memory>

#include "platform/sound_output.h"
#include "qt/qt_audio_module.h"

class QThread;

namespace kib::qt {

class QtSoundOutput final : public platform::SoundOutput {
 public:
  // A synchronous sound never holds the program longer than this.
  static constexpr int kSyncLimitMs = 30000;
  // How much longer than its length a synchronous sound may take to be
  // heard to its end (the audio server's own buffering).
  static constexpr int kSyncMarginMs = 4000;

  QtSoundOutput();
  ~QtSoundOutput() override;

  bool Play(const std::string& path, platform::PlayMode mode) override;
  void Stop() override;

 private:
  class Player;
  friend void ReleaseAudioLoading();
  void StartPlayer();
  void ResumePlayer();
  // True when the player is stuck inside the audio stack.
  bool PlayerStuck();

  std::shared_ptr<SoundShared> shared_ = std::make_shared<SoundShared>();
  QThread* thread_ = nullptr;
  Player* player_ = nullptr;  // lives on thread_
  std::uint64_t next_request_ = 0;
};

// The audio stack's libraries are loaded once released: a windowed start
// holds them back until the main window's first frame is on the screen, so
// that their load does not compete with it for the processor and the
// dynamic loader. Sounds asked for meanwhile wait on the sound thread and
// play, in order, once the stack is there; a synchronous sound releases the
// hold at once. Main thread only.
void HoldAudioLoading();
void ReleaseAudioLoading();

// True once an output had to leave its thread stuck inside the audio stack.
// The process should then end without its exit handlers: the audio stack's
// own would wait for that thread (for as long as the server takes to fail).
bool SoundThreadLeftBehind();

// True when the file starts like a RIFF wave file.
bool IsWaveFile(const std::string& path);

}  // namespace kib::qt
