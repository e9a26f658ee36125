/*
 * The first test checks that TZOrderer calls the callbacks it was given in ascending order of
 * their values, with equal values in the order they were added. The other tests check that
 * TPlayerWave turns a wave name into a path under a temporary data directory, plays it through the
 * RecordingSound double in sync or async mode, and stores the resolved path back as its name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "doubles.h"
#include "graphics/player_wave.h"
#include "graphics/z_orderer.h"

namespace kib {
namespace {

TEST(ZOrderer, BringsControlsToTheFrontInAscendingStableOrder) {
  struct Case {
    std::vector<std::pair<std::string, int>> added;
    std::vector<std::string> fronted;
  };
  // Covers both int32 extremes and an empty list; equal values keep the order they were added in,
  // and a name added twice is brought forward twice.
  const Case cases[] = {
      {{{"five", 5}, {"one", 1}, {"three", 3}}, {"one", "three", "five"}},
      {{{"A", 2}, {"B", 2}}, {"A", "B"}},
      {{{"zero", 0}, {"minus", -7}, {"max", 2147483647}, {"min", -2147483647 - 1}}, {"min", "minus", "zero", "max"}},
      {{}, {}},
      {{{"twice", 1}, {"other", 2}, {"twice", 3}}, {"twice", "other", "twice"}},
  };
  for (const Case& c : cases) {
    TZOrderer orderer;
    std::vector<std::string> fronted;
    for (const auto& [name, value] : c.added)
      orderer.AddControl([&fronted, name = name] { fronted.push_back(name); }, value);
    orderer.Restack();
    EXPECT_EQ(fronted, c.fronted);
  }
  TZOrderer orderer;
  orderer.AddControl([] {}, 3);
  orderer.AddControl([] {}, 1);
  orderer.Restack();
  // Restack leaves the stored values in ascending order.
  EXPECT_EQ(orderer.values(), (std::vector<std::int32_t>{1, 3}));  // stays sorted
  orderer.Clear();
  EXPECT_EQ(orderer.size(), 0u);
}

class PlayerWaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the directory of each test run apart from the others.
    dir = std::filesystem::temp_directory_path() / ("kib_wave_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Sounds");
    // The file only has to exist for a name to resolve; its contents are not a playable wave.
    std::ofstream(dir / "Sounds" / "click.wav") << "RIFF";
    data_dir = dir.string() + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string data_dir;
  test::RecordingSound output;
};

TEST_F(PlayerWaveTest, ResolvesNamesBeforePlaying) {
  struct Case {
    std::string name;
    bool plays;
  };
  // "<NoSound>" matches in any case and plays nothing, as does an empty name. Backslash names
  // resolve under the data directory without regard to case, and a file that is not there plays
  // nothing.
  const Case cases[] = {
      {"<NoSound>", false}, {"<nosound>", false}, {"", false},
      {"Sounds\\click.wav", true}, {"sounds\\CLICK.WAV", true}, {"Sounds\\none.wav", false},
  };
  for (const Case& c : cases) {
    output.plays.clear();
    TPlayerWave player;
    player.set_async(true);
    player.set_wave_name(c.name);
    player.PlayResolved(output, data_dir);
    ASSERT_EQ(output.plays.size(), c.plays ? 1u : 0u) << c.name;
    if (!c.plays) continue;
    const std::string full = (dir / "Sounds" / "click.wav").string();
    EXPECT_EQ(output.plays[0].path, full);
    EXPECT_EQ(player.wave_name(), full);  // kept for the next time
    EXPECT_EQ(output.plays[0].mode, platform::PlayMode::Async);
  }
}

TEST_F(PlayerWaveTest, TheEndSoundPlaysSynchronouslyAndAnExistingPathIsUsedAsItIs) {
  TPlayerWave end;
  end.set_wave_name((dir / "Sounds" / "click.wav").string());
  output.accept = false;  // not a playable wave: reported, not thrown
  // The name is already an existing full path, so the data directory is not used. When the output
  // refuses the sound, PlayResolved returns false and does not throw. Without set_async the play
  // is synchronous.
  EXPECT_FALSE(end.PlayResolved(output, "/nonexistent/"));
  ASSERT_EQ(output.plays.size(), 1u);
  EXPECT_EQ(output.plays[0].mode, platform::PlayMode::Sync);
  EXPECT_EQ(output.plays[0].path, (dir / "Sounds" / "click.wav").string());
}

}  // namespace
}  // namespace kib
