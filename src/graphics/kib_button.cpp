/*
 * Maps pointer events to the four button pictures. Each event handler first switches the picture
 * through ShowImageState, then lets TKibFrame tell the listeners. Pictures change only while the
 * button is enabled, except through SetEnabled.
 */
#include "graphics/kib_button.h"

namespace kib {

TKibButton::TKibButton(std::unique_ptr<platform::NativeSurface> native, KMediaList& cache)
    : TKibFrame(std::move(native), cache) {}

void TKibButton::MousePressed(const platform::MouseEvent& event) {
  // An owner's handler replaces BDown, so the button then does not show the pressed picture.
  if (on_mouse_down) {
    on_mouse_down(event);
  } else {
    BDown(event);
  }
}

void TKibButton::MouseReleased(const platform::MouseEvent& event) {
  BUp(event);
  TKibFrame::MouseReleased(event);
}

void TKibButton::MouseEntered() {
  BEnter();
  TKibFrame::MouseEntered();
}

void TKibButton::MouseLeft() {
  BExit();
  TKibFrame::MouseLeft();
}

void TKibButton::ShowImageState(ImageState state) {
  const SharedText* name = nullptr;
  switch (state) {
    case ImageState::Normal: name = &image_normal_; break;
    case ImageState::Over: name = &image_over_; break;
    case ImageState::Pressed: name = &image_pressed_; break;
    case ImageState::Disabled: name = &image_disabled_; break;
  }
  // Nothing is reloaded or resized when the picture is already shown or no name is set.
  if (name == nullptr || name->empty() || *name == graphic().file_name()) return;
  graphic().SetFileName(*name);
  // The button always has the size of its current picture.
  const TBitmap32& picture = graphic().GetBitmap();
  SetBounds(Rect{bounds().left, bounds().top, picture.width(), picture.height()});
}

void TKibButton::BDown(const platform::MouseEvent&) {
  if (enabled()) ShowImageState(ImageState::Pressed);
}

void TKibButton::BEnter() {
  if (enabled()) ShowImageState(ImageState::Over);
}

void TKibButton::BExit() {
  // Leaving with the button held keeps the pressed picture.
  if (enabled()) ShowImageState(left_button_down() ? ImageState::Pressed : ImageState::Normal);
}

void TKibButton::BUp(const platform::MouseEvent& event) {
  // A release over the button shows the pointer-over picture, and a release elsewhere shows the
  // normal one.
  if (enabled()) ShowImageState(ClientRect().contains(event.position) ? ImageState::Over : ImageState::Normal);
}

void TKibButton::SetEnabled(bool enabled) {
  ShowImageState(enabled ? ImageState::Normal : ImageState::Disabled);
  TKibFrame::SetEnabled(enabled);
}

}  // namespace kib
