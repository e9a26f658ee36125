#include "elements/builder.h"

#include "base/text.h"
#include "elements/global_vars.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"

namespace kib {

TSKBuilder::TSKBuilder(platform::Platform& platform, BuilderOptions options)
    : platform_(platform), options_(std::move(options)) {
  global_vars_ = &Create<TBGlobalVars>();
  // The two fixed elements head the element list, before anything the project names.
  main_web_ = &Create<TBMainWeb>();
  main_web_->set_name("Main Web");
  RegisterElement(main_web_->name(), *main_web_);
  main_dialog_ = &Create<TBMainDialog>();
  main_dialog_->set_name("Main Dialog");
  RegisterElement(main_dialog_->name(), *main_dialog_);
}

TSKBuilder::~TSKBuilder() {
  // Later elements may refer to earlier ones (a behaviour to its control, an
  // action list to its behaviour): destroy in reverse order of creation.
  while (!owned_.empty()) {
    auto* element = static_cast<TBKib*>(arena_.At(owned_.back()));
    owned_.pop_back();
    element->~TBKib();
  }
}

void TSKBuilder::RegisterElement(std::string_view name, TBKib& element) {
  elements_.Add(name, &element);
}

std::uint32_t TSKBuilder::KeepFileName(const std::shared_ptr<const std::string>& name) {
  if (file_names_.empty() || file_names_.back() != name) file_names_.push_back(name);
  return static_cast<std::uint32_t>(file_names_.size() - 1);
}

bool TSKBuilder::IsScreenSaver() const {
  const std::string& exe = options_.executable_name;
  return exe.size() >= 4 && SameText(std::string_view(exe).substr(exe.size() - 4), ".scr");
}

}  // namespace kib
