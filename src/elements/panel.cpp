/*
 * Runs the project's floating panels. Each TBPanel owns a frameless form whose window it sizes to
 * its bitmap and places either freely or against the main window, using the main dialog's design
 * origin. Block properties arrive through ApplyProperty and the key table, and each setter changes
 * the window at once. Style decides what a mouse-down on the panel does and whether the window
 * stays on top. A Menu panel starts a hide timer, made on first use, when it is shown; each tick
 * hides the panel once the pointer leaves its visible pixels, as MenuPanelStays judges them.
 */
#include "elements/panel.h"

#include "elements/builder.h"
#include "graphics/z_orderer.h"
#include "elements/control_keys.h"
#include "elements/main_dialog.h"
#include "elements/view_events.h"
#include "graphics/bitmap_cache.h"
#include "graphics/color.h"
#include "graphics/kib_form.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace kib {

// True only when the pointer is inside the window and over a pixel that is not the key colour;
// e.g. a window at left 100, top 50 with the pointer at (130, 70) tests pixel (30, 20).
bool MenuPanelStays(const Rect& window, Point pointer, const TBitmap32& bitmap, Pixel32 key) {
  if (!window.contains(pointer)) return false;
  int x = pointer.x - window.left;
  int y = pointer.y - window.top;
  // A window larger than its bitmap has no picture there: that counts as outside.
  if (x >= bitmap.width() || y >= bitmap.height()) return false;
  return bitmap.Pixel(x, y) != key;
}

TBPanel::TBPanel(TSKBuilder& owner)
    : TBControl(owner),
      form_(owner.arena().Make<TKibForm>(owner.platform().CreateWindow(), owner.bitmap_cache())) {
  // A panel shows its picture at its own size, never nine pieces.
  form_->graphic().SetNineSlice(false);
  window().SetVisible(false);
  // Ctrl+L on a panel: its own address box, else the main window's.
  window().window_events().on_address_key = [this] { FocusFirstAddressBox(this->owner(), &window()); };
}

TBPanel::~TBPanel() {
  // Checks the member directly, because hide_timer() would create a timer just to stop it.
  if (hide_timer_) hide_timer_->Stop();
}

platform::Timer& TBPanel::hide_timer() const {
  // The timer is made on the first call, although the method is const; the callback casts away
  // const so that TimerTimer can run on the panel.
  if (!hide_timer_) {
    hide_timer_ = owner().platform().CreateTimer();
    auto* panel = const_cast<TBPanel*>(this);
    hide_timer_->on_timeout = [panel] { panel->TimerTimer(); };
  }
  return *hide_timer_;
}

platform::NativeWindow& TBPanel::window() const { return form_->window(); }

const KeyTable<TBPanel>& TBPanel::Keys() {
  static const KeyTable<TBPanel> table{{
      {{"Name", ValueKind::Text, KeyRule::FirstLoad},
       [](TBPanel& e, const std::string& value) {
         e.set_name(value);
         e.owner().RegisterElement(e.name(), e);
       }},
      {{"Top", ValueKind::Integer},
       [](TBPanel& e, const std::string& value) {
         int top = IntValue(value);
         Rect bounds = e.window().bounds();
         // Relative and menu panels are shifted by how far the main window lies from the dialog's
         // design origin: Top 20, a main-window top of 300 and otop 100 give y = 220.
         if (!e.relative_or_menu()) {
           // A free panel keeps the place the user dragged it to when the state
           // is only changed, not set.
           if (e.owner().move_panels()) e.SetWindowPosition(bounds.left, top);
         } else {
           e.SetWindowPosition(bounds.left, top + e.owner().window().bounds().top -
                                                e.owner().main_dialog().otop());
         }
         // The design value is kept in every case, because PlacePanel recomputes the position from
         // it.
         e.top_ = top;
       }},
      {{"Left", ValueKind::Integer},
       [](TBPanel& e, const std::string& value) {
         int left = IntValue(value);
         Rect bounds = e.window().bounds();
         // Unlike Top, a free panel always moves when Left is set, whatever move_panels() says.
         if (!e.relative_or_menu()) {
           e.SetWindowPosition(left, bounds.top);
         } else {
           e.SetWindowPosition(left + e.owner().window().bounds().left - e.owner().main_dialog().oleft(),
                               bounds.top);
         }
         e.left_ = left;
       }},
      {{"Alignment", ValueKind::Words},
       [](TBPanel& e, const std::string& value) {
         e.alignment_ = value;
         e.anchors_ = AnchorsFromWords(value);
       }},
      {{"Bitmap", ValueKind::Picture},
       [](TBPanel& e, const std::string& value) {
         e.bitmap_ = value;
         e.form_->graphic().SetFileName(value);
         const TBitmap32& picture = e.owner().bitmap_cache().FetchBitmap(value);
         // The window takes the picture's size; children follow only when that size actually
         // changes.
         e.SetWindowSize(Size{picture.width(), picture.height()});
       }},
      {{"Style", ValueKind::Words},
       [](TBPanel& e, const std::string& value) {
         e.style_ = value;
         e.ApplyStyle();
       }},
      {{"InvisibleColor", ValueKind::Color},
       [](TBPanel& e, const std::string& value) { e.form_->graphic().SetKeyColor(ColorValue(value)); }},
      {{"ZOrder", ValueKind::Integer},
       [](TBPanel& e, const std::string& value) {
         int order = IntValue(value);
         TBPanel* panel = &e;
         // Queues a bring-to-front with the z orderer under `order` instead of raising the window
         // now.
         e.owner().zorder().AddControl([panel] { panel->window().BringToFront(); }, order);
       }},
      {{"Visible", ValueKind::Flag},
       [](TBPanel& e, const std::string& value) {
         if (FlagValue(value)) {
           e.ShowPanel();
         } else {
           e.HidePanel();
         }
       }},
  }};
  return table;
}

