#pragma once
// CompactText: a text of its own in 16 bytes, for the names that thousands
// of objects of a large project carry (elements, actions, the controls that
// announce them) and that are nearly all short or empty.
//
// A text of up to 15 bytes lies inside the object; a longer one is one block
// on the heap. A std::string takes 32 bytes for the same, and SharedText
// would spend a shared copy on each name, which is seldom shared.
//
// The last byte tells which: 15 minus the size for a text inside (so that a
// text of 15 bytes ends in the zero byte that a text needs after it), kOnHeap
// for one outside, whose address and size then take the first 12 bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kib {

class CompactText {
 public:
  CompactText() { bytes_[kLast] = kInsideMax; }
  CompactText(std::string_view text) { Set(text); }  // NOLINT: reads like a string
  CompactText(const std::string& text) : CompactText(std::string_view(text)) {}
  CompactText(const char* text) : CompactText(std::string_view(text)) {}
  CompactText(const CompactText& other) { Set(other.view()); }
  CompactText(CompactText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kLast] = kInsideMax;
    other.bytes_[0] = '\0';
  }
  ~CompactText() { Free(); }

  CompactText& operator=(const CompactText& other) {
    if (this != &other) *this = other.view();
    return *this;
  }
  CompactText& operator=(CompactText&& other) noexcept {
    if (this != &other) {
      Free();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.bytes_[kLast] = kInsideMax;
      other.bytes_[0] = '\0';
    }
    return *this;
  }
  CompactText& operator=(std::string_view text) {
    // The text may lie in this object's own block: take it before letting go.
    CompactText copy(text);
    return *this = std::move(copy);
  }
  CompactText& operator=(const std::string& text) { return *this = std::string_view(text); }
  CompactText& operator=(const char* text) { return *this = std::string_view(text); }

  std::string_view view() const { return std::string_view(data(), size()); }
  operator std::string_view() const { return view(); }  // NOLINT: reads like a string
  std::string str() const { return std::string(view()); }
  // Ends in a zero byte.
  const char* c_str() const { return data(); }
  const char* data() const { return on_heap() ? HeapData() : bytes_; }
  std::size_t size() const {
    if (!on_heap()) return kInsideMax - static_cast<unsigned char>(bytes_[kLast]);
    std::uint32_t size;
    std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
    return size;
  }
  bool empty() const { return size() == 0; }

  friend bool operator==(const CompactText& a, const CompactText& b) { return a.view() == b.view(); }
  friend bool operator==(const CompactText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const CompactText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const CompactText& a, const char* b) { return a.view() == b; }
  friend std::string operator+(const CompactText& a, std::string_view b) {
    std::string out(a.view());
    out += b;
    return out;
  }
  friend std::string operator+(std::string_view a, const CompactText& b) {
    std::string out(a);
    out += b.view();
    return out;
  }

 private:
  static constexpr std::size_t kLast = 15;
  static constexpr unsigned char kInsideMax = 15;
  static constexpr unsigned char kOnHeap = 0xFF;

  bool on_heap() const { return static_cast<unsigned char>(bytes_[kLast]) == kOnHeap; }
  char* HeapData() const {
    char* data;
    std::memcpy(&data, bytes_, sizeof data);
    return data;
  }
  void Set(std::string_view text) {
    if (text.size() <= kInsideMax) {
      if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
      bytes_[text.size()] = '\0';
      bytes_[kLast] = static_cast<char>(kInsideMax - text.size());
      return;
    }
    char* data = new char[text.size() + 1];
    std::memcpy(data, text.data(), text.size());
    data[text.size()] = '\0';
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &data, sizeof data);
    std::memcpy(bytes_ + sizeof data, &size, sizeof size);
    bytes_[kLast] = static_cast<char>(kOnHeap);
  }
  void Free() {
    if (on_heap()) delete[] HeapData();
  }

  alignas(8) char bytes_[16] = {};
};

}  // namespace kib
