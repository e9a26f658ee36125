#include "elements/edit.h"

#include <algorithm>

#include "base/local_address.h"
#include "base/text.h"
#include "elements/builder.h"
#include "graphics/z_orderer.h"
#include "elements/control_key_rows.h"
#include "elements/control_keys.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "elements/page_privilege.h"
#include "elements/parent_window.h"
#include "elements/tool_web.h"
#include "platform/settings_store.h"
#include "platform/web_view.h"

namespace kib {

namespace {

TBEdit::Kind KindOfStyle(const std::string& style) {
  if (style == "Simple") return TBEdit::Kind::Simple;
  if (style == "Registry Buffered") return TBEdit::Kind::RegistryBuffered;
  if (style.find("Addressbar") != std::string::npos) return TBEdit::Kind::Address;
  return TBEdit::Kind::None;
}

}  // namespace

TBEdit::TBEdit(TSKBuilder& owner) : TBControl(owner) {}

TBEdit::~TBEdit() {
  // The box may report losing the focus while it goes (the toolkit's widget
  // is destroyed with it), when the members its handlers use are gone: none
  // of them runs from now on. The window's close has saved what it keeps.
  if (control_) {
    control_->on_changed = nullptr;
    control_->on_focus_lost = nullptr;
    control_->on_enter = nullptr;
    control_->on_escape = nullptr;
  }
}

const KeyTable<TBEdit>& TBEdit::Keys() {
  static const KeyTable<TBEdit> table{
      ControlKeys<TBEdit>::Placement(),
      ControlKeys<TBEdit>::Text(),
      {
          {{"Height", ValueKind::Integer},
           [](TBEdit& e, const std::string& value) { e.height_ = IntValue(value); }},
          {{"Color", ValueKind::Color},
           [](TBEdit& e, const std::string& value) {
             // Before "Style" there is no box to colour: the line has no
             // effect, and its value is not read (a bad one stops nothing).
             if (e.kind_ == Kind::None) return;
             e.background_ = ColorValue(value);
             e.PushColors();
           }},
          {{"Style", ValueKind::Words},
           [](TBEdit& e, const std::string& value) {
             e.style_ = value;
             e.CreateControl(KindOfStyle(value));
           }},
          {{"ThreeD", ValueKind::Flag},
           [](TBEdit& e, const std::string& value) {
             e.three_d_ = FlagValue(value);
             e.PushBorder();
           }},
      },
  };
  return table;
}

void TBEdit::ApplyProperty(std::string_view line, LoadMode mode) { Keys().Apply(*this, line, mode); }

void TBEdit::NameApplied() {
  // A box made before its name read the unnamed value; now that it has
  // its own, show that rather than overwrite it with the unnamed one.
  if (kind_ == Kind::RegistryBuffered) LoadEditText();
}

void TBEdit::AttachParent(const std::string& name) {
  // Only the main window and panels hold edit boxes.
  platform::NativeWindow* window = WindowOfElement(owner().FindElement(name));
  if (window != nullptr) {
    parent_window_ = window;
    MakePlatformControl();
  }
}

void TBEdit::BringControlToFront() {
  if (control_) control_->BringToFront();
}

void TBEdit::ShowVisible() {
  if (control_) control_->SetVisible(visible_);
}

void TBEdit::FontChanged() {
  if (control_) control_->SetFont(font_);
}

void TBEdit::FontColorChanged() { PushColors(); }

std::optional<std::string> TBEdit::PlaceholderProperty(const std::string& property) const {
  if (property == "text") return text_;
  return std::nullopt;
}

void TBEdit::CreateControl(Kind kind) {
  if (kind == Kind::Address) {
    // "Addressbar" and one separator, then the web view's name.
    linked_web_view_name_ =
        style_.size() > 11 ? LeftCodePoints(std::string_view(style_).substr(11), 1000) : "";
    TBKib* element = owner().FindElement(linked_web_view_name_);
    linked_element_ = dynamic_cast<TBMainWeb*>(element) != nullptr ||
                              dynamic_cast<TBToolWeb*>(element) != nullptr
                          ? element
                          : nullptr;
  } else {
    linked_web_view_name_.clear();
    linked_element_ = nullptr;
  }
  // The same kind again (a state re-reading the block) keeps the box and
  // what the user typed into it; another kind replaces it with a fresh box
  // in the same window.
  if (kind == kind_) return;
  kind_ = kind;
  control_.reset();
  text_.clear();
  if (kind_ == Kind::None) return;
  MakePlatformControl();
  if (kind_ == Kind::RegistryBuffered) LoadEditText();
}

void TBEdit::MakePlatformControl() {
  if (kind_ == Kind::None || parent_window_ == nullptr) return;
  control_ = owner().platform().CreateEdit(
      *parent_window_,
      kind_ == Kind::Address ? platform::EditKind::Address : platform::EditKind::Simple);
  control_->SetBounds(bounds_);
  control_->SetText(text_);
  control_->SetFont(font_);
  PushColors();
  PushBorder();
  control_->SetVisible(visible_);
  control_->SetAccessibleName(std::string(name()));
  control_->on_changed = [this] {
    if (loading_text_) return;
    text_ = control_->text();
    if (kind_ == Kind::RegistryBuffered) SaveEditText();
  };
  control_->on_focus_lost = [this] {
    if (kind_ == Kind::RegistryBuffered) SaveEditText();
  };
  control_->on_enter = [this] { OnEnter(); };
  control_->on_escape = [this] { RestoreViewAddress(); };
}

bool TBEdit::TakeFocus() {
  if (!control_ || !visible_ || !control_->visible()) return false;
  if (parent_window_ == nullptr || !parent_window_->visible()) return false;
  control_->TakeFocus();
  return true;
}

void TBEdit::RestoreViewAddress() {
  if (kind_ != Kind::Address) return;
  const platform::WebView* browser = linked_browser();
  if (browser == nullptr) return;
  // A view that has shown nothing yet has no address to put back.
  const std::string address = browser->LocationUrl();
  if (!address.empty()) SetText(address);
}

void TBEdit::OnEnter() {
  if (control_) text_ = control_->text();
  if (kind_ == Kind::RegistryBuffered) {
    SaveEditText();
  } else if (kind_ == Kind::Address) {
    // Nothing to navigate without a web view.
    if (platform::WebView* browser = linked_browser()) NavigateView(*browser, ResolveLocalAddress(owner().data_dir(), text_), owner());
  }
}

platform::WebView* TBEdit::linked_browser() const {
  if (auto* main = dynamic_cast<TBMainWeb*>(linked_element_)) return main->browser();
  if (auto* tool = dynamic_cast<TBToolWeb*>(linked_element_)) return tool->browser();
  return nullptr;
}

void TBEdit::PushColors() {
  if (!control_) return;
  control_->SetColors(background_.value_or(0x80000005), font_.color);  // the window colour
}

void TBEdit::PushBorder() {
  if (control_) control_->SetBorder(three_d_);
}

void TBEdit::SetText(const std::string& text) {
  text_ = text;
  if (control_) {
    loading_text_ = true;
    control_->SetText(text_);
    loading_text_ = false;
  }
}

void TBEdit::SetEditText(const std::string& text) {
  SetText(text);
  // A text set by an action is this instance's change even when it equals
  // the one it loaded.
  if (kind_ == Kind::RegistryBuffered) WriteEditText();
}

void TBEdit::NavigateFromEdit() {
  if (!style_.str().starts_with("Add")) return;
  if (platform::WebView* browser = linked_browser()) NavigateView(*browser, ResolveLocalAddress(owner().data_dir(), text_), owner());
}

std::string TBEdit::SettingsKey() const { return name().empty() ? "(Default)" : std::string(name()); }

void TBEdit::SaveEditText() {
  if (control_) text_ = control_->text();
  if (synced_ && synced_->key == SettingsKey() && text_ == synced_->text) return;
  WriteEditText();
}

void TBEdit::WriteEditText() {
  if (control_) text_ = control_->text();
  const std::string key = SettingsKey();
  owner().platform().settings().Write(key, text_);
  synced_ = std::make_unique<Synced>(Synced{key, text_});
}

void TBEdit::LoadEditText() {
  const std::string key = SettingsKey();
  SetText(owner().platform().settings().Read(key).value_or(""));
  synced_ = std::make_unique<Synced>(Synced{key, text_});
}

void TBEdit::PlaceEdit() {
  const TBMainDialog& dialog = owner().main_dialog();
  Growth growth = dialog.WindowGrowth();
  Span span = PlaceHorizontal(anchors_, left_, width_, growth, dialog.width(),
                              owner().window().bounds().width);
  EditShape shape = kind_ != Kind::Address ? EditShape::Plain
                    : three_d_             ? EditShape::AddressThreeD
                                           : EditShape::AddressFlat;
  EditPlacement placement =
      PlaceEditBounds(shape, span, PlaceVertical(anchors_, top_, growth), height_);
  item_height_ = placement.item_height;
  if (control_ && kind_ == Kind::Address) control_->SetItemHeight(item_height_);
  bounds_ = placement.bounds;
  bounds_.width = std::max(0, bounds_.width);
  bounds_.height = std::max(0, bounds_.height);
  if (control_) control_->SetBounds(bounds_);
  if (parent_window_ != nullptr) {
    Rect parent = parent_window_->bounds();
    anchor_rule_ = AnchorRule(anchors_, bounds_, Size{parent.width, parent.height});
  }
}

void TBEdit::FollowParent(Size parent) {
  if (!anchor_rule_.recorded()) return;
  bounds_ = anchor_rule_.Follow(parent);
  if (control_) control_->SetBounds(bounds_);
}

}  // namespace kib
