#pragma once
// TBKib: the root of every element described by a project file.

#include <cstddef>
#include <string>
#include <string_view>

#include "project/project_lines.h"

namespace kib {

class TSKBuilder;

// Project load applies blocks with Project; a state re-applies stored blocks
// with State, where keys that fix identity and place ("Name", "Parent") are ignored.
enum class LoadMode { Project = 0, State = 2 };

class TBKib {
 public:
  explicit TBKib(TSKBuilder& owner) : owner_(owner) {}
  virtual ~TBKib() = default;
  TBKib(const TBKib&) = delete;
  TBKib& operator=(const TBKib&) = delete;

  // Entered with `index` on the line before the block's first property line;
  // returns with it on the closing "end".
  virtual void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode);
  // One "Key=Value" line; the base ignores every key.
  virtual void ApplyProperty(const std::string& line, LoadMode mode);
  // The text with its "<_name_>" placeholders replaced.
  virtual std::string ExpandPlaceholders(const std::string& text);

  // The block type that describes this element ("Button", "Label", ...).
  virtual std::string_view TypeName() const = 0;

  TSKBuilder& owner() const { return owner_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

 private:
  TSKBuilder& owner_;
  std::string name_;
};

}  // namespace kib
