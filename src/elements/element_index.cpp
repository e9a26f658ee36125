// Indexes over the element list, so that what one event concerns is found
// without walking every element: the controls each window holds, the panels
// and the window each shows, the buttons by their action and the labels by
// their style. Every list keeps element order.
//
// Which window holds a control is fixed while the project loads (a state
// never moves a control to another window), so that index grows with the
// element list. An element is entered when its "Name" line registers it, and
// only the element registered last can still be reading its block (its
// "Parent" line may follow): it is looked at again on the next use.
//
// Actions and styles change with loads and states: those indexes are rebuilt
// after each, and while one runs the lookups walk the list as before.

#include <unordered_map>

#include "elements/action.h"
#include "elements/builder.h"
#include "elements/button.h"
#include "elements/edit.h"
#include "elements/label.h"
#include "elements/panel.h"
#include "elements/tool_web.h"

namespace kib {
namespace {

std::string ActionKey(std::string_view target, std::string_view command) {
  std::string key(target);
  key += '\0';
  key += command;
  return key;
}

}  // namespace

struct TSKBuilder::Indexes {
  std::unordered_map<const platform::NativeWindow*, std::vector<TBKib*>> controls;
  std::unordered_map<const platform::NativeWindow*, TBPanel*> panel_of_window;
  std::vector<TBPanel*> panels;
  // The labels and tool webs whose parent is a control (seated on it).
  std::vector<TBKib*> children_of_controls;
  std::size_t scanned = 0;
  // The element entered last and the window it was entered under.
  TBKib* tail = nullptr;
  platform::NativeWindow* tail_parent = nullptr;

