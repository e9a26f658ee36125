// The settings file shared by every instance of one browser: a write from
// this instance keeps the values another instance wrote meanwhile.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "qt/qt_settings_store.h"

namespace kib::qt {
namespace {

std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(QtSettingsStore, AWriteKeepsWhatAnotherInstanceWroteMeanwhile) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  QtSettingsStore store("Shared.exe");
  store.Write("Notes", "mine");
  // The other instance rewrites the file with its own value added.
  {
    std::ofstream other(store.file_name(), std::ios::trunc);
    other << "[General]\nNotes=mine\nSearch=typed in the other instance\n";
  }
  store.Write("Notes", "mine again");
  const std::string text = ReadText(store.file_name());
  EXPECT_NE(text.find("Search=typed in the other instance"), std::string::npos) << text;
  EXPECT_NE(text.find("Notes=mine again"), std::string::npos) << text;
  EXPECT_EQ(store.Read("Search"), "typed in the other instance");
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace kib::qt
