/*
 * Lints a loaded project's file without stopping at any finding. Linter walks the raw lines block
 * by block as the loader reads them and checks each key and value against the KeySpec tables. It
 * also checks action targets, commands, state names, placeholders and named files against what the
 * builder built. It then checks the built controls' parents and the main window's size, and
 * finally applies every state to catch what fails only at run time. Findings carry 1-based lines
 * (0 for the whole file) and are sorted stably by line. NearestWord, on top of EditDistance, gives
 * the "did you mean" hints.
 */
#include "engine/project_lint.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <unordered_map>

#include "base/integer.h"
#include "base/project_path.h"
#include "base/text.h"
#include "elements/behaviour.h"
#include "elements/builder.h"
#include "elements/button.h"
#include "elements/control.h"
#include "elements/control_keys.h"
#include "elements/edit.h"
#include "elements/global_vars.h"
#include "elements/key_table.h"
#include "elements/label.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "elements/panel.h"
#include "elements/state.h"
#include "elements/state_text.h"
#include "elements/tool_web.h"

namespace kib {
namespace {

// The block types of the project file, in the loader's order.
const std::vector<std::string> kBlockTypes = {"Bitmaps", "GlobalVars", "MainDialog", "Web",
                                              "Toolweb", "Panel",      "Label",      "Button",
                                              "Edit",    "State"};
// The types whose blocks describe a named element: inside a state, the line after the opening line
// is the name.
bool IsNamedType(std::string_view type) {
  return type == "Panel" || type == "Toolweb" || type == "Button" || type == "Label" || type == "Edit";
}

// The command words of each kind of target, as the dispatcher compares them.
const std::vector<std::string> kMainDialogCommands = {
    "Change State",     "Exec Program",       "Exit",          "Max",
    "Maximize",         "Max/Restore",        "Minimize",      "Move",
    "Resize",           "Restore",            "Set State",     "Show Addressbook",
    "Show Calendar",    "Show Internet Call", "Show Mail Client", "Show News Client"};
// CheckAction compares a command against these lists exactly, case and blanks included.
const std::vector<std::string> kMainWebCommands = {
    "Back",        "Forward",          "Cancel",    "Refresh",           "Homepage",
    "Search",      "Navigate Silent",  "Navigate to Target", "Navigate Local", "Exec JavaScript",
    "Open",        "Print",            "Print Setup", "Page Setup",      "Properties",
    "Options",     "Find",             "Copy",      "Select all",        "Save as",
    "Zoom",        "Add to Favorites", "Favorites", "Organize Favorites"};
const std::vector<std::string> kToolWebCommands = {
    "Back", "Cancel", "Exec JavaScript", "Forward", "Homepage", "Navigate Local",
    "Navigate to Target", "Open", "Print", "Refresh", "Save as"};
// The command words of a panel target.
const std::vector<std::string> kPanelCommands = {"Move", "Show", "Hide"};
// The command words of an edit box target.
const std::vector<std::string> kEditCommands = {"Navigate", "Set Text"};
// For any other element, such as a label or button, only its action lists count as commands.
const std::vector<std::string> kNoCommands;

// Optimal string alignment distance: a swapped pair of letters counts once.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b. Example: "Hdie"
  // and "Hide" are 1 apart, where plain insert, delete and replace would count 2.
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbouring letters swapped cost one step from d[i-2][j-2].
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Empty when nothing is near enough, so messages can always append the result.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates) {
  const std::string nearest = NearestWord(word, candidates);
  return nearest.empty() ? std::string() : "; did you mean " + Quoted(nearest) + "?";
}

// A line meant to close a block that the loader does not take: blanks around
// the word, or another case.
bool LooksLikeClosing(std::string_view line, std::string_view word) {
  // "end " and "End" count as such lines; exactly "end" never does.
  return line != word && SameText(Trim(line), word);
}

// Values holding "<_" are expanded at run time, so the value checks pass them over.
bool HasPlaceholder(const std::string& text) { return text.find("<_") != std::string::npos; }

// Indices are 0-based: `name_line` is the line after "Object=State", and `end` is the first exact
// "endState" or the file's size when there is none.
struct StateRange {
  std::string name;
  std::size_t name_line = 0;  // index of the name line
  std::size_t end = 0;        // index of "endState"
};

// What an action block says, with the lines of its keys.
struct ActionLines {
  // A line field of 0 means that key was not seen; no key line can have index 0, since the action
  // opens before it.
  std::size_t open = 0;
  std::string target, command, parameter, source;
  std::size_t target_line = 0, command_line = 0, parameter_line = 0, source_line = 0;
  // Set for a hook's action, whose Source is checked and whose Parameter may use <_scan_>.
  bool hook = false;
};

// Walks the file's lines once, with state that the walk keeps: limit_, in_state_ and state_name_
// mark the state being walked, while element_blocks_ and states_ collect what the later checks
// need.
class Linter {
 public:
  Linter(TSKBuilder& builder, const ProjectLines& lines, PictureProblem picture_problem)
      : builder_(builder), lines_(lines.lines()), picture_problem_(std::move(picture_problem)) {}

  // Order matters: CheckParents needs the element blocks TopLevel collects, and ApplyStates needs
  // its state ranges and its findings. ApplyStates changes the builder, so it comes last.
  std::vector<LintFinding> Run() {
    TopLevel();
    CheckParents();
    CheckWindowSize();
    ApplyStates();
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    return std::move(findings_);
  }

