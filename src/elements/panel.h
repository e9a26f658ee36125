#pragma once
// TBPanel: a separate borderless skinned window beside the main window.
// Its style decides how it behaves:
//   a style containing "Free": a window of its own, dragged by pressing on it
//     ("Free" exactly: a normal window, other "Free" styles stay on top);
//   "Relative": keeps its place relative to the main window; pressing on it
//     drags the main window;
//   "Menu": placed like a relative panel, shown on demand, and hidden again
//     as soon as the pointer leaves its visible pixels.

#include <cstdint>
#include <memory>
#include <string>

#include "base/object_arena.h"
#include "base/shared_text.h"
#include "elements/key_table.h"
#include "elements/control.h"
#include "elements/placement.h"
#include "graphics/bitmap32.h"

namespace kib {

namespace platform {
class NativeWindow;
class Timer;
struct MouseEvent;
}  // namespace platform

class TKibForm;

// The hide test of a menu panel: it stays while the pointer is inside the
// window over a pixel of its bitmap that is not the key colour. Points of the
// window that lie outside the bitmap count as outside the panel.
bool MenuPanelStays(const Rect& window, Point pointer, const TBitmap32& bitmap, Pixel32 key);

class TBPanel : public TBControl {
 public:
  static constexpr int kHideIntervalMs = 30;

  explicit TBPanel(TSKBuilder& owner);
  ~TBPanel() override;

  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Panel"; }
  // Every key of its block (key_table.h).
  static const KeyTable<TBPanel>& Keys();

  // Places a relative or menu panel at the main window's position plus its
  // designed offset, shifted by the window growth on unanchored sides.
  void PlacePanel();
  // What a state does after re-reading the block: outline from the key
  // colour, the size of its bitmap, and the place of a relative or menu panel.
  void ApplySkin();

  // Commands of actions with the panel as target.
  void StartPanelMove();
  void ShowPanel();
  void HidePanel();

  // Handlers.
  void PanelShow();
  void MovePanelLayer(const platform::MouseEvent& event);
  void TimerTimer();

  bool relative_or_menu() const { return style_ == "Relative" || style_ == "Menu"; }
  const std::string& style() const { return style_; }
  const std::string& bitmap() const { return bitmap_; }
  std::string_view panel_name() const { return name(); }
  int left() const { return left_; }
  int top() const { return top_; }
  const std::string& alignment() const { return alignment_; }
  bool stay_on_top() const { return stay_on_top_; }
  TKibForm& form() const { return *form_; }
  platform::NativeWindow& window() const;
  // The timer that hides a menu panel once the pointer has left it; made
  // when first needed (only menu panels start it).
  platform::Timer& hide_timer() const;

 private:
  void ApplyStyle();
  void SetWindowPosition(int x, int y);
  void SetWindowSize(Size size);
  void ChildrenFollow();

  ObjectArena::Ptr<TKibForm> form_;
  SharedText bitmap_;
  SharedText style_;
  int top_ = 0;
  int left_ = 0;
  bool stay_on_top_ = false;
  SharedText alignment_;
  Anchors anchors_;
  mutable std::unique_ptr<platform::Timer> hide_timer_;
};

}  // namespace kib
