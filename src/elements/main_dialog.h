#pragma once
// TBMainDialog: the project's description of the main window (skin, designed
// size and origin, inner rectangle, placement, sounds, the normal and popped
// states) and the operations that actions with the target "Main Dialog" run.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "elements/key_table.h"
#include "elements/control.h"
#include "elements/placement.h"

namespace kib {

namespace platform {
class NativeWindow;
enum class DefaultClient;
}  // namespace platform

// How the window manager should place the main window when it first shows it.
enum class PlacementPolicy { Designed, SystemDefault, ScreenCenter };

class TBMainDialog : public TBControl {
 public:
  explicit TBMainDialog(TSKBuilder& owner);

  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "MainDialog"; }
  // Every key of its block (key_table.h).
  static const KeyTable<TBMainDialog>& Keys();

  // Puts Bitmap, InvisibleColor and the inner rectangle on the main window
  // and fixes its minimum size; run after a state re-read the block.
  void ApplyMainDialogSkin();

  // What the window manager would do at the first show for "Screencenter":
  // centre the window, at its current size, on the screen's work area. The
  // other rules have placed the window already, or leave it to the system.
  void ApplyPlacementPolicy();

  // The main window's current size minus its skin bitmap's (0 by 0 before a skin).
  Growth WindowGrowth() const;

  // Operations of the "Main Dialog" commands. None of them lets an error escape.
  // `command` as the author wrote it; `expand` fills in its placeholders,
  // word by word once it is cut into program and arguments.
  void ExecProgram(const std::string& command,
                   const std::function<std::string(const std::string&)>& expand);
  void CloseMainWindow();
  void ToggleMaximized();
  void Maximize();
  void Restore();
  void MinimizeApplication();
  void StartWindowMove();
  void StartWindowResize();
  void SetStateCommand(const std::string& text);
  void ChangeStateCommand(const std::string& text);
  bool StartDefaultClient(platform::DefaultClient kind);
  void ShowAddressBook();
  void ShowCalendar();
  void ShowInternetCall();
  void ShowMailClient();
  void ShowNewsClient();

  const std::string& bitmap() const { return bitmap_; }
  const std::string& position() const { return position_; }
  const std::string& start_sound() const { return start_sound_; }
  const std::string& exit_sound() const { return exit_sound_; }
  bool always_on_top() const { return always_on_top_; }
  int height() const { return height_; }
  int width() const { return width_; }
  int top() const { return top_; }
  int left() const { return left_; }
  const std::string& normal_state() const { return normal_state_; }
  const std::string& popped_state() const { return popped_state_; }
  int oleft() const { return oleft_; }
  int otop() const { return otop_; }
  std::uint32_t bg_color() const { return bg_color_; }
  int ileft() const { return ileft_; }
  int itop() const { return itop_; }
  int iright() const { return iright_; }
  int ibottom() const { return ibottom_; }
  PlacementPolicy placement_policy() const { return placement_policy_; }
  // The smallest size the last applied skin allows the main window.
  Size minimum_size() const { return minimum_size_; }

 private:
  platform::NativeWindow& window() const;
  void ApplyPosition();

  std::string bitmap_;
  std::string position_;
  std::string start_sound_ = "<NoSound>";
  std::string exit_sound_ = "<NoSound>";
  bool always_on_top_ = false;
  int height_ = 0;
  int width_ = 0;
  int top_ = 0;
  int left_ = 0;
  std::string normal_state_;
  std::string popped_state_;
  int oleft_ = 0;
  int otop_ = 0;
  std::uint32_t bg_color_ = 0;
  int ileft_ = 0;
  int itop_ = 0;
  int iright_ = 0;
  int ibottom_ = 0;
  PlacementPolicy placement_policy_ = PlacementPolicy::Designed;
  Size minimum_size_;
};

}  // namespace kib
