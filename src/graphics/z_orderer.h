#pragma once
// TZOrderer: brings the pieces that carry a z-order value to the front in
// ascending order of their values, so that the highest ends on top. Equal
// values keep the order in which they were added (the last added ends
// higher); a control added twice is brought to the front twice.
//
// Usage: owned by the main window. Elements call AddControl(control, value)
// with their visible control (anything with BringToFront()); a state
// application calls Clear() first and Restack() at the end.

#include <cstdint>
#include <functional>
#include <vector>

namespace kib {

class TZOrderer {
 public:
  void AddControl(std::function<void()> bring_to_front, std::int32_t value) {
    entries_.push_back(Entry{value, std::move(bring_to_front)});
  }
  template <typename Control>
  void AddControl(Control& control, std::int32_t value) {
    AddControl([&control] { control.BringToFront(); }, value);
  }

  void Clear() { entries_.clear(); }
  // Sorts the entries (stable, kept sorted) and brings each to the front in turn.
  void Restack();

  std::size_t size() const { return entries_.size(); }
  std::vector<std::int32_t> values() const;

 private:
  struct Entry {
    std::int32_t value;
    std::function<void()> bring_to_front;
  };
  std::vector<Entry> entries_;
};

}  // namespace kib
