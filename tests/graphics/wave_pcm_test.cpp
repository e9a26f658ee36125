/*
 * These tests build wave files in memory with small byte writers and pass them to DecodeWave. They
 * check the channel count, the sample rate and the 16-bit samples it returns for integer, float
 * and extensible formats, for extra chunks, for more than two channels and for truncated data, and
 * they check that it returns no value for inputs it refuses.
 */
#include "graphics/wave_pcm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kib {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `size` bytes of `value`, least significant first.
void Put(Bytes& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Copies exactly four characters; `tag` must have at least four.
void Put(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
void Append(Bytes& out, const Bytes& more) {
  for (std::uint8_t b : more) out.push_back(b);
}

// A wave file: `tag` 1 (integer), 3 (float) or 0xFFFE (extensible around
// `sub_tag`), with `data` as the raw sample bytes.
Bytes Wave(int tag, int channels, int rate, int bits, const Bytes& data, int sub_tag = 1,
           const Bytes& extra_chunk = {}) {
  Bytes fmt;
  Put(fmt, tag, 2);
  Put(fmt, channels, 2);
  Put(fmt, rate, 4);
  // Bytes per second, then bytes per frame; both use integer division by 8.
  Put(fmt, rate * channels * bits / 8, 4);
  Put(fmt, channels * bits / 8, 2);
  Put(fmt, bits, 2);
  // The extensible tail: its extra length of 22, the valid bits, a channel mask (4 for mono,
  // otherwise 3), the `sub_tag` format code and 14 fixed bytes after it.
  if (tag == 0xFFFE) {
    Put(fmt, 22, 2);
    Put(fmt, bits, 2);
    Put(fmt, channels == 1 ? 4 : 3, 4);
    Put(fmt, sub_tag, 2);
    const std::uint8_t guid_rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    for (std::uint8_t b : guid_rest) fmt.push_back(b);
  }
  Bytes out;
  Put(out, "RIFF");
  // The RIFF size counts "WAVE" (4), the fmt chunk header (8) and body, the extra chunk as given,
  // the data header (8) and the data.
  Put(out, 4 + 8 + fmt.size() + extra_chunk.size() + 8 + data.size(), 4);
  Put(out, "WAVE");
  Put(out, "fmt ");
  Put(out, fmt.size(), 4);
  Append(out, fmt);
  // The extra chunk is inserted as it is, with its own header and any padding.
  Append(out, extra_chunk);
  Put(out, "data");
  Put(out, data.size(), 4);
  Append(out, data);
  return out;
}

// The raw bits of each float, written little-endian.
Bytes Floats(const std::vector<float>& values) {
  Bytes out;
  for (float v : values) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    Put(out, u, 4);
  }
  return out;
}

TEST(WavePcm, EveryCommonEncodingKeepsItsLevel) {
  struct Case {
    const char* what;
    Bytes file;
    int channels;
    int rate;
    std::vector<std::int16_t> samples;
  };
  // 8-bit is unsigned and centred at 0x80, with each step worth 256. 24-bit drops its low byte:
  // 0x4000FF becomes 16384. Floats are scaled by 32767, so 0.5 rounds to 16384 and 3.0 is clipped
  // to 32767. Four channels of 0x1000 to 0x4000 give the two values 0x2000 and 0x3000.
  const Case cases[] = {
      {"8-bit unsigned mono", Wave(1, 1, 11025, 8, {0x80, 0xFF, 0x00, 0xC0}), 1, 11025,
       {0, 32512, -32768, 16384}},
      {"16-bit stereo", Wave(1, 2, 44100, 16, {0x00, 0x40, 0x00, 0xC0}), 2, 44100, {16384, -16384}},
      {"24-bit mono", Wave(1, 1, 48000, 24, {0xFF, 0x00, 0x40, 0x00, 0x00, 0x80}), 1, 48000,
       {16384, -32768}},
      {"32-bit integer stereo", Wave(1, 2, 96000, 32, {0, 0, 0xFF, 0x7F, 0, 0, 0, 0xE0}), 2, 96000,
       {32767, -8192}},
      {"32-bit float, clipped beyond full scale", Wave(3, 1, 22050, 32, Floats({0.5f, -1.0f, 3.0f})),
       1, 22050, {16384, -32767, 32767}},
      {"extensible 16-bit", Wave(0xFFFE, 1, 8000, 16, {0x34, 0x12}), 1, 8000, {0x1234}},
      {"extensible 24-bit stereo", Wave(0xFFFE, 2, 44100, 24, {0, 0x00, 0x40, 0, 0x00, 0xC0}), 2,
       44100, {16384, -16384}},
      {"extensible float", Wave(0xFFFE, 1, 44100, 32, Floats({-0.25f}), 3), 1, 44100, {-8192}},
      {"a chunk before the data, odd size padded",
       Wave(1, 1, 8000, 16, {0x01, 0x00}, 1, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0}), 1,
       8000, {1}},
      {"four channels become two", Wave(1, 4, 8000, 16, {0x00, 0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40}),
       2, 8000, {0x2000, 0x3000}},
      {"a data chunk cut short keeps the whole frames",
       [] {
         // The header still declares 8 data bytes, but 5 remain after the cut, so only one whole
         // stereo frame of 4 bytes is decoded.
         Bytes b = Wave(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0});
         b.resize(b.size() - 3);
         return b;
       }(),
       2, 8000, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto pcm = DecodeWave(c.file);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->channels, c.channels);
    EXPECT_EQ(pcm->sample_rate, c.rate);
    EXPECT_EQ(pcm->samples, c.samples);
  }
}

TEST(WavePcm, LengthFollowsFramesAndRate) {
  // 8000 * 4 * 3 / 10 = 9600 bytes, which is 2400 frames of 4 bytes, or 300 ms at 8000 Hz.
  const auto pcm = DecodeWave(Wave(1, 2, 8000, 16, Bytes(8000 * 4 * 3 / 10, 0)));
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(pcm->frames(), 2400u);
  EXPECT_EQ(pcm->duration_ms(), 300);
}

TEST(WavePcm, RefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes no_data = Wave(1, 1, 8000, 16, {});
  Bytes not_riff = Wave(1, 1, 8000, 16, {0, 0});
  not_riff[0] = 'X';
  Bytes truncated_fmt = Wave(1, 1, 8000, 16, {0, 0});
  // 30 bytes keeps only 10 of the 16 bytes of the format chunk body, which starts at byte 20.
  truncated_fmt.resize(30);
  const Case cases[] = {
      {"empty", {}},
      {"not RIFF", not_riff},
      {"A-law", Wave(6, 1, 8000, 8, {0, 0})},
      {"compressed sound in an extensible header", Wave(0xFFFE, 1, 8000, 16, {0, 0}, 0x55)},
      {"no channels", Wave(1, 0, 8000, 16, {0, 0})},
      {"rate zero", Wave(1, 1, 0, 16, {0, 0})},
      {"20-byte samples", Wave(1, 1, 8000, 160, Bytes(40, 0))},
      {"no sound data", no_data},
      {"cut inside the format chunk", truncated_fmt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(DecodeWave(c.file).has_value());
  }
}

}  // namespace
}  // namespace kib
