/*
 * Turns the text a page script hands the bridge into an action of a builder window, or expands
 * placeholders in it, and holds the one window the bridge acts on. SK2Command splits the text with
 * SplitBridgeCommand, fills a TBAction from the three parts and runs it under a scoped privilege.
 * FirstMainWindow returns null until SetFirstMainWindow has been called.
 */
#include "engine/script_bridge.h"

#include "base/text.h"
#include "elements/action.h"
#include "elements/builder.h"
#include "elements/page_privilege.h"

namespace kib {
namespace {

TSKBuilder* g_first_window = nullptr;

constexpr std::size_t kMaxCommandText = 1000;

}  // namespace

// Without a comma there is no target, and the whole text is the command. For example, "Main Web,
// Navigate, a,b" gives target "Main Web", command "Navigate" and parameter "a,b".
BridgeCommand SplitBridgeCommand(std::string_view value) {
  BridgeCommand result;
  std::string_view rest = value;
  if (const std::size_t comma = value.find(','); comma != std::string_view::npos) {
    result.target = Trim(value.substr(0, comma));
    rest = value.substr(comma + 1);
  }
  const std::string cut = LeftCodePoints(rest, kMaxCommandText);
  if (const std::size_t comma = cut.find(','); comma != std::string::npos) {
    result.command = Trim(std::string_view(cut).substr(0, comma));
    result.parameter = Trim(std::string_view(cut).substr(comma + 1));
  } else {
    result.command = Trim(cut);
  }
  return result;
}

void SK2Command(TSKBuilder& window, const std::string& value,
                const std::vector<std::string>& pages) {
  BridgeCommand split = SplitBridgeCommand(value);
  TBAction action(window);
  action.set_target(std::move(split.target));
  action.set_command(std::move(split.command));
  action.set_parameter(std::move(split.parameter));
  // Everything the command sets off while it runs (lists, hooks of the
  // navigations it starts) is asked for by these pages.
  ScopedPrivilege privilege(PrivilegeOfPages(pages, window.data_dir()));
  // The privilege object lives until this function returns, so it covers everything ExecuteAction
  // sets off before then.
  ExecuteAction(action);
}

std::string SK2GetValue(TSKBuilder& window, const std::string& origin) {
  TBAction action(window);
  return action.ExpandPlaceholders(origin);
}

TSKBuilder* FirstMainWindow() { return g_first_window; }
void SetFirstMainWindow(TSKBuilder* window) { g_first_window = window; }

}  // namespace kib
