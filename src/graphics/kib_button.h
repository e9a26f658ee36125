#pragma once
// TKibButton: a skinned image button with four pictures: normal, pointer
// over, pressed and disabled. It shows a picture by setting it as its skin's
// file name and takes the size of that picture, its top-left corner fixed.
// An empty picture name leaves the current picture.
//
// Usage: `TKibButton button(platform.CreateSurface(parent), cache);` set the
// four names, then `button.SetEnabled(true)` shows the normal picture. A
// press shows BDown's look unless an owner set on_mouse_down (a button that
// moves the window takes the press for itself); a release, the pointer coming
// and going show BUp's, BEnter's and BExit's, before the listeners hear of
// them. An owner listens to on_click.

#include <memory>
#include <string>

#include "base/shared_text.h"
#include "graphics/kib_frame.h"

namespace kib {

enum class ImageState { Normal = 0, Over = 1, Pressed = 2, Disabled = 3 };

class TKibButton : public TKibFrame {
 public:
  TKibButton(std::unique_ptr<platform::NativeSurface> native, KMediaList& cache);

  // Setters only store: the picture changes at the next state change.
  const std::string& image_normal() const { return image_normal_; }
  void set_image_normal(std::string name) { image_normal_ = std::move(name); }
  const std::string& image_over() const { return image_over_; }
  void set_image_over(std::string name) { image_over_ = std::move(name); }
  const std::string& image_pressed() const { return image_pressed_; }
  void set_image_pressed(std::string name) { image_pressed_ = std::move(name); }
  const std::string& image_disabled() const { return image_disabled_; }
  void set_image_disabled(std::string name) { image_disabled_ = std::move(name); }

  void ShowImageState(ImageState state);

  void BDown(const platform::MouseEvent& event);
  void BEnter();
  void BExit();
  void BUp(const platform::MouseEvent& event);

  // Shows the normal picture when enabling, the disabled one when disabling.
  void SetEnabled(bool enabled) override;

 protected:
  void MousePressed(const platform::MouseEvent& event) override;
  void MouseReleased(const platform::MouseEvent& event) override;
  void MouseEntered() override;
  void MouseLeft() override;

 private:
  SharedText image_normal_;
  SharedText image_over_;
  SharedText image_pressed_;
  SharedText image_disabled_;
};

}  // namespace kib