 private:
  // A block of a named element as the project (not a state) describes it.
  struct ElementBlock {
    std::string type;
    std::size_t open = 0;
    std::string name;
    std::size_t parent_line = 0;  // 0: no "Parent" line
    std::string parent;
    bool styled = false;  // an Edit block's "Style" line has been read
  };

  // Takes a 0-based index and stores the 1-based line.
  void Add(std::size_t index, Severity severity, std::string message) {
    findings_.push_back({index + 1, severity, std::move(message)});
  }
  void Error(std::size_t index, std::string message) { Add(index, Severity::Error, std::move(message)); }
  void Warning(std::size_t index, std::string message) {
    Add(index, Severity::Warning, std::move(message));
  }

  std::string_view Line(std::size_t index) const { return lines_[index]; }
  // limit_ is the file's size at the top level and the state's "endState" index inside a state, so
  // no block of a state reads past its end; only an exact "end" closes a block.
  bool Closes(std::size_t index) const { return index >= limit_ || Line(index) == "end"; }

  // Reports a closing line the loader does not take.
  bool CheckClosing(std::size_t index, const std::string& block, std::size_t open) {
    const std::string_view line = Line(index);
    if (LooksLikeClosing(line, "end")) {
      Error(index, Quoted(line) + " does not close the " + block + " block opened at line " +
                       std::to_string(open + 1) +
                       ": a closing line is exactly \"end\", without blanks; the lines "
                       "after it are read as part of that block");
      return true;
    }
    // Inside a state, "endState " or "endStates" are reported too; an exact "endState" never gets
    // here, since the state's walk stops before it.
    if (LooksLikeClosing(line, "endState") || (in_state_ && line != "endState" && line.starts_with("endState"))) {
      Error(index, Quoted(line) + " does not close the state: a state ends with a line that "
                                  "is exactly \"endState\"");
      return true;
    }
    return false;
  }

  // Scanning starts at index 2 because the first two lines are the header. Each block handler
  // returns the index of its closing line, and the loop's ++i moves past it; lines outside blocks
  // that are not "Object=" lines are passed over.
  void TopLevel() {
    limit_ = lines_.size();
    for (std::size_t i = 2; i < lines_.size(); ++i) {
      if (KeyOf(Line(i)) != "Object") continue;
      const std::string type = ValueOf(Line(i));
      if (type == "Bitmaps") {
        i = BitmapsBlock(i);
      } else if (type == "GlobalVars") {
        i = FreeBlock(i, type);
      } else if (type == "MainDialog" || type == "Web" || IsNamedType(type)) {
        i = ElementBlockAt(i, type, "");
      } else if (type == "State") {
        i = StateBlock(i);
      } else {
        // Only the opening line is reported; the block's own lines are then passed over as lines
        // that are not "Object=" lines.
        Error(i, "unknown block type " + Quoted(type) + ": the block is skipped" +
                     DidYouMean(type, kBlockTypes));
      }
    }
    // A MainDialog block on the header lines is never read.
    for (std::size_t i = 0; i < std::min<std::size_t>(2, lines_.size()); ++i) {
      if (KeyOf(Line(i)) == "Object" && Line(i) != "Object=MainDialog") {
        Error(i, "the first two lines of the project file are its header and are never read "
                 "as blocks: the " + ValueOf(Line(i)) + " block opened here is not loaded");
      }
    }
  }

  // Each line's value is a picture, asked about as a member of the Bitmaps list; an unclosed list
  // runs to the end of the file without a finding.
  std::size_t BitmapsBlock(std::size_t open) {
    std::size_t i = open + 1;
    for (; !Closes(i); ++i) {
      if (CheckClosing(i, "Bitmaps", open)) continue;
      CheckFile(i, ValueOf(Line(i)), "picture", "Bitmaps list", "Bitmaps list");
    }
    return i;
  }

  // GlobalVars: every line is a variable.
  std::size_t FreeBlock(std::size_t open, const std::string& type) {
    // At the top level an unclosed block runs to the end of the file without a finding.
    std::size_t i = open + 1;
    for (; !Closes(i); ++i) {
      if (CheckClosing(i, type, open)) continue;
      CheckPlaceholders(i, ValueOf(Line(i)), "");
    }
    return i;
  }

  // Walks the block of a visual element from its opening line; returns the
  // index of its closing line. `state_name` is set inside a state.
  std::size_t ElementBlockAt(std::size_t open, const std::string& type, const std::string& state_name) {
    // The key table is used without a check: only types that have a table are passed here.
    const std::vector<KeySpec>* keys = KeysOfBlock(type);
    ElementBlock block{type, open, "", 0, ""};
    // At the top level the name comes instead from the block's first "Name" line, in
    // CheckProperty.
    if (in_state_ && IsNamedType(type)) block.name = ValueOf(Line(open + 1));
    std::size_t i = open + 1;
    for (; !Closes(i); ++i) {
      const std::string_view line = Line(i);
      // Behaviour may stand in any element block, Action only in a Button and Hooks only in a Web
      // or Toolweb; any other "Object=" line reaches CheckProperty, which reports it as misplaced.
      if (line == "Object=Behaviour") {
        i = BehaviourBlock(i);
      } else if (line == "Object=Action" && type == "Button") {
        i = ActionBlock(i, false, false);
      } else if (line == "Object=Hooks" && (type == "Web" || type == "Toolweb")) {
        i = HooksBlock(i);
      } else {
        CheckProperty(i, type, open, *keys, block);
      }
    }
    // With no closing "end", it returns limit_ - 1 so that the caller's ++i reaches limit_ and
    // ends its own loop.
    if (i >= limit_) {
      Unclosed(open, type, state_name);
      return limit_ - 1;
    }
    // Only top-level blocks of named elements are kept, for CheckParents.
    if (!in_state_ && IsNamedType(type)) element_blocks_.push_back(block);
    return i;
  }

