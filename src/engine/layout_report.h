#pragma once
// Where things land: the part of the headless project check that shows the
// main window at its designed size, applies its start state, optionally
// resizes it and sets further states, and then describes every element's
// placed bounds, visibility, parent and text.

#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace kib {

class JsonWriter;
class TSKBuilder;

struct LayoutOptions {
  std::optional<Size> size;         // --size W,H: the main window's size after the show
  std::vector<std::string> states;  // --state TEXT: SetState afterwards, in order
};

struct LayoutReport {
  struct Element {
    std::string name;
    std::string type;
    std::optional<Rect> bounds;  // none: the element has no control to place
    bool visible = false;        // shown, as far as the element itself decides
    std::optional<std::string> parent;  // "Main Dialog" or a panel's name; none: no window holds it
    std::optional<std::string> text;    // labels' captions and edit boxes' texts
  };
  Rect window;
  Size minimum_size;
  bool maximized = false;
  std::string state;
  std::vector<Element> elements;
  // Errors that stopped a state application, in the order they happened.
  std::vector<std::string> errors;
};

// The first show's geometry on a window that shows nothing: the designed
// size at the window's place, then the start state (the main dialog's
// NormalState). An error of the state is recorded, as the browser reports it
// and goes on.
void ShowAtDesignedSize(TSKBuilder& builder, LayoutReport& report);
// --size, then every --state.
void ApplyLayoutOptions(TSKBuilder& builder, const LayoutOptions& options, LayoutReport& report);
// Fills the window and element entries from the builder as it stands.
void DescribeLayout(TSKBuilder& builder, LayoutReport& report);

// "W,H" with two positive integers.
std::optional<Size> ParseLayoutSize(const std::string& text);

// The "window", "layout" and "layout_errors" members of the JSON report.
void WriteLayoutJson(JsonWriter& json, const LayoutReport& report);
std::string FormatLayoutText(const LayoutReport& report);

}  // namespace kib
