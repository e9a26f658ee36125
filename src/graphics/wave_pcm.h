#pragma once
// Wave files decoded to one sample format: whatever the file holds (8-bit
// unsigned, 16/24/32-bit signed or 32/64-bit float PCM, plain or extensible
// header, any channel count), the result is signed 16-bit, mono or stereo, at
// the file's own rate. An audio output then takes every sound the same way,
// and one sound after another of a different kind plays at its own level.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kib {

struct WavePcm {
  int sample_rate = 0;
  int channels = 0;                   // 1 or 2
  std::vector<std::int16_t> samples;  // interleaved frames

  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  // The sound's length in milliseconds.
  std::int64_t duration_ms() const {
    return sample_rate > 0 ? static_cast<std::int64_t>(frames()) * 1000 / sample_rate : 0;
  }
};

// Nothing when the bytes are no wave file this decoder plays (another
// encoding, a broken header, no sound data). A data chunk that runs past the
// end of the file keeps the whole frames that are there.
std::optional<WavePcm> DecodeWave(std::span<const std::uint8_t> bytes);
std::optional<WavePcm> ReadWaveFile(const std::string& path);

}  // namespace kib