void TBPanel::ApplyProperty(std::string_view line, LoadMode mode) { Keys().Apply(*this, line, mode); }

void TBPanel::ApplyStyle() {
  // Any style containing "Free" makes a left press drag the panel; only exactly "Free" takes it
  // off the top, while other texts containing it stay on top.
  if (style_.str().find("Free") != std::string::npos) {
    form_->on_mouse_down = [this](const platform::MouseEvent& event) { MovePanelLayer(event); };
    stay_on_top_ = style_ != "Free";
    window().SetStayOnTop(stay_on_top_);
  } else if (style_ == "Relative") {
    // Pressing on a relative panel drags the main window; the panel follows it.
    form_->on_mouse_down = [this](const platform::MouseEvent& event) {
      if (event.button == platform::MouseButton::Left) owner().main_dialog().StartWindowMove();
    };
    stay_on_top_ = true;
    window().SetStayOnTop(true);
  } else if (style_ == "Menu") {
    // The mouse-down handler stays what an earlier style made it.
    stay_on_top_ = true;
    window().SetStayOnTop(true);
  }
}

void TBPanel::SetWindowPosition(int x, int y) {
  Rect bounds = window().bounds();
  form_->SetBounds(Rect{x, y, bounds.width, bounds.height});
}

void TBPanel::SetWindowSize(Size size) {
  Rect bounds = window().bounds();
  // Returns early when the size is unchanged, so ChildrenFollow runs only after a real resize.
  if (bounds.width == size.width && bounds.height == size.height) return;
  form_->SetBounds(Rect{bounds.left, bounds.top, size.width, size.height});
  ChildrenFollow();
}

void TBPanel::ChildrenFollow() { owner().ChildrenFollow(window()); }

void TBPanel::PlacePanel() {
  Rect main = owner().window().bounds();
  const TBMainDialog& dialog = owner().main_dialog();
  // Combines the anchors, the main window's origin, the dialog's design origin, the design
  // left/top and the window growth into the screen point.
  Point at = PlacePanelPoint(anchors_, Point{main.left, main.top},
                             Point{dialog.oleft(), dialog.otop()}, left_, top_,
                             dialog.WindowGrowth());
  SetWindowPosition(at.x, at.y);
}

void TBPanel::ApplySkin() {
  // The skin uses colour-key transparency and an alpha-shaped window, then sizes the window to the
  // bitmap again.
  form_->graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
  form_->SetAlphaThreshold(100);
  form_->SetShapeMode(ShapeMode::shAlpha);
  const TBitmap32& picture = owner().bitmap_cache().FetchBitmap(bitmap_);
  SetWindowSize(Size{picture.width(), picture.height()});
  // Only relative and menu panels are repositioned against the main window; a free panel keeps its
  // place.
  if (relative_or_menu()) PlacePanel();
}

void TBPanel::StartPanelMove() {
  // Any mouse button: a button with this command runs it on mouse-down.
  window().SetMouseCapture(false);
  window().StartSystemMove();
}

void TBPanel::ShowPanel() {
  // An already visible panel returns here, so a repeated show never restarts the hide timer.
  if (window().visible()) return;
  window().SetVisible(true);
  PanelShow();
}

void TBPanel::HidePanel() {
  // The hide timer goes on; it stops at its next failing test.
  window().SetVisible(false);
}

void TBPanel::PanelShow() {
  // The window has no caption or sizing frame to take off: panels are made
  // frameless.
  if (style_ == "Menu") hide_timer().Start(kHideIntervalMs);
}

void TBPanel::MovePanelLayer(const platform::MouseEvent& event) {
  if (event.button != platform::MouseButton::Left) return;
  window().SetMouseCapture(false);
  window().StartSystemMove();
}

void TBPanel::TimerTimer() {
  Point pointer = owner().platform().PointerPosition();
  Pixel32 key = ColorToPixel(form_->graphic().key_color());
  const TBitmap32& picture = owner().bitmap_cache().FetchBitmap(bitmap_);
  // While the pointer stays over the opaque picture the panel remains; otherwise the timer stops
  // and the panel hides until it is shown again.
  if (MenuPanelStays(window().bounds(), pointer, picture, key)) return;
  hide_timer().Stop();
  window().SetVisible(false);
}

}  // namespace kib
