#include "base/file_request.h"

#include <filesystem>
#include <system_error>

#include "base/pending_files.h"
#include "base/project_path.h"

namespace kib {

namespace fs = std::filesystem;

namespace {

fs::path Normal(std::string_view path) { return fs::path(std::string(path)).lexically_normal(); }

}  // namespace

bool IsInsideDirectory(std::string_view dir, std::string_view path) {
  if (dir.empty() || path.empty() || dir[0] != '/' || path[0] != '/') return false;
  fs::path base = Normal(dir);
  const fs::path target = Normal(path);
  // "/data/" and "/data" name the same directory; compare component-wise so
  // that "/data-other" is not inside "/data".
  if (!base.has_filename()) base = base.parent_path();
  auto b = base.begin();
  auto t = target.begin();
  for (; b != base.end(); ++b, ++t) {
    if (t == target.end() || *b != *t) return false;
  }
  return true;
}

FileRequestDecision DecideFileRequest(std::string_view data_dir, std::string_view path,
                                      std::string_view page_path, FileRequestKind kind) {
  if (IsInsideDirectory(data_dir, path)) {
    std::error_code error;
    const fs::path target = Normal(path);
    // A file that is still being unpacked is served once it is complete.
    AwaitPendingFile(target.string());
    if (fs::exists(target, error)) return {};
    // The relative part is matched below the data directory only, so the
    // case-insensitive match can never lead outside it.
    const fs::path relative = target.lexically_relative(Normal(data_dir));
    auto found = ResolveProjectPath(data_dir, relative.string());
    if (!found) return {};
    const std::string resolved = found->lexically_normal().string();
    if (!IsInsideDirectory(data_dir, resolved)) return {};
    return {FileRequestAction::Redirect, resolved};
  }
  if (kind == FileRequestKind::EngineNavigation) return {};
  // Outside the data directory. Local pages outside the project keep the
  // engine's rules: the user opened them. A project page may send its own
  // view there (it leaves the view, so it reads nothing), but loads nothing
  // from there into itself. A view that shows no local file yet makes such
  // a request only for a document that took a local page's origin: a new
  // window or a blank frame that a local page opened and can script, so it
  // is refused too.
  if (page_path.empty()) return {FileRequestAction::Block, {}};
  if (IsInsideDirectory(data_dir, page_path) && kind == FileRequestKind::Subresource) {
    return {FileRequestAction::Block, {}};
  }
  return {};
}

}  // namespace kib
