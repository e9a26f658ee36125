#include "qt/qt_sound_output.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "graphics/wave_pcm.h"
#include "qt/qt_guard.h"

namespace kib::qt {

namespace {

// A call into the audio stack longer than this means it is stuck.
constexpr std::int64_t kStuckMs = 1500;

std::atomic<bool> left_behind{false};

// Read on the sound thread; written on the main thread.
std::atomic<bool> audio_held{false};
// The output whose player waits for the release (one per process).
QtSoundOutput* live_output = nullptr;

std::int64_t NowMs() { return SoundShared::NowMs(); }

std::mutex loader_mutex;
std::function<AudioPlayerEntry()>& Loader() {
  static std::function<AudioPlayerEntry()> loader;
  return loader;
}

}  // namespace

void SetAudioPlayerLoader(std::function<AudioPlayerEntry()> loader) {
  std::lock_guard lock(loader_mutex);
  Loader() = std::move(loader);
}

AudioPlayerEntry LoadAudioPlayer() {
  // Once for the process, whichever thread asks first.
  static AudioPlayerEntry entry = nullptr;
  static bool tried = false;
  std::lock_guard lock(loader_mutex);
  if (!tried && Loader()) {
    tried = true;
    entry = Loader()();
  }
  return entry;
}

bool IsWaveFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char header[12] = {};
  if (!file.read(header, sizeof header)) return false;
  return std::string(header, 4) == "RIFF" && std::string(header + 8, 4) == "WAVE";
}

// Lives on the sound thread: loads the audio player there (its libraries
// load beside the main thread, not on it) and hands it the sounds.
class QtSoundOutput::Player final : public QObject {
 public:
  explicit Player(std::shared_ptr<SoundShared> shared) : shared_(std::move(shared)) {}
  ~Player() override { StopCurrent(); }

  // Loads the player and finds the output device, which connects to the
  // sound server: done ahead of the first sound so that it starts at once.
  void Prepare() {
    if (MustWait()) {
      prepare_waiting_ = true;
      return;
    }
    if (AudioPlayer* audio = Audio()) audio->Prepare();
  }

  void Start(std::uint64_t request, const std::shared_ptr<const WavePcm>& pcm, const std::string& path) {
    if (MustWait()) {
      waiting_.push_back(Waiting{request, pcm, path});
      return;
    }
    AudioPlayer* audio = Audio();
    if (!audio) {
      shared_->Finish(request);
      return;
    }
    audio->Start(request, pcm, path);
  }

  void StopCurrent() {
    DropWaiting();
    if (audio_) audio_->StopCurrent();
  }

  // The stack is released: what waited for it runs, in the order asked.
  void Resume() {
    const bool prepare = std::exchange(prepare_waiting_, false);
    std::vector<Waiting> sounds = std::exchange(waiting_, {});
    if (prepare) Prepare();
    for (Waiting& sound : sounds) Start(sound.request, sound.pcm, sound.path);
  }

  void Shutdown() {
    StopCurrent();
    audio_.reset();
    deleteLater();
    QThread::currentThread()->quit();
  }

 private:
  AudioPlayer* Audio() {
    if (loaded_) return audio_.get();
    loaded_ = true;
    BusyGuard busy(*shared_);
    if (const AudioPlayerEntry entry = LoadAudioPlayer()) {
      audio_.reset(entry(shared_));
    } else {
      VerboseLog("no audio player: sounds are not played");
    }
    return audio_.get();
  }

  struct Waiting {
    std::uint64_t request;
    std::shared_ptr<const WavePcm> pcm;
    std::string path;
  };

  // Before the stack is loaded, while it is held or while earlier requests
  // still wait for it (the order of sounds is kept).
  bool MustWait() const { return !loaded_ && (audio_held || prepare_waiting_ || !waiting_.empty()); }

  // Sounds stopped before they could start are done with.
  void DropWaiting() {
    if (waiting_.empty()) return;
    shared_->Finish(waiting_.back().request);
    waiting_.clear();
  }

