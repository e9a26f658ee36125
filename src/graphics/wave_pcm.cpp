#include "graphics/wave_pcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kib {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Larger files are no sound a browser plays at a click.
constexpr std::size_t kMaxFileBytes = 512u << 20;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
  std::uint16_t tag = 0;  // kFormatPcm or kFormatFloat once the extensible header is read
  int channels = 0;
  int sample_rate = 0;
  int block_align = 0;
  int bits = 0;  // container bits of one sample
};

std::int16_t Clamp16(double v) {
  return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

// One sample as signed 16 bits; `p` points at its little-endian bytes.
std::int16_t SampleAt(const Format& f, const std::uint8_t* p) {
  if (f.tag == kFormatFloat) {
    double v = 0;
    if (f.bits == 32) {
      float x;
      const std::uint32_t u = U32(p);
      std::memcpy(&x, &u, 4);
      v = x;
    } else {
      double x;
      const std::uint64_t u = U32(p) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
      std::memcpy(&x, &u, 8);
      v = x;
    }
    if (!std::isfinite(v)) return 0;
    return Clamp16(std::clamp(v, -1.0, 1.0) * 32767.0);
  }
  switch (f.bits) {
    case 8: return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16: return static_cast<std::int16_t>(U16(p));
    // The high bytes carry the level; lower bits are below what 16 bits keep.
    case 24: return static_cast<std::int16_t>(U16(p + 1));
    case 32: return static_cast<std::int16_t>(U16(p + 2));
    default: return 0;
  }
}

bool Playable(const Format& f) {
  if (f.channels < 1 || f.channels > 32) return false;
  if (f.sample_rate < 1000 || f.sample_rate > 768000) return false;
  if (f.tag == kFormatPcm && f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) return false;
  if (f.tag == kFormatFloat && f.bits != 32 && f.bits != 64) return false;
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) return false;
  // Some writers state a wrong block size; the samples' own size decides.
  return true;
}

std::optional<Format> ReadFormat(const std::uint8_t* p, std::size_t size) {
  if (size < 16) return std::nullopt;
  Format f;
  f.tag = U16(p);
  f.channels = U16(p + 2);
  f.sample_rate = static_cast<int>(std::min<std::uint32_t>(U32(p + 4), 1u << 30));
  f.block_align = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID whose first
    // two bytes are the plain format tag.
    if (size < 40) return std::nullopt;
    f.tag = U16(p + 24);
  }
  // 8-bit samples padded in wider containers do not occur; round odd sizes up
  // to whole bytes as writers do.
  f.bits = (f.bits + 7) / 8 * 8;
  if (!Playable(f)) return std::nullopt;
  return f;
}

}  // namespace

std::optional<WavePcm> DecodeWave(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  std::optional<Format> format;
  const std::uint8_t* data = nullptr;
  std::size_t data_size = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::size_t declared = U32(chunk + 4);
    const std::size_t available = bytes.size() - pos - 8;
    const std::size_t size = std::min(declared, available);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !format) {
      format = ReadFormat(chunk + 8, size);
      if (!format) return std::nullopt;
    } else if (std::memcmp(chunk, "data", 4) == 0 && data == nullptr) {
      data = chunk + 8;
      data_size = size;
    }
    if (declared > available) break;
    pos += 8 + declared + (declared & 1);  // chunks are padded to even sizes
  }
  if (!format || data == nullptr) return std::nullopt;

  const Format& f = *format;
  const std::size_t sample_bytes = static_cast<std::size_t>(f.bits / 8);
  const std::size_t frame_bytes = sample_bytes * static_cast<std::size_t>(f.channels);
  const std::size_t frames = data_size / frame_bytes;
  if (frames == 0) return std::nullopt;

  WavePcm pcm;
  pcm.sample_rate = f.sample_rate;
  pcm.channels = f.channels == 1 ? 1 : 2;
  pcm.samples.reserve(frames * static_cast<std::size_t>(pcm.channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint8_t* frame = data + i * frame_bytes;
    if (f.channels <= 2) {
      for (int c = 0; c < f.channels; ++c) pcm.samples.push_back(SampleAt(f, frame + c * sample_bytes));
    } else {
      // More than two channels: the even ones (front left, back left, ...)
      // go left, the odd ones right, averaged so that nothing clips.
      double sum[2] = {0, 0};
      int count[2] = {0, 0};
      for (int c = 0; c < f.channels; ++c) {
        sum[c & 1] += SampleAt(f, frame + c * sample_bytes);
        ++count[c & 1];
      }
      pcm.samples.push_back(Clamp16(sum[0] / count[0]));
      pcm.samples.push_back(Clamp16(sum[1] / count[1]));
    }
  }
  return pcm;
}

std::optional<WavePcm> ReadWaveFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 12 || static_cast<std::size_t>(size) > kMaxFileBytes) return std::nullopt;
  file.seekg(0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return DecodeWave(bytes);
}

}  // namespace kib
