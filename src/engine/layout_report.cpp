/*
 * Drives a loaded builder to a chosen layout and records it. ShowAtDesignedSize repeats the first
 * show's restacking, sizing and normal state; ApplyLayoutOptions then applies a requested size and
 * states; DescribeLayout snapshots the window and each element into a LayoutReport.
 * WriteLayoutJson and FormatLayoutText render that same report as JSON members or as text. State
 * changes that throw are kept as report errors instead of ending the run.
 */
#include "engine/layout_report.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "base/integer.h"
#include "elements/builder.h"
#include "elements/button.h"
#include "elements/edit.h"
#include "elements/label.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "elements/panel.h"
#include "elements/tool_web.h"
#include "engine/json_writer.h"
#include "graphics/kib_button.h"
#include "graphics/kib_form.h"
#include "graphics/z_orderer.h"
#include "platform/web_view.h"
#include "platform/window.h"

namespace kib {

namespace {

// A failing state change is kept with its text and message, and the caller goes on with the next
// step.
void SetStateRecorded(TSKBuilder& builder, const std::string& text, LayoutReport& report) {
  try {
    builder.SetState(text);
  } catch (const std::exception& error) {
    report.errors.push_back("state \"" + text + "\": " + error.what());
  }
}

// The names of the windows controls can sit on: the main window's and each
// panel's (the first panel of a window names it, as the element list is
// walked in file order). Made once per report: looking a control's window up
// among all elements for every control would make the report quadratic.
class WindowNames {
 public:
  explicit WindowNames(TSKBuilder& builder) {
    // Entered before any panel, so emplace never lets a panel take the main window's name.
    names_.emplace(&builder.window(), "Main Dialog");
    for (const auto& [name, element] : builder.elements().entries()) {
      if (auto* panel = dynamic_cast<TBPanel*>(element)) names_.emplace(&panel->window(), std::string(name));
    }
  }

