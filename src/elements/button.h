#pragma once
// TBButton: an image button on the main window or on a panel, with four
// looks (normal, pointer over, pressed, disabled), an action and a sound.
//
// The skinned button is made once "Parent" has named a window that can hold
// it; until then (and for a button whose parent names nothing usable, which
// is never shown) the element keeps its pictures, colour and flags itself.

#include <cstdint>
#include <memory>
#include <string>

#include "base/object_arena.h"
#include "base/shared_text.h"
#include "elements/control.h"
#include "elements/key_table.h"
#include "elements/placement.h"
#include "graphics/player_wave.h"

namespace kib {

namespace platform {
class NativeWindow;
struct MouseEvent;
}  // namespace platform

class TBAction;
class TKibButton;

class TBButton : public TBControl {
 public:
  explicit TBButton(TSKBuilder& owner);
  ~TBButton() override;

  // The control's loop, plus the nested "Object=Action" block; at "end" the
  // button is wired to run its action on click, or on mouse-down for the
  // commands that drag ("Move", "Resize").
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Button"; }
  // Every key of a button block (key_table.h).
  static const KeyTable<TBButton>& Keys();

  // Moves the button to its designed place, by the window growth when it
  // sits on the main window.
  void PlaceButton();
  // What a state does after re-reading the block: outline from the key
  // colour, enable (which shows the normal picture at its size), repaint, place.
  void ApplySkin();
  void FollowParent(Size parent);

  // The two ways the control runs the action.
  void Click();
  void MouseDown(const platform::MouseEvent& event);
  // Plays the button's sound when it names a file that exists.
  void PlaySound();

  TBAction& action() const { return *action_; }
  bool enabled() const { return enabled_; }
  // Enabled shows the normal picture, disabled the disabled one.
  void set_enabled(bool enabled);

  TKibButton* control() const { return control_.get(); }
  platform::NativeWindow* parent_window() const { return parent_window_; }
  platform::NativeWindow* HostWindow() const override { return parent_window_; }
  const std::string& parent_name() const { return parent_name_; }
  bool on_main_window() const;
  Rect bounds() const;
  bool visible() const { return visible_; }
  int left() const { return left_; }
  int top() const { return top_; }
  const std::string& alignment() const { return alignment_; }
  // The four pictures' names: the control's once there is one.
  const std::string& normal_image() const;
  const std::string& over_image() const;
  const std::string& pressed_image() const;
  const std::string& disabled_image() const;
  const std::string& sound() const { return sound_; }
  const std::string& hint() const { return hint_; }
  bool mouse_down_wiring() const { return mouse_down_wiring_; }

 private:
  template <class>
  friend struct ControlKeys;
  // The steps of the shared keys (control_key_rows.h).
  void AttachParent(const std::string& name);
  void HintChanged();
  void BringControlToFront();
  void ShowVisible();
  void SetParentWindow(platform::NativeWindow* window);
  void Wire();
  void PushAccessibleName();

  TBAction* action_;  // owned by the main window
  ObjectArena::Ptr<TKibButton> control_;
  platform::NativeWindow* parent_window_ = nullptr;
  SharedText parent_name_;

  // The pictures named before the button has a control; the control keeps
  // them from then on (one copy of each name, not two).
  struct Pictures {
    std::string normal;
    std::string over;
    std::string pressed;
    std::string disabled;
  };
  Pictures& pending_pictures();
  std::unique_ptr<Pictures> pending_pictures_;
  SharedText sound_ = "<NoSound>";
  // Made at the first "Sound" line: most buttons are silent.
  std::unique_ptr<TPlayerWave> player_;
  SharedText alignment_;
  int top_ = 0;
  int left_ = 0;
  // (Numbers and flags side by side: no padding between them.)
  std::uint32_t key_color_ = 0;
  bool key_color_set_ = false;
  bool visible_ = true;
  bool enabled_ = false;
  bool mouse_down_wiring_ = false;

  Anchors anchors_;
  AnchorRule anchor_rule_;
  SharedText hint_;
  Point position_;  // where the button stands before it has a control
};

}  // namespace kib
