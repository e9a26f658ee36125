#include "elements/panel.h"

#include "elements/builder.h"
#include "graphics/z_orderer.h"
#include "elements/control_keys.h"
#include "elements/main_dialog.h"
#include "graphics/bitmap_cache.h"
#include "graphics/color.h"
#include "graphics/kib_form.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace kib {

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
      form_(std::make_unique<TKibForm>(owner.platform().CreateWindow(), owner.bitmap_cache())),
      hide_timer_(owner.platform().CreateTimer()) {
  // A panel shows its picture at its own size, never nine pieces.
  form_->graphic().SetNineSlice(false);
  hide_timer_->on_timeout = [this] { TimerTimer(); };
  window().SetVisible(false);
}

TBPanel::~TBPanel() {
  hide_timer_->Stop();
}

platform::NativeWindow& TBPanel::window() const { return form_->window(); }

void TBPanel::ApplyProperty(const std::string& line, LoadMode mode) {
  const std::string key = KeyOf(line);
  const std::string value = ValueOf(line);
  if (key == "Name") {
    if (mode == LoadMode::Project) {
      panel_name_ = value;
      set_name(value);
      owner().RegisterElement(name(), *this);
    }
  } else if (key == "Top") {
    int top = IntValue(value);
    Rect bounds = window().bounds();
    if (!relative_or_menu()) {
      // A free panel keeps the place the user dragged it to when the state
      // is only changed, not set.
      if (owner().move_panels()) SetWindowPosition(bounds.left, top);
    } else {
      SetWindowPosition(bounds.left, top + owner().window().bounds().top - owner().main_dialog().otop());
    }
    top_ = top;
  } else if (key == "Left") {
    int left = IntValue(value);
    Rect bounds = window().bounds();
    if (!relative_or_menu()) {
      SetWindowPosition(left, bounds.top);
    } else {
      SetWindowPosition(left + owner().window().bounds().left - owner().main_dialog().oleft(),
                        bounds.top);
    }
    left_ = left;
  } else if (key == "Alignment") {
    alignment_ = value;
    anchors_ = AnchorsFromWords(value);
  } else if (key == "Bitmap") {
    bitmap_ = value;
    form_->graphic().SetFileName(value);
    const TBitmap32& picture = owner().bitmap_cache().FetchBitmap(value);
    SetWindowSize(Size{picture.width(), picture.height()});
  } else if (key == "Style") {
    style_ = value;
    ApplyStyle();
  } else if (key == "InvisibleColor") {
    form_->graphic().SetKeyColor(ColorValue(value));
  } else if (key == "ZOrder") {
    int order = IntValue(value);
    owner().zorder().AddControl([this] { window().BringToFront(); }, order);
  } else if (key == "Visible") {
    if (FlagValue(value)) {
      ShowPanel();
    } else {
      HidePanel();
    }
  }
}

void TBPanel::ApplyStyle() {
  if (style_.find("Free") != std::string::npos) {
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
  if (bounds.width == size.width && bounds.height == size.height) return;
  form_->SetBounds(Rect{bounds.left, bounds.top, size.width, size.height});
  ChildrenFollow();
}

void TBPanel::ChildrenFollow() { owner().ChildrenFollow(window()); }

void TBPanel::PlacePanel() {
  Rect main = owner().window().bounds();
  const TBMainDialog& dialog = owner().main_dialog();
  Point at = PlacePanelPoint(anchors_, Point{main.left, main.top},
                             Point{dialog.oleft(), dialog.otop()}, left_, top_,
                             dialog.WindowGrowth());
  SetWindowPosition(at.x, at.y);
}

void TBPanel::ApplySkin() {
  form_->graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
  form_->SetAlphaThreshold(100);
  form_->SetShapeMode(ShapeMode::shAlpha);
  const TBitmap32& picture = owner().bitmap_cache().FetchBitmap(bitmap_);
  SetWindowSize(Size{picture.width(), picture.height()});
  if (relative_or_menu()) PlacePanel();
}

void TBPanel::StartPanelMove() {
  // Any mouse button: a button with this command runs it on mouse-down.
  window().SetMouseCapture(false);
  window().StartSystemMove();
}

void TBPanel::ShowPanel() {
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
  if (style_ == "Menu") hide_timer_->Start(kHideIntervalMs);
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
  if (MenuPanelStays(window().bounds(), pointer, picture, key)) return;
  hide_timer_->Stop();
  window().SetVisible(false);
}

}  // namespace kib
