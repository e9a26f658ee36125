// The sound output's audio player, loaded on the sound thread: without one
// (the module did not load) sounds are silent and nothing waits; with one,
// it is loaded once for the process, made and called on the sound thread,
// prepared before the first sound. Linked without the real player, the
// loader hands out a recording one.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qt/qt_sound_output.h"

namespace kib::qt {
namespace {

std::mutex log_mutex;
std::vector<std::string> played;  // what the players were asked, in order
std::atomic<int> loads{0};
int players = 0;
std::thread::id caller;

void Record(const std::string& what) {
  std::lock_guard lock(log_mutex);
  played.push_back(what);
}

std::vector<std::string> Played() {
  std::lock_guard lock(log_mutex);
  return played;
}

std::string Where() { return std::this_thread::get_id() == caller ? " on the caller's thread" : ""; }

class RecordingPlayer final : public AudioPlayer {
 public:
  explicit RecordingPlayer(std::shared_ptr<SoundShared> shared) : shared_(std::move(shared)), id_(++players) {}
  void Prepare() override { Record(std::to_string(id_) + " prepare" + Where()); }
  void Start(std::uint64_t request, const std::shared_ptr<const WavePcm>&, const std::string& path) override {
    Record(std::to_string(id_) + " play " + std::filesystem::path(path).filename().string() + Where());
    shared_->Finish(request);
  }
  void StopCurrent() override {}

 private:
  std::shared_ptr<SoundShared> shared_;
  int id_;
};

AudioPlayer* NewRecordingPlayer(std::shared_ptr<SoundShared> shared) { return new RecordingPlayer(std::move(shared)); }

// Waits until `count` calls are recorded (or a few seconds went by), then
// a little longer, so that a call that should not come would have come.
std::vector<std::string> PlayedAfter(std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Played().size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return Played();
}

std::string Wave(const QTemporaryDir& dir, const std::string& name) {
  const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
  std::ofstream out(path, std::ios::binary);
  // 8 kHz, mono, 8-bit, 80 frames of silence.
  const unsigned char header[] = {'R', 'I', 'F', 'F', 116, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                  1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 80, 0,
                                  0, 0};
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  out << std::string(80, '\x80');
  return path;
}

TEST(QtSoundOutputPlayer, LoadedOnceOnTheSoundThreadAndSilentWithoutOne) {
  caller = std::this_thread::get_id();
  QTemporaryDir dir;
  {
    // No player: silence, and a synchronous sound does not wait for it.
    QtSoundOutput sound;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(sound.Play(Wave(dir, "start.wav"), platform::PlayMode::Sync));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
  }
  SetAudioPlayerLoader([] {
    ++loads;
    Record(std::string("load") + Where());
    return &NewRecordingPlayer;
  });
  for (int output = 1; output <= 2; ++output) {
    QtSoundOutput sound;
    EXPECT_TRUE(sound.Play(Wave(dir, "start.wav"), platform::PlayMode::Async));
    EXPECT_TRUE(sound.Play(Wave(dir, "closing.wav"), platform::PlayMode::Sync));
  }
  EXPECT_EQ(PlayedAfter(7), (std::vector<std::string>{"load", "1 prepare", "1 play start.wav", "1 play closing.wav",
                                                       "2 prepare", "2 play start.wav", "2 play closing.wav"}));
  EXPECT_EQ(loads, 1);
}

// A start holds the audio stack back until its first frame: nothing loads
// or plays meanwhile, and the sounds asked for then play on the release, in
// order, except one stopped before; a synchronous sound cannot wait for it.
TEST(QtSoundOutputPlayer, AHeldStackLoadsOnItsReleaseAndPlaysWhatWaited) {
  caller = std::this_thread::get_id();
  QTemporaryDir dir;
  SetAudioPlayerLoader([] { return &NewRecordingPlayer; });
  const auto clear = [] {
    std::lock_guard lock(log_mutex);
    played.clear();
  };
  clear();
  HoldAudioLoading();
  {
    QtSoundOutput sound;
    const std::string id = std::to_string(players + 1);
    EXPECT_TRUE(sound.Play(Wave(dir, "stopped.wav"), platform::PlayMode::Async));
    sound.Stop();
    EXPECT_TRUE(sound.Play(Wave(dir, "first.wav"), platform::PlayMode::Async));
    EXPECT_TRUE(sound.Play(Wave(dir, "second.wav"), platform::PlayMode::Async));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Played(), std::vector<std::string>{});
    ReleaseAudioLoading();
    EXPECT_EQ(PlayedAfter(3), (std::vector<std::string>{id + " prepare", id + " play first.wav",
                                                         id + " play second.wav"}));
  }
  clear();
  HoldAudioLoading();
  {
    QtSoundOutput sound;
    const std::string id = std::to_string(players + 1);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(sound.Play(Wave(dir, "closing.wav"), platform::PlayMode::Sync));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    EXPECT_EQ(Played(), (std::vector<std::string>{id + " prepare", id + " play closing.wav"}));
  }
}

}  // namespace
}  // namespace kib::qt

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
