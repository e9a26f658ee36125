#pragma once
// TBAction: a command for an element, as target, command and parameter text.
// The parameter keeps its placeholders; they are expanded each time it runs.

#include <string>

#include "elements/kib.h"

namespace kib {

class TBAction : public TBKib {
 public:
  using TBKib::TBKib;

  void ApplyProperty(const std::string& line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Action"; }

  const std::string& target() const { return target_; }
  const std::string& command() const { return command_; }
  const std::string& parameter() const { return parameter_; }
  void set_target(std::string target) { target_ = std::move(target); }
  void set_command(std::string command) { command_ = std::move(command); }
  void set_parameter(std::string parameter) { parameter_ = std::move(parameter); }

 private:
  std::string target_;
  std::string command_;
  std::string parameter_;
};

// Runs the action: the built-in command of the target's kind. Never throws:
// an error ends this run only (written to stderr with --verbose).
void ExecuteAction(TBAction& action);

}  // namespace kib