  void Unclosed(std::size_t open, const std::string& type, const std::string& state_name) {
    Error(open, "the " + type + " block is not closed before the end of the state " +
                    Quoted(state_name) + ": applying the state fails here");
  }

  // Empty lines and mis-written closing lines are not read as properties.
  void CheckProperty(std::size_t i, const std::string& type, std::size_t open,
                     const std::vector<KeySpec>& keys, ElementBlock& block) {
    const std::string_view line = Line(i);
    if (line.empty() || CheckClosing(i, type, open)) return;
    const std::string key = KeyOf(line);
    const std::string value = ValueOf(line);
    if (key == "Object") {
      Error(i, "a " + value + " block cannot stand inside the " + type + " block opened at line " +
                   std::to_string(open + 1) + ": its lines are read as the " + type +
                   "'s own; is the " + type + " block's \"end\" missing?");
      return;
    }
    const KeySpec* spec = nullptr;
    // Keys are compared exactly; if a key appears twice in the table, the later entry wins.
    for (const auto& candidate : keys) {
      if (candidate.key == key) spec = &candidate;
    }
    if (spec == nullptr) {
      // The pre-scan reads these wherever they stand.
      if (key == "UserAgent" || key == "PrivateBrowsing" || key == "PageMenu" || key == "GPU") return;
      UnknownKey(i, key, type, keys);
      return;
    }
    // Only the first Name line names the block; inside a state the name has already been set from
    // the name line.
    if (key == "Name" && block.name.empty()) block.name = value;
    if (key == "Parent" && !in_state_) {
      block.parent_line = i;
      block.parent = value;
    }
    if (key == "Style") block.styled = true;
    // Only outside states: such a Color line is warned about and its value is not checked.
    if (type == "Edit" && key == "Color" && !block.styled && !in_state_) {
      // The box is made by "Style": before it, the colour has nothing to go
      // to, and the engine does not even read the value.
      Warning(i, "Color=" + value + " comes before \"Style\": the edit box does not exist yet, so the "
                 "line has no effect; put it after \"Style\"");
      return;
    }
    // Set only while CheckValue runs, so that UnreadableWhere can name the element.
    element_name_ = block.name;
    CheckValue(i, *spec, value, type);
    element_name_.clear();
  }

  // Tried in order: a known key with blanks around it, a known key in another case, a line without
  // "=", a near miss, then any other key. The first two are errors and stop at the first matching
  // table entry.
  void UnknownKey(std::size_t i, const std::string& key, const std::string& type,
                  const std::vector<KeySpec>& keys) {
    std::vector<std::string> names;
    for (const auto& spec : keys) {
      if (key != Trim(key) && SameText(spec.key, Trim(key))) {
        Error(i, "key " + Quoted(key) + " has blanks around it: keys are compared exactly, so this "
                 "line is ignored; write " + Quoted(spec.key));
        return;
      }
      if (SameText(spec.key, key)) {
        Error(i, "key " + Quoted(key) + " is written " + Quoted(spec.key) +
                     ": keys are compared with their case, so this line is ignored");
        return;
      }
      names.emplace_back(spec.key);
    }
    // An empty key or a line without "=" is only a warning.
    if (key.empty() || !line_has_equals(i)) {
      Warning(i, "a line without \"=\" in a " + type + " block is ignored");
      return;
    }
    // Case-only differences have already been caught above, so a hint here means different
    // letters.
    const std::string nearest = NearestWord(key, names);
    if (!nearest.empty()) {
      Error(i, "unknown key " + Quoted(key) + " in a " + type +
                   " block: the line is ignored; did you mean " + Quoted(nearest) + "?");
    } else {
      Warning(i, "unknown key " + Quoted(key) + " in a " + type + " block: the line is ignored");
    }
  }

  bool line_has_equals(std::size_t i) const { return Line(i).find('=') != std::string::npos; }

