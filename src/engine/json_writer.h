#pragma once
// A small streaming JSON writer: objects, arrays, strings, numbers, Booleans
// and null, with commas placed for the caller and strings escaped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kib {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The name of the next member of the current object.
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view value);
  JsonWriter& Int(std::int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  const std::string& str() const { return out_; }

  // The text as a JSON string literal, quotes included. Text that is not
  // valid UTF-8 is read as Windows-1252 first, so the output always is.
  static std::string Quote(std::string_view text);

 private:
  void BeforeValue();

  std::string out_;
  // One entry per open object or array: whether it already has a member.
  std::vector<bool> has_member_;
  bool after_key_ = false;
};

}  // namespace kib
