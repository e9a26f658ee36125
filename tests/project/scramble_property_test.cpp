// Properties of the line scrambling over many random lines (fixed seed, so a
// failure repeats): unscrambling inverts scrambling, keeps lengths and leaves
// bytes outside the printable range alone.

#include <gtest/gtest.h>

#include <random>

#include "base/text.h"
#include "project/project_file.h"

namespace kib {
namespace {

// The designer's side of the scrambling, written from the rule: printable
// characters rotate forward by (line mod 10) + (position mod 10).
void Scramble(std::vector<std::string>& lines) {
  for (std::size_t l = 1; l < lines.size(); ++l) {
    for (std::size_t i = 0; i < lines[l].size(); ++i) {
      const int c = static_cast<unsigned char>(lines[l][i]);
      if (c < 32 || c > 126) continue;
      int s = c + static_cast<int>(l % 10 + (i + 1) % 10);
      if (s > 126) s -= 95;
      lines[l][i] = static_cast<char>(s);
    }
  }
}

TEST(ScrambleProperty, UnscramblingInvertsScramblingForAnyBytes) {
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 500; ++round) {
    std::vector<std::string> plain(1 + static_cast<std::size_t>(length(random)));
    for (auto& line : plain) {
      line.resize(static_cast<std::size_t>(length(random)));
      for (char& c : line) c = static_cast<char>(byte(random));
    }
    std::vector<std::string> stored = plain;
    Scramble(stored);
    ASSERT_EQ(stored[0], plain[0]);
    std::vector<std::string> decoded = stored;
    DecodeProjectLines(decoded);
    ASSERT_EQ(decoded, plain) << "round " << round;
    for (std::size_t l = 0; l < stored.size(); ++l) {
      for (std::size_t i = 0; i < stored[l].size(); ++i) {
        const int c = static_cast<unsigned char>(plain[l][i]);
        if (c < 32 || c > 126) {
          ASSERT_EQ(stored[l][i], plain[l][i]);
        }
      }
    }
  }
}

// Reading a scrambled file unscrambles each line as it splits the text;
// lines of every length around the block sizes that reading works in (and a
// line longer than any of them) come back as they were written, whatever the
// line endings.
TEST(ScrambleProperty, ReadingAScrambledFileGivesThePlainLinesAtAnyLength) {
  std::mt19937 random(14);
  std::uniform_int_distribution<int> printable(32, 126);
  const std::size_t lengths[] = {0, 1, 9, 10, 15, 16, 17, 31, 32, 255, 256, 257, 3999, 4000, 4001, 9000};
  std::vector<std::string> plain = {std::string(kScrambledHeader)};
  for (int copy = 0; copy < 12; ++copy) {  // every length at every line shift
    for (std::size_t length : lengths) {
      std::string line(length, ' ');
      for (char& c : line) c = static_cast<char>(printable(random));
      // Multi-byte text and a tab stay as they are.
      if (length > 20) line.replace(3, 3, "\xC3\xA9\t");
      plain.push_back(line);
    }
  }
  std::vector<std::string> stored = plain;
  Scramble(stored);
  const char* endings[] = {"\r\n", "\n", "\r"};
  std::string bytes;
  for (std::size_t l = 0; l < stored.size(); ++l) bytes += stored[l] + endings[l % 3];
  const ProjectLines lines = ParseProjectText("f", bytes);
  EXPECT_EQ(std::vector<std::string>(lines.lines().begin(), lines.lines().end()), plain);
}

TEST(ScrambleProperty, ParsingAnyBytesGivesValidUtf8Lines) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 300);
  for (int round = 0; round < 500; ++round) {
    std::string bytes = round % 2 ? "Surfkib=V3.0E\r\n" : "";
    bytes.resize(bytes.size() + static_cast<std::size_t>(length(random)));
    for (std::size_t i = round % 2 ? 15 : 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(byte(random));
    const ProjectLines lines = ParseProjectText("random", bytes);
    for (const auto& line : lines.lines()) {
      ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos);
      ASSERT_TRUE(IsValidUtf8(line));
    }
  }
}

}  // namespace
}  // namespace kib