  // Each kind of value has its own check, and placeholders are checked in every value afterwards.
  // Integer and colour errors add, inside a state, that applying it stops.
  void CheckValue(std::size_t i, const KeySpec& spec, const std::string& value, const std::string& type) {
    switch (spec.kind) {
      case ValueKind::Integer:
        if (!TryStrToInt(value)) {
          Error(i, std::string(spec.key) + "=" + value + ": " + Quoted(value) + " is not a whole number (" +
                       std::string(kIntegerForms) + ")" + StopsHere());
        }
        break;
      case ValueKind::Color:
        if (!TryColorValue(value)) {
          Error(i, std::string(spec.key) + "=" + value + ": " + Quoted(value) + " is not a colour (" +
                       std::string(kColorForms) + ")" + StopsHere());
        }
        break;
      case ValueKind::Flag:
        // "", "0" and "1" pass; "true" is warned about as off.
        if (value != "0" && value != "1" && !value.empty()) {
          Warning(i, std::string(spec.key) + "=" + value + " is read as off: a switch is on only "
                                                       "as exactly \"1\"");
        }
        break;
      case ValueKind::Picture:
        CheckFile(i, value, "picture", type + " " + std::string(spec.key),
                  UnreadableWhere(type, spec.key));
        break;
      case ValueKind::Sound:
        CheckFile(i, value, "sound", type + " " + std::string(spec.key));
        break;
      case ValueKind::State:
        // An empty value names no state. The NormalState key is called the start state; any other
        // State key is called the popped state.
        if (!value.empty() && !builder_.FindState(value)) {
          Error(i, std::string(spec.key == "NormalState" ? "the start state " : "the popped state ") +
                       Quoted(value) + " is not a state of the project" +
                       StateSuggestion(value));
        }
        break;
      case ValueKind::Words:
        if (type == "Edit" && spec.key == "Style") CheckAddressBar(i, value);
        CheckWords(i, type, spec.key, value);
        break;
      case ValueKind::Element:
      case ValueKind::Text:
        break;
    }
    CheckPlaceholders(i, value, "");
  }

  // What a value the browser cannot take costs.
  std::string StopsHere() const {
    // Empty outside a state.
    return in_state_ ? "; applying the state " + Quoted(state_name_) + " stops here" : "";
  }

  // Words the browser compares exactly: a near miss is a mistake; another
  // word has no effect (a label shows its style's name, which may be meant).
  void CheckWords(std::size_t i, const std::string& type, std::string_view key, const std::string& value) {
    // `accepts` lets a value pass that contains a marker, such as the Edit style "Addressbar:Main
    // Web"; `warn_other` tells whether a word with no near miss is warned about.
    struct WordSet {
      std::string_view type, key;
      std::vector<std::string> words;
      bool (*accepts)(const std::string&);
      bool warn_other;
    };
    // Built once, on the first call.
    static const std::vector<WordSet> kSets = {
        {"Label", "Style", {"Custom Text", "Page Title", "Status"}, nullptr, false},
        {"Edit", "Style", {"Simple", "Registry Buffered", "Addressbar"},
         [](const std::string& v) { return v.find("Addressbar") != std::string::npos; }, true},
        {"Panel", "Style", {"Free", "Relative", "Menu"},
         [](const std::string& v) { return v.find("Free") != std::string::npos; }, true},
        {"MainDialog", "Position", {"Default", "Like Designed", "Screencenter", "Upper Left", "Maximized"},
         nullptr, true},
        {"Label", "Fontstyle", {"Bold", "Italic", "Underline", "StrikeOut"}, nullptr, true},
        {"Edit", "Fontstyle", {"Bold", "Italic", "Underline", "StrikeOut"}, nullptr, true},
    };
    if (value.empty() || HasPlaceholder(value)) return;
    for (const WordSet& set : kSets) {
      if (set.type != type || set.key != key) continue;
      // An exact match, case included, passes.
      if (std::find(set.words.begin(), set.words.end(), value) != set.words.end()) return;
      if (set.accepts != nullptr && set.accepts(value)) return;
      // NearestWord ignores case, so "bold" gives an error suggesting "Bold". "Screencentre" is
      // one swap from "Screencenter": distance 1, and 1 * 3 stays within its 12 letters, so it is
      // suggested.
      const std::string nearest = NearestWord(value, set.words);
      if (!nearest.empty()) {
        Error(i, std::string(key) + "=" + value + " is not a word the browser knows (words are compared "
                 "with their case); did you mean " + Quoted(nearest) + "?");
      } else if (set.warn_other) {
        std::string list;
        // The words are joined with ", " in the set's order.
        for (const auto& word : set.words) list += (list.empty() ? "" : ", ") + word;
        Warning(i, std::string(key) + "=" + value + " has no effect: the browser knows " + list);
      }
      // The first set for the type and key decides; keys with no set are not checked here.
      return;
    }
  }

  // `asked_by` names who shows a picture, for a picture that exists but
  // gives none.
  void CheckFile(std::size_t i, const std::string& value, const char* kind, const std::string& where,
                 const std::string& asked_by = {}) {
    // "", "<NoSound>" and placeholder values are passed over.
    if (value.empty() || value == "<NoSound>" || HasPlaceholder(value)) return;
    const auto path = ResolveProjectPath(builder_.data_dir(), value);
    if (!path) {
      Warning(i, std::string(kind) + " " + Quoted(value) + " (" + where +
                     ") does not exist in the project");
    } else if (!asked_by.empty() && picture_problem_) {
      // The callback gives "" for a picture it can read.
      if (const std::string why = picture_problem_(path->string()); !why.empty()) {
        Warning(i, "picture " + Quoted(value) + " (" + asked_by + ") cannot be read: " + why +
                       "; the substitute picture is shown instead");
      }
    }
  }

  // Example: 'Label "Logo", ' followed by the key, or "Main Dialog, " followed by the key when no
  // name is known.
  std::string UnreadableWhere(const std::string& type, std::string_view key) const {
    std::string who = type == "MainDialog" ? "Main Dialog" : type;
    if (!element_name_.empty()) who += " " + Quoted(element_name_);
    return who + ", " + std::string(key);
  }

