#pragma once
// TSKBuilder: the main window's core. It owns every element of the project,
// keeps the element list and the state list, and is what elements reach
// through their owner. The toolkit side (a platform::NativeWindow and the web
// views) is created through the platform seam.
//
// The class is split over several files by mechanism: builder.cpp (lists,
// lookup), load_project.cpp (the block loader), states.cpp (SetState and
// ChangeState), and the engine's window logic (first show, close, events).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_set>
#include <vector>

#include "base/geometry.h"
#include "base/object_arena.h"
#include "base/shared_text.h"
#include "elements/kib.h"
#include "elements/named_list.h"

namespace kib::platform {
class Platform;
class NativeWindow;
struct MouseEvent;
}

namespace kib {

class TBButton;
class TBEdit;
class TBGlobalVars;
class TBLabel;
class TBMainWeb;
class TBPanel;
class TBMainDialog;
class TBState;
class KMediaList;
class TKibForm;
class TZOrderer;
class TSKBitmaps;
struct Rect;

struct BuilderOptions {
  std::string data_dir;            // ends in "/"
  std::string executable_name;     // file name of the executable, for screen-saver mode etc.
  // A project check reads the whole file even past a line that stops the
  // browser's own load: such lines are noted (load_failures()) and passed over.
  bool keep_loading_past_errors = false;
  std::vector<std::string> arguments;  // command-line arguments after the options
  bool verbose = false;
  // The process's bitmap cache, shared by every main window; made by the
  // first window when not given.
  std::shared_ptr<KMediaList> bitmap_cache;
};

class TSKBuilder {
 public:
  TSKBuilder(platform::Platform& platform, BuilderOptions options);
  ~TSKBuilder();
  TSKBuilder(const TSKBuilder&) = delete;
  TSKBuilder& operator=(const TSKBuilder&) = delete;

  // Creates an element owned by this window (not yet in the element list).
  template <typename T, typename... Args>
  T& Create(Args&&... args) {
    // Room in the list first: once made, the element is sure to be listed.
    if (owned_.size() == owned_.capacity()) owned_.reserve(owned_.empty() ? 16 : owned_.size() * 2);
    void* const place = arena_.AllocateFor<T>();
    const std::uint32_t mark = arena_.MarkOfLast(place);
    T* element = ::new (place) T(*this, std::forward<Args>(args)...);
    // The mark of the element's TBKib part, which the destructor is called through.
    const auto base_offset = reinterpret_cast<const char*>(static_cast<TBKib*>(element)) -
                             reinterpret_cast<const char*>(place);
    owned_.push_back(mark + static_cast<std::uint32_t>(base_offset >> 3));
    return *element;
  }
  // `size` bytes kept as long as the window, for what its elements read
  // from the project and keep unchanged (a state's lines).
  char* KeepBytes(std::size_t size) { return static_cast<char*>(arena_.Allocate(size, 1)); }
  // The memory the elements are placed in, for the parts of an element that
  // live as long as it (its skinned window or button).
  ObjectArena& arena() { return arena_; }
  // Enters an element into the element list (its "Name" line at first load).
  void RegisterElement(std::string_view name, TBKib& element);

  // Reads and applies the project file (`data_dir` + "Config.KIB" normally).
  void LoadProject(const std::string& file);
  // The same on lines already read (and unscrambled).
  void LoadProject(const ProjectLines& lines);

  TBKib* FindElement(std::string_view name) const { return elements_.Find(name); }
  TBState* FindState(std::string_view name) const { return states_.Find(name); }
  const NamedList<TBKib>& elements() const { return elements_; }
  NamedList<TBState>& states() { return states_; }
  const NamedList<TBState>& states() const { return states_; }

  TBGlobalVars& global_vars() { return *global_vars_; }
  TBMainWeb& main_web() { return *main_web_; }
  TBMainDialog& main_dialog() { return *main_dialog_; }