  std::shared_ptr<SoundShared> shared_;
  std::unique_ptr<AudioPlayer> audio_;
  bool loaded_ = false;
  bool prepare_waiting_ = false;
  std::vector<Waiting> waiting_;
};

QtSoundOutput::QtSoundOutput() {
  live_output = this;
  shared_->log = [](const std::string& message) { VerboseLog(message); };
  StartPlayer();
  Player* player = player_;
  QMetaObject::invokeMethod(player_, [player] { player->Prepare(); }, Qt::QueuedConnection);
}

QtSoundOutput::~QtSoundOutput() {
  if (live_output == this) live_output = nullptr;
  if (!thread_) return;
  Player* player = player_;
  QMetaObject::invokeMethod(player_, [player] { player->Shutdown(); }, Qt::QueuedConnection);
  if (thread_->wait(QDeadlineTimer(1000))) {
    delete thread_;
    return;
  }
  // The thread is stuck inside the audio stack. Ending or deleting it now
  // could hang or crash the program; it is left to end with the process.
  VerboseLog("the audio output does not answer: leaving it behind");
  left_behind = true;
}

bool SoundThreadLeftBehind() { return left_behind; }

void HoldAudioLoading() { audio_held = true; }

void ReleaseAudioLoading() {
  if (!audio_held.exchange(false)) return;
  if (live_output) live_output->ResumePlayer();
}

void QtSoundOutput::ResumePlayer() {
  if (!player_) return;
  Player* player = player_;
  QMetaObject::invokeMethod(player_, [player] { player->Resume(); }, Qt::QueuedConnection);
}

void QtSoundOutput::StartPlayer() {
  if (thread_) return;
  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("kibrowser sound"));
  player_ = new Player(shared_);
  player_->moveToThread(thread_);
  thread_->start();
}

bool QtSoundOutput::PlayerStuck() {
  std::lock_guard lock(shared_->mutex);
  return shared_->busy_since_ms != 0 && NowMs() - shared_->busy_since_ms > kStuckMs;
}

bool QtSoundOutput::Play(const std::string& path, platform::PlayMode mode) {
  if (!IsWaveFile(path)) return false;
  std::optional<WavePcm> decoded = ReadWaveFile(path);
  if (!decoded) {
    VerboseLog("not a wave file this browser plays: " + path);
    return false;
  }
  StartPlayer();
  // Waited for: it cannot wait for the first frame as well.
  if (mode == platform::PlayMode::Sync) ReleaseAudioLoading();
  if (PlayerStuck()) {
    VerboseLog("the audio output does not answer: not playing " + path);
    return true;
  }
  const std::uint64_t request = ++next_request_;
  const std::int64_t length_ms = decoded->duration_ms();
  auto pcm = std::make_shared<const WavePcm>(std::move(*decoded));
  Player* player = player_;
  QMetaObject::invokeMethod(
      player_, [player, request, pcm, path] { player->Start(request, pcm, path); }, Qt::QueuedConnection);
  if (mode != platform::PlayMode::Sync) return true;

  // Wait for the end, bounded by the sound's length plus a margin; give up
  // early when the player is stuck inside the audio stack.
  const std::int64_t deadline = NowMs() + std::min<std::int64_t>(length_ms + kSyncMarginMs, kSyncLimitMs);
  std::unique_lock lock(shared_->mutex);
  while (shared_->finished < request) {
    const std::int64_t now = NowMs();
    if (now >= deadline ||
        (shared_->busy_since_ms != 0 && now - shared_->busy_since_ms > kStuckMs)) {
      lock.unlock();
      VerboseLog("the audio output did not finish " + path + " in time: going on without it");
      Stop();
      return true;
    }
    shared_->changed.wait_for(lock, std::chrono::milliseconds(std::min<std::int64_t>(100, deadline - now)));
  }
  return true;
}

void QtSoundOutput::Stop() {
  if (!player_) return;
  Player* player = player_;
  QMetaObject::invokeMethod(player_, [player] { player->StopCurrent(); }, Qt::QueuedConnection);
}

}  // namespace kib::qt