  void CheckAddressBar(std::size_t i, const std::string& style) {
    if (style.find("Addressbar") == std::string::npos) return;
    // "Addressbar:" is 11 characters, so "Addressbar:Main Web" gives "Main Web"; a bare
    // "Addressbar" gives "".
    const std::string name = style.size() > 11 ? style.substr(11) : std::string();
    TBKib* element = builder_.FindElement(name);
    // A name that finds no element also fails both casts, so it is reported the same way.
    if (dynamic_cast<TBMainWeb*>(element) == nullptr && dynamic_cast<TBToolWeb*>(element) == nullptr) {
      Error(i, "the address box follows " + Quoted(name) +
                   ", which is no web view of the project (\"Addressbar:Main Web\" or a tool web's name)");
    }
  }

  // "<_name_>" placeholders that name nothing expand to nothing.
  void CheckPlaceholders(std::size_t i, const std::string& text, std::string_view context) {
    // Scans each "<_ ... _>" pair from left to right; a "<_" without a later "_>" ends the scan.
    // `context` is "hook" in a hook's parameter, "list" in an action-list parameter, and ""
    // otherwise.
    std::size_t from = 0;
    while (true) {
      const std::size_t p = text.find("<_", from);
      if (p == std::string::npos) return;
      const std::size_t q = text.find("_>", p + 2);
      if (q == std::string::npos) return;
      // In "<_a<_b_>_>" the first pair holds "a<_b", which PlaceholderKnown accepts.
      const std::string inner = text.substr(p + 2, q - p - 2);
      from = q + 2;
      if (!PlaceholderKnown(inner, context)) {
        Warning(i, "placeholder " + Quoted("<_" + inner + "_>") + " names nothing: it is replaced by nothing" +
                       PlaceholderSuggestion(inner));
      }
    }
  }

  // The placeholder meant: a variable (their names count their case), one of
  // the fixed names, or an element before the dot.
  std::string PlaceholderSuggestion(const std::string& inner) {
    // Without a dot, or with a dot first, the candidates are State, CurrentDir and the variables.
    // With a dot, only the element part is corrected and the property is kept:
    // "<_Lable1.caption_>" may suggest "<_Label1.caption_>".
    const std::size_t dot = inner.find('.');
    std::string nearest;
    if (dot == std::string::npos || dot == 0) {
      std::vector<std::string> names = {"State", "CurrentDir"};
      const TBGlobalVars& vars = builder_.global_vars();
      for (std::size_t v = 0; v < vars.VariableCount(); ++v) names.emplace_back(vars.VariableName(v));
      nearest = NearestWord(inner, names);
      if (nearest.empty() || nearest == inner) return {};
      return "; did you mean " + Quoted("<_" + nearest + "_>") + "?";
    }
    const std::string element = inner.substr(0, dot);
    // An existing element with an unknown property gets no hint.
    if (builder_.FindElement(element) != nullptr) return {};
    nearest = NearestWord(element, ElementNames());
    if (nearest.empty()) return {};
    return "; did you mean " + Quoted("<_" + nearest + inner.substr(dot) + "_>") + "?";
  }

  bool PlaceholderKnown(const std::string& inner, std::string_view context) {
    // Placeholders inside names are built at run time; the check cannot follow them.
    if (inner.find("<_") != std::string::npos) return true;
    const std::size_t dot = inner.find('.');
    if (dot == std::string::npos || dot == 0) {
      const std::string lower = LowerCase(inner);
      // Variables are looked up as written, while the fixed names match in any case.
      if (builder_.global_vars().HasVariable(inner)) return true;
      if (lower == "state" || lower == "currentdir") return true;
      // <_scan_> is known only in a hook's parameter.
      if (lower == "scan") return context == "hook";
      // <_paramN_> is known only in an action list, and only when up to three characters after
      // "param" read as a number, as in "Param2".
      if (lower.starts_with("param")) return context == "list" && TryStrToInt(lower.substr(5, 3)).has_value();
      return false;
    }
    const TBKib* element = builder_.FindElement(inner.substr(0, dot));
    // The property is looked up lower-cased on the named element.
    return element != nullptr && element->PlaceholderProperty(LowerCase(inner.substr(dot + 1))).has_value();
  }

  // Only ActionList key lines matter here. The line after one opens the list and is not checked,
  // and actions follow until the list's "end"; then the walk goes on inside the Behaviour block.
  std::size_t BehaviourBlock(std::size_t open) {
    std::size_t i = open + 1;
    for (; !Closes(i); ++i) {
      if (CheckClosing(i, "Behaviour", open)) continue;
      if (KeyOf(Line(i)) != "ActionList") continue;
      ++i;  // the list's opening line
      if (i >= limit_) break;
      const std::size_t list_open = i;
      for (++i; !Closes(i); ++i) {
        if (Line(i) == "Object=Action") {
          i = ActionBlock(i, true, false);
        } else {
          // Lines in a list that are not actions are checked only for mis-written closing lines.
          CheckClosing(i, "ActionList", list_open);
        }
      }
      if (i >= limit_) break;
    }
    if (i >= limit_) {
      Unclosed(open, "Behaviour", state_name_);
      return limit_ - 1;
    }
    return i;
  }