  const std::string& current_state() const { return current_state_; }
  void set_current_state(std::string name) { current_state_ = std::move(name); }
  bool move_panels() const { return move_panels_; }
  void set_move_panels(bool on) { move_panels_ = on; }
  bool start_navigation() const { return start_navigation_; }
  void set_start_navigation(bool on) { start_navigation_ = on; }

  // States (states.cpp). SetState and ChangeState take a state name or
  // "name,width,height"; a value that does not convert in the state's lines
  // stops the application there and propagates.
  void SetState(const std::string& text);
  void ChangeState(const std::string& text);
  void ApplyState(TBState& state);

  // The main window's skin and layout (window_layout.cpp): its skinned form
  // and native window, the z-order keeper, the named-bitmap registry and the
  // process's bitmap cache.
  TKibForm& form() const;
  platform::NativeWindow& window() const;
  TZOrderer& zorder() const;
  TSKBitmaps& bitmaps() const;
  KMediaList& bitmap_cache() const;
  // Moves or sizes the main window, then runs what follows a move or a size
  // change (MainWindowGeometryChanged).
  void SetWindowBounds(const Rect& bounds);
  // After the main window moved or changed size: its anchored controls keep
  // their places and the relative and menu panels follow it. Wired to the
  // form's size change and the native window's move.
  void MainWindowGeometryChanged();
  // Anchored buttons, labels and edit boxes on `parent` follow its new size.
  void ChildrenFollow(platform::NativeWindow& parent);
  // Indexes over the element list (element_index.cpp), each in element
  // order: the buttons, labels, edit boxes and tool webs on a window; the
  // panels; the panel that shows a window (none for others); the buttons
  // whose action has exactly this target and command; the labels of exactly
  // this style; the edit boxes linked to a web view (address boxes).
  const std::vector<TBKib*>& ControlsOn(const platform::NativeWindow& window);
  const std::vector<TBPanel*>& Panels();
  // The labels and tool webs whose parent is a control.
  const std::vector<TBKib*>& ChildrenOfControls();
  TBPanel* PanelOfWindow(const platform::NativeWindow* window);
  std::vector<TBButton*> ButtonsWithAction(std::string_view target, std::string_view command);
  std::vector<TBLabel*> LabelsOfStyle(std::string_view style);
  std::vector<TBEdit*> AddressBoxes();
  // Held while a load or a state application changes elements: the indexes
  // of actions and styles are not used meanwhile and are rebuilt after it.
  class ContentChange {
   public:
    explicit ContentChange(TSKBuilder& builder);
    ~ContentChange();
    ContentChange(const ContentChange&) = delete;
    ContentChange& operator=(const ContentChange&) = delete;

   private:
    TSKBuilder& builder_;
  };

  // The window that a label's or tool web's "Parent" names: the main window
  // for exactly "Main Dialog", a panel's window (found ignoring case), or for
  // another control (the main web, a tool web, a button, a label, an edit
  // box) the window that holds that control; none else.
  platform::NativeWindow* FindParentControl(std::string_view name) const;
  // Where a child of the named parent counts its Left and Top from, in the
  // parent window: the top-left of a control named as parent; 0,0 for the
  // main dialog, a panel or a name that holds nothing.
  Point ParentControlOrigin(std::string_view name) const;
  // True when `name` gives a control as parent (a button, a label, an edit,
  // a tool web, or the main view by its exact name): not a window.
  bool IsParentControl(std::string_view name) const;
  // Moves every label and tool web whose parent is a control to its place
  // inside that control's present bounds.
  void SeatChildrenOfControls();
  // The same for the children on one window (the only ones a change of that
  // window moves).
  void SeatChildrenOfControlsOn(const platform::NativeWindow& window);
  // The mouse-down handler of the main window's skin: a left press drags the window.
  void StartMoveItemLayer(const platform::MouseEvent& event);

  platform::Platform& platform() const { return platform_; }
  const BuilderOptions& options() const { return options_; }
  const std::string& data_dir() const { return options_.data_dir; }
  bool IsScreenSaver() const;

