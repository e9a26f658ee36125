#include "elements/button.h"

#include "elements/action.h"
#include "elements/behaviour.h"
#include "elements/builder.h"
#include "graphics/z_orderer.h"
#include "elements/control_key_rows.h"
#include "elements/control_keys.h"
#include "elements/main_dialog.h"
#include "elements/parent_window.h"
#include "graphics/kib_button.h"
#include "platform/platform.h"
#include "platform/sound_output.h"

namespace kib {

TBButton::TBButton(TSKBuilder& owner) : TBControl(owner), action_(&owner.Create<TBAction>()) {}

TBButton::~TBButton() = default;

void TBButton::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    const std::string_view line = lines.at(index);
    if (line == "Object=Action") {
      action_->LoadBlock(lines, index, mode);
    } else if (line == "Object=Behaviour") {
      behaviour().LoadBlock(lines, index, mode);
    } else {
      ApplyLine(lines, index, mode);
    }
    ++index;
  }
  Wire();
}

void TBButton::Wire() {
  const std::string& command = action_->command();
  // Dragging commands start while the mouse button is still held, so that the
  // window or panel follows the pointer at once.
  mouse_down_wiring_ = command == "Resize" || command == "Move";
  if (!control_) return;
  TKibButton* control = control_.get();
  if (mouse_down_wiring_) {
    control->on_click = nullptr;
    control->on_mouse_down = [this](const platform::MouseEvent& event) { MouseDown(event); };
  } else {
    control->on_click = [this] { Click(); };
    // A button that no longer drags gets its pressed look back.
    control->on_mouse_down = [control](const platform::MouseEvent& event) { control->BDown(event); };
  }
  PushAccessibleName();
}

const KeyTable<TBButton>& TBButton::Keys() {
  static const KeyTable<TBButton> table{
      ControlKeys<TBButton>::Placement(),
      ControlKeys<TBButton>::Press(),
      {
          {{"Mask", ValueKind::Picture},
           [](TBButton& e, const std::string& value) {
             if (e.control_) {
               e.control_->set_image_normal(value);
             } else {
               e.pending_pictures().normal = value;
             }
           }},
          {{"Touched", ValueKind::Picture},
           [](TBButton& e, const std::string& value) {
             if (e.control_) {
               e.control_->set_image_over(value);
             } else {
               e.pending_pictures().over = value;
             }
           }},
          {{"Pressed", ValueKind::Picture},
           [](TBButton& e, const std::string& value) {
             if (e.control_) {
               e.control_->set_image_pressed(value);
             } else {
               e.pending_pictures().pressed = value;
             }
           }},
          {{"Disabled", ValueKind::Picture},
           [](TBButton& e, const std::string& value) {
             if (e.control_) {
               e.control_->set_image_disabled(value);
             } else {
               e.pending_pictures().disabled = value;
             }
           }},
          {{"InvisibleColor", ValueKind::Color},
           [](TBButton& e, const std::string& value) {
             e.key_color_ = ColorValue(value);
             e.key_color_set_ = true;
             if (e.control_) e.control_->graphic().SetKeyColor(e.key_color_);
           }},
          {{"Sound", ValueKind::Sound},
           [](TBButton& e, const std::string& value) {
             e.sound_ = value;
             if (!e.player_) {
               e.player_ = std::make_unique<TPlayerWave>();
               e.player_->set_async(true);
             }
             e.player_->set_wave_name(value);
           }},
      },
  };
  return table;
}

void TBButton::ApplyProperty(std::string_view line, LoadMode mode) { Keys().Apply(*this, line, mode); }

void TBButton::AttachParent(const std::string& name) {
  if (platform::NativeWindow* window = WindowOfElement(owner().FindElement(name))) {
    SetParentWindow(window);
  }
}

void TBButton::HintChanged() {
  if (control_) control_->native().SetToolTip(hint_);
  PushAccessibleName();
}

void TBButton::BringControlToFront() {
  if (control_) control_->native().BringToFront();
}

void TBButton::ShowVisible() {
  if (control_) control_->native().SetVisible(visible_);
}

TBButton::Pictures& TBButton::pending_pictures() {
  if (!pending_pictures_) pending_pictures_ = std::make_unique<Pictures>();
  return *pending_pictures_;
}

namespace {
const std::string kNoPicture;
}  // namespace

const std::string& TBButton::normal_image() const {
  if (control_) return control_->image_normal();
  return pending_pictures_ ? pending_pictures_->normal : kNoPicture;
}

const std::string& TBButton::over_image() const {
  if (control_) return control_->image_over();
  return pending_pictures_ ? pending_pictures_->over : kNoPicture;
}