  // The line after each Hook key line opens the hook's action, which is read as a HookAction
  // whatever it says.
  std::size_t HooksBlock(std::size_t open) {
    std::size_t i = open + 1;
    for (; !Closes(i); ++i) {
      if (CheckClosing(i, "Hooks", open)) continue;
      if (KeyOf(Line(i)) != "Hook") continue;
      ++i;  // the hook action's opening line
      if (i >= limit_) break;
      i = ActionBlock(i, false, true);
      if (i >= limit_) break;
    }
    if (i >= limit_) {
      Unclosed(open, "Hooks", state_name_);
      return limit_ - 1;
    }
    return i;
  }

  // A later line of the same key overrides an earlier one. Of the values, only switches are
  // checked; then the parameter's placeholders, and once the block closes, the action as a whole.
  std::size_t ActionBlock(std::size_t open, bool in_list, bool hook) {
    const std::string type = hook ? "HookAction" : "Action";
    const std::vector<KeySpec>& keys = *KeysOfBlock(type);
    ActionLines action;
    action.open = open;
    action.hook = hook;
    std::size_t i = open + 1;
    for (; !Closes(i); ++i) {
      const std::string_view line = Line(i);
      if (line.empty() || CheckClosing(i, type, open)) continue;
      const std::string key = KeyOf(line);
      const std::string value = ValueOf(line);
      if (key == "Object") {
        Error(i, "a " + value + " block cannot stand inside the action opened at line " +
                     std::to_string(open + 1) + "; is the action's \"end\" missing?");
        continue;
      }
      if (std::none_of(keys.begin(), keys.end(), [&](const KeySpec& s) { return s.key == key; })) {
        UnknownKey(i, key, hook ? "hook action" : "action", keys);
        continue;
      }
      if (key == "Target") action.target = value, action.target_line = i;
      if (key == "Command") action.command = value, action.command_line = i;
      if (key == "Parameter") action.parameter = value, action.parameter_line = i;
      if (key == "Source") action.source = value, action.source_line = i;
      // Found for sure: the none_of above has returned for keys the table lacks.
      const auto spec = std::find_if(keys.begin(), keys.end(), [&](const KeySpec& s) { return s.key == key; });
      if (spec->kind == ValueKind::Flag) CheckValue(i, *spec, value, type);
      if (key == "Parameter") CheckPlaceholders(i, value, hook ? "hook" : in_list ? "list" : "");
    }
    if (i >= limit_) {
      Unclosed(open, type, state_name_);
      return limit_ - 1;
    }
    CheckAction(action);
    return i;
  }

  void CheckAction(const ActionLines& action) {
    // A hook's Source is checked whatever its target.
    if (action.hook) CheckSource(action);
    const std::string& target = action.target;
    if (target.empty() || HasPlaceholder(target)) return;
    const std::size_t line = action.target_line;
    // Main Dialog and Main Web written with other case or blanks find no element, so they are
    // reported first.
    for (const char* fixed : {"Main Dialog", "Main Web"}) {
      if (target != fixed && SameText(Trim(target), fixed)) {
        Error(line, "Target " + Quoted(target) + " must be written exactly " + Quoted(fixed) +
                        ": the targets Main Dialog and Main Web are compared with their case and blanks");
        return;
      }
    }
    TBKib* element = builder_.FindElement(target);
    if (element == nullptr) {
      Error(line, "Target " + Quoted(target) + " is no element of the project: the action does nothing" +
                      ElementSuggestion(target));
      return;
    }
    const std::string& command = action.command;
    // With no Command line, the action's opening line is blamed.
    const std::size_t command_line = action.command_line ? action.command_line : action.open;
    std::vector<std::string> words;
    if (auto* control = dynamic_cast<TBControl*>(element)) {
      // For controls an action list of that name is a valid command and ends the check; its names
      // join the hints otherwise.
      if (control->FindActionList(command)) return;
      for (const auto& [name, list] : control->behaviour().action_lists()) words.emplace_back(name);
    }
    const std::vector<std::string>* commands = &kNoCommands;
    // Example: 'Panel "Menu"', used when the element is neither the Main Dialog nor the Main Web.
    std::string kind = std::string(element->TypeName()) + " " + Quoted(target);
    if (target == "Main Dialog") {
      commands = &kMainDialogCommands;
      kind = "the Main Dialog";
    } else if (target == "Main Web") {
      commands = &kMainWebCommands;
      kind = "the Main Web";
    } else if (dynamic_cast<TBToolWeb*>(element)) {
      commands = &kToolWebCommands;
    } else if (dynamic_cast<TBPanel*>(element)) {
      commands = &kPanelCommands;
    } else if (dynamic_cast<TBEdit*>(element)) {
      commands = &kEditCommands;
    }
    if (std::find(commands->begin(), commands->end(), command) != commands->end()) {
      CheckStateParameter(action);
      return;
    }
    words.insert(words.end(), commands->begin(), commands->end());
    Error(command_line, "command " + Quoted(command) + " is neither a command of " + kind +
                            " nor one of its action lists: the action does nothing" +
                            DidYouMean(command, words));
  }

