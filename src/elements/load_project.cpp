// The project loader: the block scan of a project file and the dispatch of
// each block to its element.

#include "base/error.h"
#include "base/project_path.h"
#include "elements/builder.h"
#include "elements/button.h"
#include "elements/edit.h"
#include "elements/global_vars.h"
#include "elements/label.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "elements/panel.h"
#include "elements/state.h"
#include "elements/tool_web.h"
#include "graphics/surface_batch.h"
#include "project/project_file.h"

namespace kib {
namespace {

constexpr LoadMode kMode = LoadMode::Project;

std::string LineLabel(const ProjectLines& lines, std::size_t index) {
  return lines.file_name() + ": line " + std::to_string(index + 1) + ": ";
}

}  // namespace

void TSKBuilder::LoadProject(const std::string& file) { LoadProject(ReadProjectFile(file)); }

void TSKBuilder::NoteLoadFailure(const ProjectLines& lines, std::size_t index, const std::string& why) {
  load_failures_.push_back({index + 1, LineLabel(lines, index) + why, why});
}

void TSKBuilder::LoadProject(const ProjectLines& lines) {
  if (lines.size() < 2) {
    throw LoadError(lines.file_name() + ": line " + std::to_string(lines.size()) +
                    ": the project file ends before its first block (it needs a header line "
                    "and a second line)");
  }
  skipped_blocks_.clear();
  load_failures_.clear();
  const ContentChange change(*this);
  // Each surface composes its picture and cuts its outline once, for the
  // settings the whole load leaves it with.
  const SurfaceBatch surfaces;
  // The files stay as they are while the project loads: each directory that
  // picture names are searched in is read once, not once per name.
  const DirectoryListingScope listings;

  std::size_t index = 2;
  std::size_t block_start = index;
  // Read in place: the lines outlive the load.
  std::string_view block_type;
  try {
    for (; index < lines.size(); ++index) {
      if (KeyView(lines.at(index)) != "Object") continue;
      block_start = index;
      block_type = ValueView(lines.at(index));
      // The types are tested in this order; a handler leaves the index on the
      // block's closing line, which names no type.
      if (block_type == "Bitmaps") {
        ++index;
        while (lines.at(index) != "end") {
          AddBitmap(ValueOf(lines.at(index)));
          ++index;
        }
      } else if (block_type == "GlobalVars") {
        global_vars_->LoadBlock(lines, index, kMode);
      } else if (block_type == "MainDialog") {
        main_dialog_->LoadBlock(lines, index, kMode);
      } else if (block_type == "Web") {
        main_web_->LoadBlock(lines, index, kMode);
      } else if (block_type == "Toolweb") {
        Create<TBToolWeb>().LoadBlock(lines, index, kMode);
      } else if (block_type == "Panel") {
        Create<TBPanel>().LoadBlock(lines, index, kMode);
      } else if (block_type == "Label") {
        Create<TBLabel>().LoadBlock(lines, index, kMode);
      } else if (block_type == "Button") {
        TBButton& button = Create<TBButton>();
        button.LoadBlock(lines, index, kMode);
        button.set_enabled(true);
      } else if (block_type == "Edit") {
        Create<TBEdit>().LoadBlock(lines, index, kMode);
      } else if (block_type == "State") {
        TBState& state = Create<TBState>();
        ++index;
        state.set_name(ValueOf(lines.at(index)));
        states_.Add(state.name(), &state);
        state.LoadBlock(lines, index, kMode);
      } else {
        skipped_blocks_.push_back({index + 1, std::string(block_type)});
      }
    }
  } catch (const UnexpectedEndError&) {
    const std::string closing = block_type == "State" ? "endState" : "end";
    const std::string why = "the " + std::string(block_type) + " block is not closed: the file ends (line " +
                            std::to_string(lines.size()) + ") before its \"" + closing + "\" line";
    // Nothing is left to read after it; a check still looks at what came before.
    if (!keeps_loading_past_errors()) throw LoadError(LineLabel(lines, block_start) + why);
    NoteLoadFailure(lines, block_start, why);
  } catch (const Error& error) {
    // A value an element could not take: name the line it stands on.
    if (!keeps_loading_past_errors()) throw LoadError(LineLabel(lines, index) + error.what());
    NoteLoadFailure(lines, index, error.what());
  }
  // The lists grew by doubling while the project was read; the project
  // stays as loaded for the rest of the run.
  owned_.shrink_to_fit();
  elements_.ShrinkToFit();
  states_.ShrinkToFit();
  global_vars_->ShrinkToFit();
}

}  // namespace kib
