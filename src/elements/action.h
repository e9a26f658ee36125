#pragma once
// TBAction: a command for an element, as a button, a hook, an action list or
// a page script gives it: target, command and a parameter whose placeholders
// are expanded each time the action runs.

#include <string>
#include <string_view>

#include "base/compact_text.h"
#include "base/shared_text.h"
#include "elements/key_table.h"
#include "elements/kib.h"

namespace kib {

class TBAction : public TBKib {
 public:
  using TBKib::TBKib;

  // "Target", "Command" and "Parameter"; every load mode.
  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Action"; }
  // Every key of its block (key_table.h).
  static const KeyTable<TBAction>& Keys();

  std::string_view target() const { return target_; }
  const std::string& command() const { return command_; }
  const std::string& parameter() const { return parameter_; }
  void set_target(std::string_view target) { target_ = target; }
  void set_command(std::string command) { command_ = std::move(command); }
  void set_parameter(std::string parameter) { parameter_ = std::move(parameter); }

 private:
  // Mostly the name of one element (repeated only by the actions that act on
  // the two fixed windows): a text of the action's own.
  CompactText target_;
  SharedText command_;
  SharedText parameter_;
};

// Runs the action: an action list of the target's behaviour, else the built-in
// command of the target's kind. Never throws: an error ends this run only (it
// is written to stderr when the owner runs with --verbose).
void ExecuteAction(TBAction& action);

// Runs nest (lists run actions that run lists). A run deeper than this, or
// beyond the run budget of one outermost action, ends at once as a swallowed
// error, so that a list that runs itself can neither overflow the stack nor
// run for ever.
inline constexpr int kMaxActionNesting = 64;
inline constexpr int kMaxActionRunsPerCall = 10000;

}  // namespace kib
