#include "qt/qt_sound_output.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <fstream>

#include "qt/qt_guard.h"
#include "qt/qt_text.h"

namespace kib::qt {

bool IsWaveFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char header[12] = {};
  if (!file.read(header, sizeof header)) return false;
  return std::string(header, 4) == "RIFF" && std::string(header + 8, 4) == "WAVE";
}

QtSoundOutput::QtSoundOutput() = default;

QtSoundOutput::~QtSoundOutput() {
  if (player_) player_->stop();
}

bool QtSoundOutput::EnsurePlayer() {
  if (player_) return true;
  if (QMediaDevices::audioOutputs().isEmpty()) return false;
  output_ = std::make_unique<QAudioOutput>();
  player_ = std::make_unique<QMediaPlayer>();
  player_->setAudioOutput(output_.get());
  return true;
}

bool QtSoundOutput::Play(const std::string& path, platform::PlayMode mode) {
  if (!IsWaveFile(path)) return false;
  if (!EnsurePlayer()) {
    VerboseLog("no audio device: not playing " + path);
    return true;
  }
  player_->stop();
  player_->setSource(QUrl::fromLocalFile(ToQString(path)));
  player_->play();
  if (mode == platform::PlayMode::Sync) {
    // Wait for the end (or a failure), never longer than the limit.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(player_.get(), &QMediaPlayer::playbackStateChanged, &loop,
                     [&loop](QMediaPlayer::PlaybackState state) {
                       if (state == QMediaPlayer::StoppedState) loop.quit();
                     });
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    limit.start(kSyncLimitMs);
    if (player_->playbackState() == QMediaPlayer::PlayingState ||
        player_->mediaStatus() == QMediaPlayer::LoadingMedia) {
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    player_->stop();
  }
  return true;
}

void QtSoundOutput::Stop() {
  if (player_) player_->stop();
}

}  // namespace kib::qt
