#pragma once
// The keys that buttons, labels and edit boxes share, written once. Each
// element type keeps the fields these rows set under the same names and
// provides the few steps that differ between them:
//   AttachParent(name)     finds the window "Parent" names and makes the control on it
//   BringControlToFront()  the "ZOrder" step
//   ShowVisible()          shows or hides the control after "Visible"
//   FontChanged(), FontColorChanged()  (labels and edit boxes)
//   NameApplied(), HintChanged()       optional
// The element types name ControlKeys their friend.

#include <string>
#include <vector>

#include "elements/builder.h"
#include "elements/control_keys.h"
#include "elements/key_table.h"
#include "elements/placement.h"
#include "graphics/z_orderer.h"

namespace kib {

template <class E>
struct ControlKeys {
  // Identity, place and visibility: buttons, labels, edit boxes.
  static std::vector<KeyRow<E>> Placement() {
    return {
        {{"Name", ValueKind::Text, KeyRule::FirstLoad},
         [](E& e, const std::string& v) {
           e.set_name(v);
           e.owner().RegisterElement(e.name(), e);
           if constexpr (requires { e.NameApplied(); }) e.NameApplied();
         }},
        {{"Parent", ValueKind::Element, KeyRule::FirstLoad},
         [](E& e, const std::string& v) {
           e.parent_name_ = v;
           e.AttachParent(v);
         }},
        {{"Top", ValueKind::Integer}, [](E& e, const std::string& v) { e.top_ = IntValue(v); }},
        {{"Left", ValueKind::Integer}, [](E& e, const std::string& v) { e.left_ = IntValue(v); }},
        {{"Alignment", ValueKind::Words},
         [](E& e, const std::string& v) {
           e.alignment_ = v;
           e.anchors_ = AnchorsFromWords(v);
         }},
        {{"ZOrder", ValueKind::Integer},
         [](E& e, const std::string& v) {
           const int order = IntValue(v);
           E* element = &e;
           e.owner().zorder().AddControl([element] { element->BringControlToFront(); }, order);
         }},
        {{"Visible", ValueKind::Flag},
         [](E& e, const std::string& v) {
           e.visible_ = FlagValue(v);
           e.ShowVisible();
         }},
    };
  }

  // What a press does: buttons and labels. A press runs the button's action
  // (or moves the window under a label) whatever "Pressaction", "Target" and
  // "Navigationtarget" say: they are read and checked, and not kept, as
  // nothing depends on them.
  static std::vector<KeyRow<E>> Press() {
    return {
        {{"Pressaction", ValueKind::Text}, [](E&, const std::string&) {}},
        {{"Target", ValueKind::Text}, [](E&, const std::string&) {}},
        {{"Navigationtarget", ValueKind::Text}, [](E&, const std::string&) {}},
        {{"Hint", ValueKind::Text},
         [](E& e, const std::string& v) {
           e.hint_ = v;
           if constexpr (requires { e.HintChanged(); }) e.HintChanged();
         }},
    };
  }

  // Width and font: labels and edit boxes.
  static std::vector<KeyRow<E>> Text() {
    return {
        {{"Width", ValueKind::Integer}, [](E& e, const std::string& v) { e.width_ = IntValue(v); }},
        {{"Fontname", ValueKind::Text},
         [](E& e, const std::string& v) {
           e.font_.family = v;
           e.FontChanged();
         }},
        {{"Fontcolor", ValueKind::Color},
         [](E& e, const std::string& v) {
           e.font_.color = ColorValue(v);
           e.FontColorChanged();
         }},
        {{"Fontheight", ValueKind::Integer},
         [](E& e, const std::string& v) {
           SetFontHeight(e.font_, IntValue(v));
           e.FontChanged();
         }},
        {{"Fontstyle", ValueKind::Words},
         [](E& e, const std::string& v) {
           AddFontStyle(e.font_, v);
           e.FontChanged();
         }},
    };
  }
};

}  // namespace kib