  // Records a picture name of a "Bitmaps" block (in file order, once
  // whatever its letter case) and loads it into the bitmap cache through
  // the named-bitmap registry.
  void AddBitmap(std::string name);
  std::vector<std::string> bitmap_names() const {
    return std::vector<std::string>(bitmap_names_.begin(), bitmap_names_.end());
  }

  // Block-opening lines of the last load whose type the loader does not know
  // (1-based line number, type): skipped as the format demands, but worth a
  // word in a project check.
  struct SkippedBlock {
    std::size_t line = 0;
    std::string type;
  };
  const std::vector<SkippedBlock>& skipped_blocks() const { return skipped_blocks_; }

  // Lines that stopped the load, noted instead when the options say to read
  // on (1-based line number, the message the load would have stopped with).
  struct LoadFailure {
    std::size_t line = 0;
    std::string message;  // "Config.KIB: line 12: why", as the load stops with it
    std::string why;      // the reason alone
  };
  bool keeps_loading_past_errors() const { return options_.keep_loading_past_errors; }
  const std::vector<LoadFailure>& load_failures() const { return load_failures_; }
  void NoteLoadFailure(const ProjectLines& lines, std::size_t index, const std::string& why);

  // The name of a file elements were read from, kept as long as the window
  // (one copy for all of them, which keep where they came from): its number
  // for kept_file_name.
  std::uint32_t KeepFileName(const std::shared_ptr<const std::string>& name);
  const std::string& kept_file_name(std::uint32_t number) const { return *file_names_[number]; }

 private:
  platform::Platform& platform_;
  BuilderOptions options_;
  // Every element lives as long as the window: each is placed in the arena,
  // and the list (of the arena's marks for them, in order of creation)
  // destroys them in reverse order before the arena goes.
  ObjectArena arena_;
  std::vector<std::uint32_t> owned_;
  NamedList<TBKib> elements_;
  NamedList<TBState> states_;
  TBGlobalVars* global_vars_ = nullptr;
  TBMainWeb* main_web_ = nullptr;
  TBMainDialog* main_dialog_ = nullptr;
  std::string current_state_;
  bool move_panels_ = false;
  bool start_navigation_ = false;
  // Shared with the picture cache's entries, which hold the same names.
  std::vector<SharedText> bitmap_names_;
  // bitmap_names_ folded for case (FoldedKey), to find a name in it at once.
  std::unordered_set<std::string> bitmap_keys_;
  std::vector<SkippedBlock> skipped_blocks_;
  std::vector<LoadFailure> load_failures_;
  std::vector<std::shared_ptr<const std::string>> file_names_;

  struct Indexes;
  struct IndexesDeleter {
    void operator()(Indexes* indexes) const;
  };
  static std::unique_ptr<Indexes, IndexesDeleter> MakeIndexes();
  void IndexWindows();
  bool IsChildOfControl(const TBKib& element) const;
  template <typename List, typename ElementOf>
  void SeatChildren(const List& list, ElementOf element_of);
  void IndexContent();
  std::unique_ptr<Indexes, IndexesDeleter> indexes_ = MakeIndexes();
  std::uint64_t content_generation_ = 0;
  int content_changes_ = 0;

  struct Skin;
  struct SkinDeleter {
    void operator()(Skin* skin) const;
  };
  static std::unique_ptr<Skin, SkinDeleter> MakeSkin(TSKBuilder& builder);
  void ApplyStateText(const std::string& text, void (TSKBuilder::*by_name)(const std::string&));
  // The blocks of a state's lines; `i` is left on the line it stopped on.
  void ApplyStateLines(const ProjectLines& lines, std::size_t& i);
  // Made before the constructor's body creates any element, destroyed after
  // every element is gone.
  std::unique_ptr<Skin, SkinDeleter> skin_ = MakeSkin(*this);
};

}  // namespace kib