  // A null window and a window of no known name both give no parent.
  std::optional<std::string> Find(const platform::NativeWindow* window) const {
    if (window == nullptr) return std::nullopt;
    const auto found = names_.find(window);
    if (found == names_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::unordered_map<const platform::NativeWindow*, std::string> names_;
};

LayoutReport::Element Describe(TSKBuilder& builder, const WindowNames& windows, const std::string& name,
                               TBKib& element) {
  LayoutReport::Element entry;
  entry.name = name;
  entry.type = std::string(element.TypeName());
  // Types are tried in this order and the first match wins; an element of none of them has only
  // its name and type set here.
  if (dynamic_cast<TBMainDialog*>(&element) != nullptr) {
    entry.bounds = builder.window().bounds();
    entry.visible = builder.window().visible();
  } else if (auto* button = dynamic_cast<TBButton*>(&element)) {
    entry.parent = windows.Find(button->parent_window());
    // A button without a control gets no bounds, and its visibility stays at the entry's default.
    if (button->control() != nullptr) {
      entry.bounds = button->bounds();
      entry.visible = button->control()->native().visible();
    }
  } else if (auto* label = dynamic_cast<TBLabel*>(&element)) {
    entry.parent = windows.Find(label->parent_window());
    entry.bounds = label->bounds();
    // A label counts as visible only on a known window, whatever its own flag says.
    entry.visible = entry.parent.has_value() && label->visible();
    entry.text = label->text();
  } else if (auto* edit = dynamic_cast<TBEdit*>(&element)) {
    entry.parent = windows.Find(edit->parent_window());
    entry.bounds = edit->bounds();
    // An edit of kind None never counts as visible.
    entry.visible = entry.parent.has_value() && edit->kind() != TBEdit::Kind::None && edit->visible();
    entry.text = edit->text();
  } else if (auto* panel = dynamic_cast<TBPanel*>(&element)) {
    entry.bounds = panel->window().bounds();
    entry.visible = panel->window().visible();
  } else if (auto* main_web = dynamic_cast<TBMainWeb*>(&element)) {
    // A web element without a browser view gets no bounds.
    if (platform::WebView* view = main_web->browser()) {
      entry.bounds = view->bounds();
      entry.visible = view->visible();
    }
  } else if (auto* tool_web = dynamic_cast<TBToolWeb*>(&element)) {
    if (platform::WebView* view = tool_web->browser()) {
      entry.bounds = view->bounds();
      entry.visible = view->visible();
    }
  }
  return entry;
}

// Left 10, top 20, 300 wide and 200 high gives "10,20 300x200".
std::string RectText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// The rectangle as a JSON array in the order left, top, width, height.
void WriteRect(JsonWriter& json, const Rect& r) {
  json.BeginArray().Int(r.left).Int(r.top).Int(r.width).Int(r.height).EndArray();
}

}  // namespace

void ShowAtDesignedSize(TSKBuilder& builder, LayoutReport& report) {
  TBMainDialog& dialog = builder.main_dialog();
  builder.zorder().Restack();
  Rect bounds = builder.window().bounds();
  // Keeps the window's position, sets the main dialog's designed width and height, then lets the
  // placement policy move it.
  builder.SetWindowBounds(Rect{bounds.left, bounds.top, dialog.width(), dialog.height()});
  dialog.ApplyPlacementPolicy();
  // Restacking and sizing come before the state, in the same order as the windowed first show.
  SetStateRecorded(builder, dialog.normal_state(), report);
}

void ApplyLayoutOptions(TSKBuilder& builder, const LayoutOptions& options, LayoutReport& report) {
  // The size comes first, then each state in the given order, so the states are laid out at the
  // requested size.
  if (options.size) {
    // A window manager keeps the window at its minimum size or larger.
    Size minimum = builder.main_dialog().minimum_size();
    Rect bounds = builder.window().bounds();
    // A requested 200,100 with a minimum of 320x240 gives 320x240; the position stays.
    builder.SetWindowBounds(Rect{bounds.left, bounds.top, std::max(options.size->width, minimum.width),
                                 std::max(options.size->height, minimum.height)});
  }
  for (const std::string& text : options.states) SetStateRecorded(builder, text, report);
}

void DescribeLayout(TSKBuilder& builder, LayoutReport& report) {
  report.window = builder.window().bounds();
  report.minimum_size = builder.main_dialog().minimum_size();
  report.maximized = builder.window().window_state() == platform::WindowState::Maximized;
  report.state = builder.current_state();
  // Cleared first, so describing twice replaces the elements instead of appending; errors are left
  // as they are.
  report.elements.clear();
  const WindowNames windows(builder);
  for (const auto& [name, element] : builder.elements().entries()) {
    report.elements.push_back(Describe(builder, windows, std::string(name), *element));
  }
}

// Takes "width,height": a missing comma, a part TryStrToInt rejects, or a side of zero or less
// gives nothing; "800,600" gives 800x600.
std::optional<Size> ParseLayoutSize(const std::string& text) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto width = TryStrToInt(std::string_view(text).substr(0, comma));
  auto height = TryStrToInt(std::string_view(text).substr(comma + 1));
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return Size{*width, *height};
}

// Writes members into an object the caller has already opened: window, layout and layout_errors.
void WriteLayoutJson(JsonWriter& json, const LayoutReport& report) {
  json.Key("window").BeginObject();
  json.Key("bounds");
  WriteRect(json, report.window);
  json.Key("minimum_size").BeginArray().Int(report.minimum_size.width).Int(report.minimum_size.height).EndArray();
  json.Key("maximized").Bool(report.maximized);
  json.Key("state").String(report.state);
  json.EndObject();
  json.Key("layout").BeginArray();
  for (const auto& element : report.elements) {
    json.BeginObject().Key("name").String(element.name).Key("type").String(element.type);
    json.Key("bounds");
    // Bounds and parent are always written, as null when absent; text is written only when
    // present.
    if (element.bounds) {
      WriteRect(json, *element.bounds);
    } else {
      json.Null();
    }
    json.Key("visible").Bool(element.visible);
    json.Key("parent");
    if (element.parent) {
      json.String(*element.parent);
    } else {
      json.Null();
    }
    if (element.text) json.Key("text").String(*element.text);
    json.EndObject();
  }
  json.EndArray();
  json.Key("layout_errors").BeginArray();
  for (const auto& error : report.errors) json.String(error);
  json.EndArray();
}

std::string FormatLayoutText(const LayoutReport& report) {
  std::string out = "\nWindow: " + RectText(report.window) + ", at least " +
                    std::to_string(report.minimum_size.width) + "x" +
                    std::to_string(report.minimum_size.height) +
                    (report.maximized ? ", maximized" : "") + ", state " +
                    (report.state.empty() ? std::string("(none)") : report.state) + "\n";
  for (const auto& error : report.errors) out += "  stopped: " + error + "\n";
  // With names "Main Web" (8) and "Go" (2) the width is 8, so "Go" gets 8 spaces and every
  // rectangle starts in the same column; the width never drops below 4.
  std::size_t width = 4;
  for (const auto& element : report.elements) width = std::max(width, element.name.size());
  out += "\nLayout (" + std::to_string(report.elements.size()) + "):\n";
  for (const auto& element : report.elements) {
    out += "  " + element.name + std::string(width - element.name.size() + 2, ' ');
    // Elements with no bounds show "(no control)", and invisible ones end in " hidden".
    out += element.bounds ? RectText(*element.bounds) : std::string("(no control)");
    out += element.visible ? "" : " hidden";
    if (element.parent) out += " on " + *element.parent;
    if (element.text) out += " \"" + *element.text + "\"";
    out += "\n";
  }
  return out;
}

}  // namespace kib
