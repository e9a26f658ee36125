#pragma once
// SharedText: an unchangeable text held by reference to one shared copy.
//
// The settings of a project repeat: thousands of buttons name the same
// parent, the same few pictures, styles, fonts and commands. An element that
// keeps such a setting as a SharedText holds one pointer; every equal text in
// the process is stored once, with a count of its holders, and goes when the
// last holder lets it go. The empty text holds nothing at all.
//
// It reads like the std::string it stands for (`str()`, and it converts to
// `const std::string&` and to std::string_view); assigning a text looks up
// the shared copy. Holders on different threads are safe: the table of
// copies and the counts are guarded by one lock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kib {

class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string_view text) : node_(Intern(text)) {}  // NOLINT: reads like a string
  SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
  SharedText(const char* text) : SharedText(std::string_view(text)) {}
  SharedText(const SharedText& other) : node_(other.node_) { Hold(node_); }
  SharedText(SharedText&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
  ~SharedText() { Release(node_); }

  SharedText& operator=(const SharedText& other) {
    if (node_ != other.node_) {
      Hold(other.node_);
      Release(node_);
      node_ = other.node_;
    }
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) {
      Release(node_);
      node_ = other.node_;
      other.node_ = nullptr;
    }
    return *this;
  }
  SharedText& operator=(std::string_view text) { return *this = SharedText(text); }
  SharedText& operator=(const std::string& text) { return *this = SharedText(text); }
  SharedText& operator=(const char* text) { return *this = SharedText(text); }

  const std::string& str() const { return node_ != nullptr ? node_->text : Empty(); }
  operator const std::string&() const { return str(); }  // NOLINT
  operator std::string_view() const { return str(); }    // NOLINT
  const char* c_str() const { return str().c_str(); }
  void clear() { *this = SharedText(); }
  bool empty() const { return node_ == nullptr; }
  std::size_t size() const { return str().size(); }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.node_ == b.node_;  // equal texts share their copy
  }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
  friend std::string operator+(const SharedText& a, std::string_view b) {
    std::string out(a.str());
    out += b;
    return out;
  }
  friend std::string operator+(std::string_view a, const SharedText& b) {
    std::string out(a);
    out += b.str();
    return out;
  }

  // How many different texts are held in the process (for tests).
  static std::size_t DistinctCount();

 private:
  struct Node {
    std::string text;
    std::uint32_t hash;  // the low half of the text's hash: tables have fewer slots
    std::uint32_t holders;
  };
  static const std::string& Empty();
  static Node* Intern(std::string_view text);
  static void Hold(Node* node);
  static void Release(Node* node);

  Node* node_ = nullptr;
};

}  // namespace kib
