#pragma once
// TBEdit: a one-line text box on the main window or on a panel. "Style"
// decides what it is: a plain box ("Simple"), a box whose text is kept
// between runs ("Registry Buffered"), or the address box of a web view (a
// style containing "Addressbar", then the web view's name).
//
// Like the label, the element keeps what the box shows and makes the
// platform box once both its kind ("Style") and its window ("Parent") are
// known, whatever order the lines come in.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/shared_text.h"
#include "elements/control.h"
#include "elements/key_table.h"
#include "elements/placement.h"
#include "platform/edit_control.h"
#include "platform/platform.h"

namespace kib {

namespace platform {
class WebView;
}

class TBEdit : public TBControl {
 public:
  enum class Kind { None, Simple, RegistryBuffered, Address };

  explicit TBEdit(TSKBuilder& owner);
  ~TBEdit() override;

  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Edit"; }
  // Every key of an edit block (key_table.h).
  static const KeyTable<TBEdit>& Keys();
  // "<_Name.text_>" inserts the box's text.
  std::optional<std::string> PlaceholderProperty(const std::string& property) const override;

  void PlaceEdit();
  void FollowParent(Size parent);

  // "Navigate": an address box whose style begins with "Add" sends its text
  // to its web view.
  void NavigateFromEdit();
  // "Set Text".
  void SetEditText(const std::string& text);
  // The text of a registry-buffered box, kept under the element's name.
  // Saving writes only a text this instance changed since it last loaded or
  // wrote the value: another instance of the same browser shares the value,
  // and a box that merely still shows an old text must not overwrite what
  // was typed there since.
  void SaveEditText();
  void LoadEditText();

  const std::string& text() const { return text_; }
  void set_text(const std::string& text) { SetEditText(text); }
  Kind kind() const { return kind_; }
  const std::string& style() const { return style_; }
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool three_d() const { return three_d_; }
  Rect bounds() const { return bounds_; }
  int item_height() const { return item_height_; }
  bool visible() const { return visible_; }
  platform::NativeWindow* parent_window() const { return parent_window_; }
  platform::NativeWindow* HostWindow() const override { return parent_window_; }
  const std::string& parent_name() const { return parent_name_; }
  // Read when needed: the web view's browser may come after the box.
  platform::WebView* linked_browser() const;
  // The main web or tool web an address box is linked to; none for other boxes.
  TBKib* linked_element() const { return linked_element_; }
  const std::string& linked_web_view_name() const { return linked_web_view_name_; }
  // The settings key of a registry-buffered box: the element's name.
  std::string SettingsKey() const;
  // Gives the box the keyboard with its text selected; false when it has no
  // box on the screen to give it to (hidden, or in a hidden window).
  bool TakeFocus();
  // Escape in an address box: the address its view shows goes back in,
  // whatever was typed over it.
  void RestoreViewAddress();

 private:
  template <class>
  friend struct ControlKeys;
  // The steps of the shared keys (control_key_rows.h).
  void NameApplied();
  void AttachParent(const std::string& name);
  void BringControlToFront();
  void ShowVisible();
  void FontChanged();
  void FontColorChanged();
  void CreateControl(Kind kind);
  void MakePlatformControl();
  void SetText(const std::string& text);
  void PushColors();
  void PushBorder();
  void OnEnter();
  void WriteEditText();

  std::unique_ptr<platform::EditControl> control_;
  platform::NativeWindow* parent_window_ = nullptr;
  SharedText parent_name_;
  SharedText style_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  // (Numbers and flags side by side: no padding between them.)
  Kind kind_ = Kind::None;
  int height_ = 0;
  int item_height_ = 0;
  bool three_d_ = false;
  bool visible_ = true;
  bool loading_text_ = false;
  SharedText alignment_;
  Anchors anchors_;
  AnchorRule anchor_rule_;
  TBKib* linked_element_ = nullptr;  // the main web or a tool web
  SharedText linked_web_view_name_;

  // What the box shows, kept here and mirrored to the platform box.
  SharedText text_;
  Rect bounds_{0, 0, 121, 21};  // the platform's default edit size
  std::optional<std::uint32_t> background_;
  platform::FontSpec font_;
  // The value as this instance last read or wrote it, and under which key;
  // none until it did (most boxes never keep their text).
  struct Synced {
    std::string key;
    std::string text;
  };
  std::unique_ptr<Synced> synced_;
};

}  // namespace kib
