#pragma once
// HeadlessId: the name a headless object goes by in the call log and in
// tests ("surface12"): its kind and its number, spelt out when asked, so
// that the thousands of objects of a large project hold no text for it.

#include <cstdint>
#include <string>
#include <string_view>

namespace kib::platform {

class HeadlessId {
 public:
  HeadlessId(const char* kind, std::uint32_t number) : kind_(kind), number_(number) {}

  std::string str() const { return std::string(kind_) + std::to_string(number_); }
  operator std::string() const { return str(); }  // NOLINT: reads like the text it stands for

  friend std::string operator+(const HeadlessId& id, std::string_view tail) {
    std::string out = id.str();
    out += tail;
    return out;
  }

 private:
  const char* kind_;  // a literal
  std::uint32_t number_;
};

}  // namespace kib::platform
