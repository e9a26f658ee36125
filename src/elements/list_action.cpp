#include "elements/list_action.h"

#include "base/integer.h"
#include "base/text.h"
#include "elements/action_list.h"

namespace kib {

std::string TBListAction::ResolveSimpleName(const std::string& name) {
  std::string inserted = TBAction::ResolveSimpleName(name);
  if (LowerCase(name).starts_with("param")) {
    // At most three characters right after "param" form the index, so
    // "param0001" reads "000". Anything that is not a number (including no
    // characters at all) throws and ends the action's run.
    const std::string digits = name.substr(5, 3);
    const int index = StrToInt(digits);
    inserted.insert(0, list_.GetParamField(index));
  }
  return inserted;
}

}  // namespace kib