  // Only Set State and Change State on the Main Dialog name a state. With a size part,
  // ParseStateText gives the name; otherwise the whole parameter is the name.
  void CheckStateParameter(const ActionLines& action) {
    if (action.target != "Main Dialog" ||
        (action.command != "Set State" && action.command != "Change State") ||
        HasPlaceholder(action.parameter)) {
      return;
    }
    const StateText parsed = ParseStateText(action.parameter);
    const std::string name = parsed.has_size_part ? parsed.name : action.parameter;
    if (builder_.FindState(name)) return;
    Error(action.parameter_line ? action.parameter_line : action.open,
          action.command + " names the state " + Quoted(name) +
              ", which is not a state of the project: the command changes nothing" +
              StateSuggestion(name));
  }

  void CheckSource(const ActionLines& action) {
    const std::string& source = action.source;
    // Accepted: anything starting with "URL", exactly "Title Change", or anything containing
    // "Status", such as "Status Silent"; an empty source is an error at the Source line or the
    // opening line.
    if (source.starts_with("URL") || source == "Title Change" || source.find("Status") != std::string::npos) {
      return;
    }
    Error(action.source_line ? action.source_line : action.open,
          "hook Source " + Quoted(source) +
              " listens to no event (\"URL\", \"Title Change\" or \"Status\"): the hook never fires" +
              DidYouMean(source, {"URL", "Title Change", "Status", "Status Silent"}));
  }

  // The state runs to its first exact "endState", or to the end of the file. limit_ is narrowed to
  // it while its blocks are walked and restored afterwards, and the returned end lets TopLevel
  // resume after it. An "Object=State" on the last line is returned at once without a range.
  std::size_t StateBlock(std::size_t open) {
    if (open + 1 >= lines_.size()) return open;
    const std::size_t name_line = open + 1;
    StateRange range{ValueOf(Line(name_line)), name_line, name_line};
    std::size_t end = name_line + 1;
    while (end < lines_.size() && Line(end) != "endState") ++end;
    range.end = end;
    states_.push_back(range);
    in_state_ = true;
    state_name_ = range.name;
    limit_ = end;
    for (std::size_t i = name_line + 1; i < end; ++i) {
      // Lines that do not open a block are checked only for mis-written closing lines.
      if (KeyOf(Line(i)) != "Object") {
        CheckClosing(i, "state", open);
        continue;
      }
      const std::string type = ValueOf(Line(i));
      if (type == "MainDialog" || type == "Web") {
        i = ElementBlockAt(i, type, range.name);
      } else if (IsNamedType(type)) {
        // If the next line is already the state's end, the name is empty.
        const std::string name = i + 1 < end ? ValueOf(Line(i + 1)) : std::string();
        TBKib* element = builder_.FindElement(name);
        if (element == nullptr) {
          Error(i + 1, "the state's " + type + " block names " + Quoted(name) +
                           ", which is no element of the project: the state skips it" +
                           ElementSuggestion(name));
          // Its keys are still checked, so that they are right once the
          // name is.
          i = ElementBlockAt(i, type, range.name);
          continue;
        }
        // The block is still walked with the type it declares.
        if (element->TypeName() != type) {
          Error(i + 1, "the state's " + type + " block names " + Quoted(name) + ", which is a " +
                           std::string(element->TypeName()) + ": its lines go to that " +
                           std::string(element->TypeName()));
        }
        i = ElementBlockAt(i, type, range.name);
      } else {
        // Only the opening line is reported; the block's lines are then seen as lines that open
        // nothing.
        Error(i, "a state re-applies MainDialog, Web, Toolweb, Panel, Label, Button and Edit blocks; " +
                     Quoted(type) + " is passed over" + DidYouMean(type, kBlockTypes));
      }
    }
    in_state_ = false;
    state_name_.clear();
    limit_ = lines_.size();
    return end;
  }

  // A control whose "Parent" gives it no window is never shown.
  void CheckParents() {
    for (const ElementBlock& block : element_blocks_) {
      if (block.type == "Panel") continue;
      TBKib* element = builder_.FindElement(block.name);
      if (element == nullptr || element->TypeName() != block.type) continue;
      bool has_window = true;
      if (auto* button = dynamic_cast<TBButton*>(element)) has_window = button->parent_window() != nullptr;
      if (auto* label = dynamic_cast<TBLabel*>(element)) has_window = label->parent_window() != nullptr;
      if (auto* edit = dynamic_cast<TBEdit*>(element)) has_window = edit->parent_window() != nullptr;
      if (auto* web = dynamic_cast<TBToolWeb*>(element)) has_window = web->parent_window() != nullptr;
      if (has_window) continue;
      const std::string what = block.type + " " + Quoted(block.name);
      if (block.parent_line == 0) {
        Error(block.open, "the " + what + " has no \"Parent\" line: it is never shown");
        continue;
      }
      TBKib* parent = builder_.FindElement(block.parent);
      // A parent naming Main Dialog or Main Web in any case gets the exact spelling as its hint.
      const char* fixed_name = SameText(block.parent, "Main Dialog") ? "Main Dialog"
                               : SameText(block.parent, "Main Web")  ? "Main Web"
                                                                     : nullptr;
      if (fixed_name != nullptr) {
        Error(block.parent_line, "Parent " + Quoted(block.parent) + " is compared with its case: the " + what +
                                     " is never shown; write " + Quoted(fixed_name));
      } else if (parent == nullptr) {
        Error(block.parent_line, "Parent " + Quoted(block.parent) +
                                     " is no element of the project: the " + what + " is never shown" +
                                     ElementSuggestion(block.parent));
      } else {
        Error(block.parent_line, "Parent " + Quoted(block.parent) + " (a " +
                                     std::string(parent->TypeName()) + ") gives the " + what +
                                     " no window: it is never shown; the parent must be the Main "
                                     "Dialog or a panel described above it");
      }
    }
  }

