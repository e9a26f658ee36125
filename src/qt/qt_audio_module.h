#pragma once
// The audio side of sound output: the player that hands decoded sounds to
// Qt Multimedia. The windowed browser carries it as a module of its own,
// which the sound thread loads once the skin is on the screen: the skin
// does not wait for the audio stack's libraries (Qt Multimedia, the sound
// server's client and its codecs), nor share a processor with their load. Both sides are
// built by the same compiler against the same C++ runtime, so C++ types
// cross.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "graphics/wave_pcm.h"

namespace kib::qt {

// What the sound thread shares with the threads that ask for sounds.
struct SoundShared {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t finished = 0;  // the last request the player is done with
  // Monotonic milliseconds at which the player entered a call to the audio
  // stack that has not returned yet; 0 when it is in none.
  std::int64_t busy_since_ms = 0;
  // Where the player says why a sound is not heard (--verbose); set before
  // the player is made. The player may live in a module of its own, whose
  // copy of the toolkit layer knows nothing of --verbose.
  std::function<void(const std::string&)> log;

  static std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  // Marks `request` (and every earlier one) as done.
  void Finish(std::uint64_t request) {
    {
      std::lock_guard lock(mutex);
      finished = std::max(finished, request);
    }
    changed.notify_all();
  }
};

// Marks the player as inside the audio stack for the lifetime of the guard.
class BusyGuard {
 public:
  explicit BusyGuard(SoundShared& shared) : shared_(shared) {
    std::lock_guard lock(shared_.mutex);
    outer_ = shared_.busy_since_ms == 0;
    if (outer_) shared_.busy_since_ms = SoundShared::NowMs();
  }
  ~BusyGuard() {
    if (!outer_) return;
    std::lock_guard lock(shared_.mutex);
    shared_.busy_since_ms = 0;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  SoundShared& shared_;
  bool outer_ = false;
};

// Lives on the sound thread and is called only there.
class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  // Finds the output device, which connects to the sound server.
  virtual void Prepare() = 0;
  // Plays `pcm`, stopping the sound playing; finishes `request` in the
  // shared state once it has been heard (or could not be played).
  virtual void Start(std::uint64_t request, const std::shared_ptr<const WavePcm>& pcm, const std::string& path) = 0;
  virtual void StopCurrent() = 0;
};

// The audio module's one exported symbol: makes a player on the calling
// thread, which it then lives on.
#define KIB_SOUND_MODULE_ENTRY "kib_audio_player"
using AudioPlayerEntry = AudioPlayer* (*)(std::shared_ptr<SoundShared> shared);

// How the sound thread gets the entry; returns null (after saying why with
// --verbose) when the module cannot load. Loaded once for the process.
void SetAudioPlayerLoader(std::function<AudioPlayerEntry()> loader);
AudioPlayerEntry LoadAudioPlayer();

// The player on Qt Multimedia (qt_audio_player.cpp).
AudioPlayer* NewQtAudioPlayer(std::shared_ptr<SoundShared> shared);

}  // namespace kib::qt
