#include "qt/qt_sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <utility>

#include "graphics/wave_pcm.h"
#include "qt/qt_guard.h"

namespace kib::qt {

namespace {

// A call into the audio stack longer than this means it is stuck.
constexpr std::int64_t kStuckMs = 1500;
// What the server is given ahead: enough that a busy start-up (the web
// engine starting beside the start sound) never lets it run dry.
constexpr qint64 kBufferUs = 300000;
// Silence after every sound. The sink reports idle about one buffer before
// it has handed over the last data, and the server holds up to another
// buffer: the silence covers both, so idle comes after the sound was heard.
constexpr qint64 kTailUs = 2 * kBufferUs + 100000;

std::atomic<bool> left_behind{false};

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Marks the player as inside the audio stack for the lifetime of the guard.
class BusyGuard {
 public:
  explicit BusyGuard(QtSoundOutput::Shared& shared) : shared_(shared) {
    std::lock_guard lock(shared_.mutex);
    outer_ = shared_.busy_since_ms == 0;
    if (outer_) shared_.busy_since_ms = NowMs();
  }
  ~BusyGuard() {
    if (!outer_) return;
    std::lock_guard lock(shared_.mutex);
    shared_.busy_since_ms = 0;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  QtSoundOutput::Shared& shared_;
  bool outer_ = false;
};

}  // namespace

bool IsWaveFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char header[12] = {};
  if (!file.read(header, sizeof header)) return false;
  return std::string(header, 4) == "RIFF" && std::string(header + 8, 4) == "WAVE";
}

// Lives on the sound thread: one audio sink at a time, made for the format
// of the sound it plays and dropped when the sound has been heard to its end
// or is replaced.
class QtSoundOutput::Player final : public QObject {
 public:
  explicit Player(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  ~Player() override { StopCurrent(); }

  // Finds the output device, which connects to the sound server: done
  // while the project loads so that the first sound starts at once.
  void Prepare() {
    BusyGuard busy(*shared_);
    EnsureDevice();
  }

  void Start(std::uint64_t request, const std::shared_ptr<const WavePcm>& pcm, const std::string& path) {
    StopCurrent();
    BusyGuard busy(*shared_);
    EnsureDevice();
    if (device_.isNull()) {
      VerboseLog("no audio device: not playing " + path);
      Finish(request);
      return;
    }
    QAudioFormat format;
    format.setSampleRate(pcm->sample_rate);
    format.setChannelCount(pcm->channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device_.isFormatSupported(format)) {
      VerboseLog("the audio device does not take " + std::to_string(pcm->sample_rate) + " Hz: not playing " +
                 path);
      Finish(request);
      return;
    }
    QByteArray bytes(reinterpret_cast<const char*>(pcm->samples.data()),
                     static_cast<qsizetype>(pcm->samples.size() * sizeof(std::int16_t)));
    // Stopping at idle would otherwise cut the end of the sound (kTailUs).
    bytes.append(QByteArray(format.bytesForDuration(kTailUs), '\0'));
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(bytes);
    buffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device_, format);
    sink_->setBufferSize(format.bytesForDuration(kBufferUs));
    current_ = request;
    path_ = path;
    // The sink is never deleted inside its own signal: its end is handled
    // once the signal has returned.
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this, request](QAudio::State state) {
      if (request != current_ || !sink_) return;
      if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
        VerboseLog("the audio output failed (error " + std::to_string(sink_->error()) + ") playing " + path_);
      } else if (state != QAudio::IdleState) {
        return;  // idle: the sink has run out of data and the sound was heard
      }
      QMetaObject::invokeMethod(
          this, [this, request] { if (request == current_) StopCurrent(); }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    sink_->start(buffer_.get());
    if (sink_->error() != QAudio::NoError) {
      VerboseLog("the audio output could not start " + path);
      StopCurrent();
      return;
    }
    // A server that takes the sound but never reports its end must not keep
    // the sink (or a waiting close) forever.
    const auto limit = static_cast<int>(std::min<std::int64_t>(pcm->duration_ms() + 2 * kSyncMarginMs, INT32_MAX));
    QTimer::singleShot(limit, this, [this, request] {
      if (request != current_ || !sink_) return;
      VerboseLog("the audio output did not report the end of " + path_ + ": stopping it");
      StopCurrent();
    });
  }

  void StopCurrent() {
    if (!sink_) return;
    BusyGuard busy(*shared_);
    sink_->disconnect(this);
    sink_->stop();
    sink_.reset();
    buffer_.reset();
    Finish(current_);
  }

  void Shutdown() {
    StopCurrent();
    deleteLater();
    QThread::currentThread()->quit();
  }

 private:
  void EnsureDevice() {
    if (device_checked_) return;
    device_ = QMediaDevices::defaultAudioOutput();
    device_checked_ = true;
  }

  void Finish(std::uint64_t request) {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->finished = std::max(shared_->finished, request);
    }
    shared_->changed.notify_all();
  }

  std::shared_ptr<Shared> shared_;
  QAudioDevice device_;
  bool device_checked_ = false;
  std::unique_ptr<QBuffer> buffer_;  // outlives every read of the sink
  std::unique_ptr<QAudioSink> sink_;
  std::uint64_t current_ = 0;
  std::string path_;
};

QtSoundOutput::QtSoundOutput() {
  StartPlayer();
  Player* player = player_;
  QMetaObject::invokeMethod(player_, [player] { player->Prepare(); }, Qt::QueuedConnection);
}

QtSoundOutput::~QtSoundOutput() {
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