  // A browser whose main window has no size shows nothing.
  void CheckWindowSize() {
    // The built dialog's size is read, so a Width or Height set anywhere counts.
    const TBMainDialog& dialog = builder_.main_dialog();
    if (dialog.width() > 0 && dialog.height() > 0) return;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, lines_.size()); ++i) {
      if (Line(i) == "Object=MainDialog") {
        Error(i, "the main window has no size: this MainDialog block stands on a header line "
                 "(the first two lines of the file), which are never read as blocks; start "
                 "the file with a header line and one more line before the first block");
        return;
      }
    }
    findings_.push_back({0, Severity::Error,
                         "the main window has no size: no MainDialog block gives it a Width "
                         "and a Height above 0"});
  }

  // Every state once, in file order, as --state would apply it.
  void ApplyStates() {
    // States are taken from the file's ranges in file order, and only those the builder knows; the
    // builder is left in the last state applied.
    for (const StateRange& range : states_) {
      if (builder_.FindState(range.name) == nullptr) continue;
      try {
        builder_.SetState(range.name);
      } catch (const std::exception& error) {
        const bool reported = std::any_of(findings_.begin(), findings_.end(), [&](const LintFinding& f) {
          // An earlier error from the state's name line through its endState (1-based line up to
          // end + 1) has already explained the stop, so the exception is not reported again.
          return f.severity == Severity::Error && f.line > range.name_line && f.line <= range.end + 1;
        });
        if (!reported) {
          Error(range.name_line, "applying the state " + Quoted(range.name) + " stops: " + error.what());
        }
      }
    }
  }

  // The "did you mean" of a name that is no state (no element) of the
  // project. A wrong name often comes again and again (thousands of times in a
  // generated project): each is looked for once.
  const std::string& StateSuggestion(const std::string& name) {
    // Hints are cached per name; the returned references stay valid, since inserting into an
    // unordered_map keeps references to its elements.
    return Suggestion(state_suggestions_, name, &Linter::StateNames);
  }
  const std::string& ElementSuggestion(const std::string& name) {
    return Suggestion(element_suggestions_, name, &Linter::ElementNames);
  }
  // The member pointer picks which name list is built, only on a name's first miss.
  const std::string& Suggestion(std::unordered_map<std::string, std::string>& known, const std::string& word,
                                std::vector<std::string> (Linter::*names)() const) {
    auto found = known.find(word);
    if (found == known.end()) found = known.emplace(word, DidYouMean(word, (this->*names)())).first;
    return found->second;
  }
  std::vector<std::string> StateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, state] : builder_.states().entries()) names.emplace_back(name);
    return names;
  }
  std::vector<std::string> ElementNames() const {
    std::vector<std::string> names;
    for (const auto& [name, element] : builder_.elements().entries()) names.emplace_back(name);
    return names;
  }

  TSKBuilder& builder_;
  const std::vector<std::string_view>& lines_;
  std::unordered_map<std::string, std::string> state_suggestions_;
  std::unordered_map<std::string, std::string> element_suggestions_;
  PictureProblem picture_problem_;
  std::string element_name_;  // of the element block whose line is being checked
  std::vector<LintFinding> findings_;
  // Filled by TopLevel, read by CheckParents.
  std::vector<ElementBlock> element_blocks_;
  // Filled by StateBlock in file order, read by ApplyStates.
  std::vector<StateRange> states_;
  bool in_state_ = false;
  std::string state_name_;
  // Index one past the last line a block may read.
  std::size_t limit_ = 0;
};

}  // namespace

// Candidates more than two letters longer or shorter are passed over. Distances are taken
// lower-cased, and a case-only match is returned at once. Among the rest the first smallest
// distance wins, and it is accepted only at two edits or fewer with distance * 3 within the longer
// word. Example: "Hdie" to "Hide" is 1, and 3 ≤ 4 accepts it; "Ex" to "Exit" is 2, and 6 > 4
// rejects it.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates) {
  std::string best;
  std::size_t best_distance = 0;
  const std::string lower = LowerCase(word);
  for (const auto& candidate : candidates) {
    // Words whose lengths differ by more than two are never a typing mistake
    // apart (and a long line costs nothing to pass over).
    const std::size_t longer = std::max(word.size(), candidate.size());
    if (longer - std::min(word.size(), candidate.size()) > 2) continue;
    // Case counts as no difference here: the message says what differs.
    const std::size_t distance = EditDistance(lower, LowerCase(candidate));
    if (distance == 0) return candidate;
    if (best.empty() || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  // A typing mistake: at most two edits, and fewer than a third of the word.
  if (best.empty() || best_distance > 2 || best_distance * 3 > std::max(word.size(), best.size())) {
    return std::string();
  }
  return best;
}

// Each call builds a fresh Linter and runs it once.
std::vector<LintFinding> LintProject(TSKBuilder& builder, const ProjectLines& lines,
                                     PictureProblem picture_problem) {
  return Linter(builder, lines, std::move(picture_problem)).Run();
}

}  // namespace kib
