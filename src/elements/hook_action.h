#pragma once
// TBHookAction: the action of one navigation hook, with its pattern's
// matching rule (Fuzzy), the event it listens to (Source) and whether a match
// cancels a navigation (Cancel). Its placeholders also know "scan": the text
// of the latest event that reached its collection.

#include <string>
#include <string_view>

#include "base/shared_text.h"
#include "elements/key_table.h"
#include "elements/action.h"

namespace kib {

class TBHooks;

class TBHookAction : public TBAction {
 public:
  TBHookAction(TSKBuilder& owner, TBHooks& hooks) : TBAction(owner), hooks_(hooks) {}

  // The action's keys, then "Fuzzy", "Cancel" and "Source".
  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "HookAction"; }
  // Every key of its block (key_table.h).
  static const KeyTable<TBHookAction>& Keys();

  // Fuzzy: the pattern occurs in the text (an empty pattern never does);
  // otherwise: the pattern equals the text. Case-sensitive either way.
  bool Matches(std::string_view pattern, std::string_view text) const;

  // Which events the hook listens to, by its Source.
  bool ListensToUrl() const { return source_.str().starts_with("URL"); }
  bool ListensToTitle() const { return source_ == "Title Change"; }
  bool ListensToStatus() const { return source_.str().find("Status") != std::string::npos; }
  bool IsSilent() const { return source_.str().find("Silent") != std::string::npos; }

  bool fuzzy() const { return fuzzy_; }
  bool cancel() const { return cancel_; }
  const std::string& source() const { return source_; }
  TBHooks& hooks() const { return hooks_; }

 protected:
  std::string ResolveSimpleName(const std::string& name) override;

 private:
  TBHooks& hooks_;
  bool fuzzy_ = false;
  bool cancel_ = false;
  SharedText source_;
};

}  // namespace kib
