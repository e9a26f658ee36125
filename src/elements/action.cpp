#include "elements/action.h"

#include "project/project_lines.h"

namespace kib {

void TBAction::ApplyProperty(const std::string& line, LoadMode /*mode*/) {
  const std::string key = KeyOf(line);
  if (key == "Target") target_ = ValueOf(line);
  if (key == "Command") command_ = ValueOf(line);
  if (key == "Parameter") parameter_ = ValueOf(line);
}

}  // namespace kib
