// The audio player on Qt Multimedia: one audio sink at a time, made for the
// format of the sound it plays and dropped when the sound has been heard to
// its end or is replaced.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "qt/qt_audio_module.h"

namespace kib::qt {

namespace {

// What the server is given ahead: enough that a busy start-up (the web
// engine starting beside the start sound) never lets it run dry.
constexpr qint64 kBufferUs = 300000;
// Silence after every sound. The sink reports idle about one buffer before
// it has handed over the last data, and the server holds up to another
// buffer: the silence covers both, so idle comes after the sound was heard.
constexpr qint64 kTailUs = 2 * kBufferUs + 100000;
// How much longer than its length a sound may take to report its end.
constexpr std::int64_t kEndMarginMs = 8000;

class QtAudioPlayer final : public QObject, public AudioPlayer {
 public:
  explicit QtAudioPlayer(std::shared_ptr<SoundShared> shared) : shared_(std::move(shared)) {}
  ~QtAudioPlayer() override { StopCurrent(); }

  void Prepare() override {
    BusyGuard busy(*shared_);
    EnsureDevice();
  }

  void Start(std::uint64_t request, const std::shared_ptr<const WavePcm>& pcm, const std::string& path) override {
    StopCurrent();
    BusyGuard busy(*shared_);
    EnsureDevice();
    if (device_.isNull()) {
      Log("no audio device: not playing " + path);
      shared_->Finish(request);
      return;
    }
    QAudioFormat format;
    format.setSampleRate(pcm->sample_rate);
    format.setChannelCount(pcm->channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device_.isFormatSupported(format)) {
      Log("the audio device does not take " + std::to_string(pcm->sample_rate) + " Hz: not playing " + path);
      shared_->Finish(request);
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
        Log("the audio output failed (error " + std::to_string(sink_->error()) + ") playing " + path_);
      } else if (state != QAudio::IdleState) {
        return;  // idle: the sink has run out of data and the sound was heard
      }
      QMetaObject::invokeMethod(
          this, [this, request] { if (request == current_) StopCurrent(); }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    sink_->start(buffer_.get());
    if (sink_->error() != QAudio::NoError) {
      Log("the audio output could not start " + path);
      StopCurrent();
      return;
    }
    // A server that takes the sound but never reports its end must not keep
    // the sink (or a waiting close) forever.
    const auto limit = static_cast<int>(std::min<std::int64_t>(pcm->duration_ms() + kEndMarginMs, INT32_MAX));
    QTimer::singleShot(limit, this, [this, request] {
      if (request != current_ || !sink_) return;
      Log("the audio output did not report the end of " + path_ + ": stopping it");
      StopCurrent();
    });
  }

  void StopCurrent() override {
    if (!sink_) return;
    BusyGuard busy(*shared_);
    sink_->disconnect(this);
    sink_->stop();
    sink_.reset();
    buffer_.reset();
    shared_->Finish(current_);
  }

 private:
  void EnsureDevice() {
    if (device_checked_) return;
    device_ = QMediaDevices::defaultAudioOutput();
    device_checked_ = true;
  }

  void Log(const std::string& message) const {
    if (shared_->log) shared_->log(message);
  }

  std::shared_ptr<SoundShared> shared_;
  QAudioDevice device_;
  bool device_checked_ = false;
  std::unique_ptr<QBuffer> buffer_;  // outlives every read of the sink
  std::unique_ptr<QAudioSink> sink_;
  std::uint64_t current_ = 0;
  std::string path_;
};

}  // namespace

AudioPlayer* NewQtAudioPlayer(std::shared_ptr<SoundShared> shared) { return new QtAudioPlayer(std::move(shared)); }

}  // namespace kib::qt