const std::string& TBButton::pressed_image() const {
  if (control_) return control_->image_pressed();
  return pending_pictures_ ? pending_pictures_->pressed : kNoPicture;
}

const std::string& TBButton::disabled_image() const {
  if (control_) return control_->image_disabled();
  return pending_pictures_ ? pending_pictures_->disabled : kNoPicture;
}

void TBButton::SetParentWindow(platform::NativeWindow* window) {
  parent_window_ = window;
  // The names go to the new control: from the one it replaces, or as they
  // were given before there was any.
  Pictures pictures;
  if (control_) {
    pictures = {control_->image_normal(), control_->image_over(), control_->image_pressed(),
                control_->image_disabled()};
  } else if (pending_pictures_) {
    pictures = std::move(*pending_pictures_);
    pending_pictures_.reset();
  }
  control_ = owner().arena().Make<TKibButton>(owner().platform().CreateSurface(*window),
                                              owner().bitmap_cache());
  // A button shows one picture at its own size, never nine pieces.
  control_->graphic().SetNineSlice(false);
  control_->set_image_normal(std::move(pictures.normal));
  control_->set_image_over(std::move(pictures.over));
  control_->set_image_pressed(std::move(pictures.pressed));
  control_->set_image_disabled(std::move(pictures.disabled));
  if (key_color_set_) control_->graphic().SetKeyColor(key_color_);
  control_->SetBounds(Rect{position_.x, position_.y, 0, 0});
  control_->native().SetVisible(visible_);
  control_->native().SetToolTip(hint_);
  PushAccessibleName();
  control_->SetEnabled(enabled_);
  Wire();
}

void TBButton::PushAccessibleName() {
  // A screen reader announces what the pointer's hint says, else the
  // author's name for the button: an image alone tells it nothing. A button
  // that drags its window does nothing from the keyboard, so it is no Tab
  // stop: Tab would only stop on it for nothing.
  if (control_) {
    control_->native().SetAccessible(
        mouse_down_wiring_ ? platform::AccessibleRole::Grip : platform::AccessibleRole::PushButton,
        hint_.empty() ? std::string(name()) : hint_.str());
  }
}

void TBButton::set_enabled(bool enabled) {
  enabled_ = enabled;
  if (control_) control_->SetEnabled(enabled);
}

bool TBButton::on_main_window() const {
  return parent_window_ != nullptr && parent_window_ == &owner().window();
}

Rect TBButton::bounds() const {
  if (control_) return control_->bounds();
  return Rect{position_.x, position_.y, 0, 0};
}

void TBButton::ApplySkin() {
  if (control_) {
    control_->graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
    control_->SetAlphaThreshold(100);
    control_->SetShapeMode(ShapeMode::shAlpha);
  }
  set_enabled(true);
  if (control_) control_->Invalidate();
  PlaceButton();
}

void TBButton::PlaceButton() {
  // Buttons on panels stand at their designed place whatever the main window's size.
  Growth growth = on_main_window() ? owner().main_dialog().WindowGrowth() : Growth{};
  position_ = PlaceButtonPoint(anchors_, left_, top_, growth);
  if (!control_) return;
  Rect current = control_->bounds();
  control_->SetBounds(Rect{position_.x, position_.y, current.width, current.height});
  Rect parent = parent_window_->bounds();
  anchor_rule_ = AnchorRule(anchors_, control_->bounds(), Size{parent.width, parent.height});
}

void TBButton::FollowParent(Size parent) {
  if (!control_ || !anchor_rule_.recorded()) return;
  Rect followed = anchor_rule_.Follow(parent);
  Rect current = control_->bounds();
  // The picture decides the size; only stretching anchors change it.
  control_->SetBounds(Rect{followed.left, followed.top,
                           anchors_.left && anchors_.right ? followed.width : current.width,
                           anchors_.top && anchors_.bottom ? followed.height : current.height});
}

void TBButton::Click() {
  ExecuteAction(*action_);
  PlaySound();
}

void TBButton::MouseDown(const platform::MouseEvent&) {
  // The drag that follows belongs to the window manager: the button lets go
  // of the pointer it took with the press.
  if (control_) control_->native().SetMouseCapture(false);
  // Any mouse button: the sound first, as the drag may hold the action.
  PlaySound();
  ExecuteAction(*action_);
}

void TBButton::PlaySound() {
  // Asynchronous: the action does not wait for the sound.
  if (player_) player_->PlayResolved(owner().platform().sound(), owner().data_dir());
}

}  // namespace kib
