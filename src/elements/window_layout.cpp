// Which windows hold the controls, and what follows a move or size change of
// a window: anchored controls keep their places, relative and menu panels
// follow the main window.

#include "base/geometry.h"
#include "base/text.h"
#include "base/folded_index.h"
#include "elements/builder.h"
#include "elements/button.h"
#include "elements/edit.h"
#include "elements/label.h"
#include "elements/main_dialog.h"
#include "elements/panel.h"
#include "elements/main_web.h"
#include "elements/parent_window.h"
#include "elements/tool_web.h"
#include "graphics/bitmap_cache.h"
#include "graphics/kib_form.h"
#include "graphics/named_bitmaps.h"
#include "graphics/project_file_finder.h"
#include "graphics/z_orderer.h"
#include "platform/platform.h"
#include "platform/web_view.h"
#include "platform/window.h"

namespace kib {

struct TSKBuilder::Skin {
  std::shared_ptr<KMediaList> cache;
  std::unique_ptr<TKibForm> form;
  TZOrderer zorder;
  std::unique_ptr<TSKBitmaps> bitmaps;
};

void TSKBuilder::SkinDeleter::operator()(Skin* skin) const { delete skin; }

std::unique_ptr<TSKBuilder::Skin, TSKBuilder::SkinDeleter> TSKBuilder::MakeSkin(TSKBuilder& builder) {
  std::unique_ptr<Skin, SkinDeleter> skin(new Skin);
  skin->cache = builder.options_.bitmap_cache;
  if (!skin->cache) {
    platform::Platform& platform = builder.platform_;
    std::string data_dir = builder.options_.data_dir;
    skin->cache = std::make_shared<KMediaList>(
        platform.pictures(), platform.CreateTimer(),
        [data_dir](const std::string& name) { return FindProjectFile(data_dir, name); });
    builder.options_.bitmap_cache = skin->cache;
  }
  skin->form = std::make_unique<TKibForm>(builder.platform_.CreateWindow(), *skin->cache);
  skin->bitmaps = std::make_unique<TSKBitmaps>(*skin->cache);
  TSKBuilder* self = &builder;
  skin->form->listeners().on_resize = [self] { self->MainWindowGeometryChanged(); };
  skin->form->window().window_events().on_moved = [self] { self->MainWindowGeometryChanged(); };
  skin->form->on_mouse_down = [self](const platform::MouseEvent& event) {
    self->StartMoveItemLayer(event);
  };
  return skin;
}

TKibForm& TSKBuilder::form() const { return *skin_->form; }
platform::NativeWindow& TSKBuilder::window() const { return skin_->form->window(); }
TZOrderer& TSKBuilder::zorder() const { return skin_->zorder; }
TSKBitmaps& TSKBuilder::bitmaps() const { return *skin_->bitmaps; }
KMediaList& TSKBuilder::bitmap_cache() const { return *skin_->cache; }

void TSKBuilder::AddBitmap(std::string name) {
  bitmaps().AddBitmap(name);
  // The registry holds a name once, whatever its letter case: the record of
  // it (what a project check lists) does the same.
  if (!bitmap_keys_.insert(FoldedKey(name)).second) return;
  bitmap_names_.push_back(std::move(name));
}

void TSKBuilder::StartMoveItemLayer(const platform::MouseEvent& event) {
  if (event.button != platform::MouseButton::Left) return;
  window().SetMouseCapture(false);
  window().StartSystemMove();
}

platform::NativeWindow* WindowOfElement(TBKib* element) {
  if (auto* dialog = dynamic_cast<TBMainDialog*>(element)) return &dialog->owner().window();
  if (auto* panel = dynamic_cast<TBPanel*>(element)) return &panel->window();
  return nullptr;
}

TKibForm* FormOfWindow(TSKBuilder& builder, platform::NativeWindow* window) {
  if (window == nullptr) return nullptr;
  if (window == &builder.window()) return &builder.form();
  TBPanel* panel = builder.PanelOfWindow(window);
  return panel != nullptr ? &panel->form() : nullptr;
}

platform::NativeWindow* TSKBuilder::FindParentControl(std::string_view name) const {
  if (name == "Main Dialog") return &window();
  TBKib* element = FindElement(name);
  if (auto* panel = dynamic_cast<TBPanel*>(element)) return &panel->window();
  // A control named as parent: the child sits on the window that holds it,
  // over it (controls hold no windows of their own here).
  // The main view only by its exact name, as "Main Dialog" is matched.
  if (element == main_web_) return name == "Main Web" ? &window() : nullptr;
  if (auto* tool_web = dynamic_cast<TBToolWeb*>(element)) return tool_web->parent_window();
  if (auto* button = dynamic_cast<TBButton*>(element)) return button->parent_window();
  if (auto* label = dynamic_cast<TBLabel*>(element)) return label->parent_window();
  if (auto* edit = dynamic_cast<TBEdit*>(element)) return edit->parent_window();
  return nullptr;
}

Point TSKBuilder::ParentControlOrigin(std::string_view name) const {
  if (name == "Main Dialog") return {};
  TBKib* element = FindElement(name);
  if (element == main_web_ && name == "Main Web") {
    const Rect designed = main_web_->design_bounds();
    return {designed.left, designed.top};
  }
  if (auto* tool_web = dynamic_cast<TBToolWeb*>(element); tool_web && tool_web->browser()) {
    const Rect bounds = tool_web->browser()->bounds();
    return {bounds.left, bounds.top};
  }
  if (auto* button = dynamic_cast<TBButton*>(element)) return {button->bounds().left, button->bounds().top};
  if (auto* label = dynamic_cast<TBLabel*>(element)) return {label->bounds().left, label->bounds().top};
  if (auto* edit = dynamic_cast<TBEdit*>(element)) return {edit->bounds().left, edit->bounds().top};
  return {};
}

bool TSKBuilder::IsParentControl(std::string_view name) const {
  if (name == "Main Dialog") return false;
  TBKib* element = FindElement(name);
  if (element == main_web_) return name == "Main Web";
  return dynamic_cast<TBButton*>(element) != nullptr || dynamic_cast<TBLabel*>(element) != nullptr ||
         dynamic_cast<TBEdit*>(element) != nullptr || dynamic_cast<TBToolWeb*>(element) != nullptr;
}

void TSKBuilder::SeatChildrenOfControls() {
  SeatChildren(ChildrenOfControls(), [](TBKib* element) { return element; });
}

void TSKBuilder::SeatChildrenOfControlsOn(const platform::NativeWindow& window) {
  // A child of a control lies on that control's window, so a change of one
  // window moves only children on it: walking its own controls is enough.
  SeatChildren(ControlsOn(window), [](TBKib* element) { return element; });
}

template <typename List, typename ElementOf>
void TSKBuilder::SeatChildren(const List& list, ElementOf element_of) {
  // Controls hold no windows of their own here: a label or a tool web whose
  // parent is a control lies on that control's window and is moved after it,
  // whatever moved it (a state's blocks in any order, anchors on growth).
  // A child of a child is seated in a later round; a round that moves
  // nothing ends it, and a circle of parents cannot keep it going.
  constexpr int kDeepestChain = 8;
  for (int round = 0; round < kDeepestChain; ++round) {
    bool moved = false;
    // By index: the lists are the builder's own and nothing here adds to them.
    for (std::size_t i = 0; i < list.size(); ++i) {
      TBKib* element = element_of(list[i]);
      // The type's name first: cheaper than a cast for every element.
      const std::string_view type = element->TypeName();
      if (type == "Label") {
        auto* label = static_cast<TBLabel*>(element);
        if (label->parent_window() == nullptr || !IsParentControl(label->parent_name())) continue;
        const Rect before = label->bounds();
        label->Seat(ParentControlOrigin(label->parent_name()));
        moved = moved || label->bounds() != before;
      } else if (type == "Toolweb") {
        auto* tool_web = static_cast<TBToolWeb*>(element);
        if (tool_web->browser() == nullptr || !IsParentControl(tool_web->parent_name())) continue;
        const Rect before = tool_web->browser()->bounds();
        tool_web->Seat(ParentControlOrigin(tool_web->parent_name()));
        moved = moved || tool_web->browser()->bounds() != before;
      }
    }
    if (!moved) return;
  }
}

void TSKBuilder::SetWindowBounds(const Rect& bounds) {
  Rect before = window().bounds();
  form().SetBounds(bounds);
  Rect after = window().bounds();
  if (after == before) return;
  MainWindowGeometryChanged();
}

void TSKBuilder::MainWindowGeometryChanged() {
  ChildrenFollow(window());
  const std::vector<TBPanel*>& panels = Panels();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (panels[i]->relative_or_menu()) panels[i]->PlacePanel();
  }
}

void TSKBuilder::ChildrenFollow(platform::NativeWindow& parent) {
  Rect bounds = parent.bounds();
  Size size{bounds.width, bounds.height};
  // Only the controls on this window; by index, as the list is the index's own.
  const std::vector<TBKib*>& controls = ControlsOn(parent);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    TBKib* element = controls[i];
    if (auto* button = dynamic_cast<TBButton*>(element)) {
      button->FollowParent(size);
    } else if (auto* label = dynamic_cast<TBLabel*>(element)) {
      label->FollowParent(size);
    } else if (auto* edit = dynamic_cast<TBEdit*>(element)) {
      edit->FollowParent(size);
    } else if (auto* tool_web = dynamic_cast<TBToolWeb*>(element)) {
      tool_web->FollowParent(size);
    }
  }
  // The main web area is anchored on all four sides: it keeps its design
  // offsets and grows with the window.
  if (&parent == &window()) main_web().UpdateLayout();
  SeatChildrenOfControlsOn(parent);
}

}  // namespace kib