  std::uint64_t built_generation = ~std::uint64_t{0};
  std::unordered_map<std::string, std::vector<TBButton*>> buttons_by_action;
  std::unordered_map<std::string, std::vector<TBLabel*>> labels_by_style;
  std::vector<TBEdit*> address_boxes;
};

void TSKBuilder::IndexesDeleter::operator()(Indexes* indexes) const { delete indexes; }

std::unique_ptr<TSKBuilder::Indexes, TSKBuilder::IndexesDeleter> TSKBuilder::MakeIndexes() {
  return std::unique_ptr<Indexes, IndexesDeleter>(new Indexes);
}

void TSKBuilder::IndexWindows() {
  Indexes& index = *indexes_;
  if (index.tail != nullptr) {
    platform::NativeWindow* now = index.tail->HostWindow();
    if (now != index.tail_parent) {
      // It found its window after it was entered: it is the last entry of
      // its old list, if it had one.
      if (index.tail_parent != nullptr) index.controls[index.tail_parent].pop_back();
      if (now != nullptr) index.controls[now].push_back(index.tail);
      // Its parent came with that window: whether it sits on a control too.
      auto& children = index.children_of_controls;
      if (!children.empty() && children.back() == index.tail) children.pop_back();
      if (IsChildOfControl(*index.tail)) children.push_back(index.tail);
    }
    index.tail = nullptr;
  }
  const auto& entries = elements_.entries();
  // Controls mostly come one after another on the same window: its list is
  // kept at hand rather than looked up for each.
  platform::NativeWindow* last_parent = nullptr;
  std::vector<TBKib*>* last_list = nullptr;
  for (; index.scanned < entries.size(); ++index.scanned) {
    TBKib* element = entries[index.scanned].second;
    // The type's name first: cheaper than a cast for every element.
    if (element->TypeName() == "Panel") {
      if (auto* panel = dynamic_cast<TBPanel*>(element)) {
        index.panels.push_back(panel);
        index.panel_of_window.try_emplace(&panel->window(), panel);
      }
    }
    platform::NativeWindow* parent = element->HostWindow();
    if (parent != nullptr && IsChildOfControl(*element)) index.children_of_controls.push_back(element);
    if (parent != nullptr) {
      if (parent != last_parent) {
        last_parent = parent;
        last_list = &index.controls[parent];
      }
      last_list->push_back(element);
    }
    index.tail = element;
    index.tail_parent = parent;
  }
}

const std::vector<TBKib*>& TSKBuilder::ControlsOn(const platform::NativeWindow& window) {
  IndexWindows();
  // A window that holds no control gets no entry (every panel is asked).
  static const std::vector<TBKib*> kNone;
  const auto found = indexes_->controls.find(&window);
  return found == indexes_->controls.end() ? kNone : found->second;
}

// A control's parent is named once, with the window that holds it, and a
// name keeps finding the element it found first: the answer holds from the
// moment the element has its window.
bool TSKBuilder::IsChildOfControl(const TBKib& element) const {
  const std::string_view type = element.TypeName();
  if (type == "Label") {
    const auto& label = static_cast<const TBLabel&>(element);
    return label.parent_window() != nullptr && IsParentControl(label.parent_name());
  }
  if (type == "Toolweb") {
    const auto& tool_web = static_cast<const TBToolWeb&>(element);
    return tool_web.browser() != nullptr && IsParentControl(tool_web.parent_name());
  }
  return false;
}

const std::vector<TBKib*>& TSKBuilder::ChildrenOfControls() {
  IndexWindows();
  return indexes_->children_of_controls;
}

const std::vector<TBPanel*>& TSKBuilder::Panels() {
  IndexWindows();
  return indexes_->panels;
}

TBPanel* TSKBuilder::PanelOfWindow(const platform::NativeWindow* window) {
  IndexWindows();
  const auto found = indexes_->panel_of_window.find(window);
  return found == indexes_->panel_of_window.end() ? nullptr : found->second;
}

void TSKBuilder::IndexContent() {
  Indexes& index = *indexes_;
  if (index.built_generation == content_generation_) return;
  index.buttons_by_action.clear();
  index.labels_by_style.clear();
  index.address_boxes.clear();
  for (const auto& [name, element] : elements_.entries()) {
    if (auto* button = dynamic_cast<TBButton*>(element)) {
      const TBAction& action = button->action();
      index.buttons_by_action[ActionKey(action.target(), action.command())].push_back(button);
    } else if (auto* label = dynamic_cast<TBLabel*>(element)) {
      index.labels_by_style[label->style()].push_back(label);
    } else if (auto* edit = dynamic_cast<TBEdit*>(element)) {
      if (edit->linked_element() != nullptr) index.address_boxes.push_back(edit);
    }
  }
  index.built_generation = content_generation_;
}

std::vector<TBButton*> TSKBuilder::ButtonsWithAction(std::string_view target, std::string_view command) {
  if (content_changes_ > 0) {
    std::vector<TBButton*> found;
    for (const auto& [name, element] : elements_.entries()) {
      auto* button = dynamic_cast<TBButton*>(element);
      if (button != nullptr && button->action().target() == target && button->action().command() == command) {
        found.push_back(button);
      }
    }
    return found;
  }
  IndexContent();
  const auto found = indexes_->buttons_by_action.find(ActionKey(target, command));
  return found == indexes_->buttons_by_action.end() ? std::vector<TBButton*>{} : found->second;
}

std::vector<TBLabel*> TSKBuilder::LabelsOfStyle(std::string_view style) {
  if (content_changes_ > 0) {
    std::vector<TBLabel*> found;
    for (const auto& [name, element] : elements_.entries()) {
      auto* label = dynamic_cast<TBLabel*>(element);
      if (label != nullptr && label->style() == style) found.push_back(label);
    }
    return found;
  }
  IndexContent();
  const auto found = indexes_->labels_by_style.find(std::string(style));
  return found == indexes_->labels_by_style.end() ? std::vector<TBLabel*>{} : found->second;
}

std::vector<TBEdit*> TSKBuilder::AddressBoxes() {
  if (content_changes_ > 0) {
    std::vector<TBEdit*> found;
    for (const auto& [name, element] : elements_.entries()) {
      auto* edit = dynamic_cast<TBEdit*>(element);
      if (edit != nullptr && edit->linked_element() != nullptr) found.push_back(edit);
    }
    return found;
  }
  IndexContent();
  return indexes_->address_boxes;
}

TSKBuilder::ContentChange::ContentChange(TSKBuilder& builder) : builder_(builder) {
  ++builder_.content_changes_;
  ++builder_.content_generation_;
}

TSKBuilder::ContentChange::~ContentChange() {
  --builder_.content_changes_;
  ++builder_.content_generation_;
}

}  // namespace kib
