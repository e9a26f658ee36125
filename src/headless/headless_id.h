#pragma once
// HeadlessId: the name a headless object goes by in the call log and in
// tests ("surface12"): its kind and its number in four bytes, spelt out when
// asked, so that the thousands of objects of a large project hold no text for
// it. The number counts every object the platform made; it has 28 bits, far
// more than a project makes objects.

#include <cstdint>
#include <string>
#include <string_view>

namespace kib::platform {

class HeadlessId {
 public:
  enum class Kind : std::uint8_t { Window, Surface, Label, Edit, Web, Timer };

  HeadlessId(Kind kind, std::uint32_t number)
      : bits_(static_cast<std::uint32_t>(kind) << kKindShift | (number & kNumberMask)) {}

  std::string str() const {
    static constexpr const char* kNames[] = {"window", "surface", "label", "edit", "web", "timer"};
    return std::string(kNames[bits_ >> kKindShift]) + std::to_string(bits_ & kNumberMask);
  }
  operator std::string() const { return str(); }  // NOLINT: reads like the text it stands for

  friend std::string operator+(const HeadlessId& id, std::string_view tail) {
    std::string out = id.str();
    out += tail;
    return out;
  }

 private:
  static constexpr int kKindShift = 28;
  static constexpr std::uint32_t kNumberMask = (std::uint32_t{1} << kKindShift) - 1;

  std::uint32_t bits_;
};

}  // namespace kib::platform
