#include "archive/packaged_project.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "archive/archive_error.h"
#include "archive/extract_target.h"
#include "archive/file_io.h"
#include "archive/package_footer.h"
#include "archive/zlb_archive.h"
#include "base/folded_index.h"
#include "base/text.h"

namespace kib {

// An archive to unpack: a file of its own, or a stretch of a larger file
// (the executable's package, or a stored entry of an archive) read in place.
struct ArchiveSource {
  std::string file;
  FileSpan span;
  // The archive's name in messages, and where it lies (or would lie, had it
  // been extracted): nested archives unpack into a folder named after it.
  std::string label;
  bool delete_after = false;  // a file extracted only to be unpacked
};

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string DirectoryOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

ArchiveSource ExtractedArchive(const std::string& path) { return {path, {}, path, true}; }

bool IsNestedArchiveName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && LowerCase(name.substr(dot)) == ".x";
}

// What the background part of an unpack passes down to every extraction.
struct ExtractHooks {
  const std::atomic<bool>* stop = nullptr;
  std::function<void(const std::string&)> written;
  // Entries of the archive itself (not of those nested in it) written already.
  const std::set<int>* done = nullptr;
  // A file whose every byte has been checked against its archive's CRC-32
  // (the executable, once the package has been): archives read in place
  // inside it are not checked again.
  std::string verified_file;
};

void Hook(TZLBArchive& reader, ExtractBudget& budget, bool with_path, const ExtractHooks& hooks,
          const ArchiveSource& source) {
  reader.set_budget(&budget);
  reader.set_extract_with_path(with_path);
  reader.set_stop_flag(hooks.stop);
  reader.set_verify_on_open(hooks.verified_file.empty() || source.file != hooks.verified_file);
  if (hooks.written) reader.OnFileWritten = hooks.written;
}

// The stored entries that `read_in_place` picks (by file name, and whether
// they land at the top of `destination`), by file name, as archives to read
// where they lie; `indices` receives every entry they stand for. When an
// archive holds a name twice the last entry wins, as it would on disk; a
// deflated one is extracted.
std::map<std::string, ArchiveSource> FindInPlace(const TZLBArchive& reader, const ArchiveSource& source,
                                                 const std::string& destination, bool with_path,
                                                 const std::function<bool(const std::string&, bool)>& read_in_place,
                                                 std::set<int>& indices) {
  std::map<std::string, int> last;  // target file -> index of its last entry
  std::vector<std::string> targets(static_cast<std::size_t>(reader.EntryCount()));
  if (read_in_place) {
    for (int i = 0; i < reader.EntryCount(); ++i) {
      ArchiveEntry entry = reader.GetEntry(i);
      try {
        const ExtractTarget target = ResolveExtractTarget(destination, entry, with_path);
        entry.path.clear();
        const bool top = target.directory == ResolveExtractTarget(destination, entry, false).directory;
        if (!read_in_place(EntryFileName(entry), top)) continue;
        targets[static_cast<std::size_t>(i)] = target.file;
        last[target.file] = i;
      } catch (const ArchiveError&) {
        // A name that can't be extracted is refused by the extraction below.
      }
    }
  }
  std::map<std::string, ArchiveSource> in_place;
  for (const auto& [file, index] : last) {
    const auto span = reader.StoredEntrySpan(index);
    if (!span) continue;
    const std::size_t slash = file.rfind('/');
    in_place[file.substr(slash + 1)] = ArchiveSource{source.file, *span, file, false};
  }
  for (int index = 0; index < static_cast<int>(targets.size()); ++index) {
    const std::string& target = targets[static_cast<std::size_t>(index)];
    if (!target.empty() && in_place.count(target.substr(target.rfind('/') + 1)) != 0) indices.insert(index);
  }
  return in_place;
}

// Extracts `source` into `destination`, except the stored entries that
// `read_in_place` picks (see FindInPlace), which are returned instead.
std::map<std::string, ArchiveSource> Extract(const ArchiveSource& source, const std::string& destination,
                                             bool with_path, ExtractBudget& budget,
                                             const std::function<bool(const std::string&, bool)>& read_in_place,
                                             const ExtractHooks& hooks = {}) {
  TZLBArchive reader;
  Hook(reader, budget, with_path, hooks, source);
  reader.OpenArchive(source.file, source.span, source.label);
  std::set<int> skip;
  std::map<std::string, ArchiveSource> in_place =
      read_in_place ? FindInPlace(reader, source, destination, with_path, read_in_place, skip)
                    : std::map<std::string, ArchiveSource>{};
  if (hooks.done != nullptr) skip.insert(hooks.done->begin(), hooks.done->end());
  reader.ExtractAll(destination, [&](int index) { return skip.count(index) != 0; });
  reader.CloseArchive();
  return in_place;
}

void Extract(const ArchiveSource& source, const std::string& destination, ExtractBudget& budget,
             const ExtractHooks& hooks = {}) {
  Extract(source, destination, false, budget, {}, hooks);
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw ArchiveError("Unable to delete " + path + ": " + std::strerror(errno));
  }
}

void Finished(const ArchiveSource& archive) {
  if (archive.delete_after) RemoveFile(archive.file);
}

void UnpackNestedAt(const ArchiveSource& archive, int depth, ExtractBudget& budget, const ExtractHooks& hooks = {}) {
  // Every nested archive counts, at whatever level: a few per level would
  // otherwise multiply into millions of folders.
  budget.TakeArchive(archive.label, depth);
  // Its folder is checked like every extracted path: "...x" must not become "..".
  const std::string target = NestedArchiveTarget(archive.label);
  std::error_code error;
  std::filesystem::create_directories(target, error);
  // Stored archives at the top are unpacked from where they lie instead of
  // being written out only to be read again and deleted.
  std::map<std::string, ArchiveSource> in_place =
      Extract(archive, target, true, budget,
              [](const std::string& name, bool top) { return top && IsNestedArchiveName(name); }, hooks);

  std::vector<ArchiveSource> nested;
  for (const auto& [name, inner] : in_place) nested.push_back(inner);
  for (const auto& item : std::filesystem::directory_iterator(target, error)) {
    const std::string item_name = item.path().filename().string();
    if (!IsNestedArchiveName(item_name) || in_place.count(item_name) != 0) continue;
    const std::string item_path = target + "/" + item_name;
    if (IsRegularFile(item_path)) nested.push_back(ExtractedArchive(item_path));
  }
  ExtractHooks inner_hooks = hooks;
  inner_hooks.done = nullptr;
  for (const ArchiveSource& inner : nested) UnpackNestedAt(inner, depth + 1, budget, inner_hooks);
  Finished(archive);
}

void CheckPackage(const ArchiveSource& outer, const std::string& directory, const ExtractBudget& budget,
                  const std::atomic<bool>* stop = nullptr);

// Extracts the outer archive into `directory` (ending in "/"), then the
// inner archives it brings: read where they lie in the outer archive when
// they are stored there, otherwise extracted first and deleted afterwards.
void UnpackProjectFrom(const ArchiveSource& outer, const std::string& directory, ExtractBudget& budget) {
  CheckPackage(outer, directory, budget);
  // Checked whole just now: the archives read in place in it need no second reading.
  ExtractHooks checked;
  checked.verified_file = outer.file;
  std::map<std::string, ArchiveSource> in_place =
      Extract(outer, directory, false, budget, [](const std::string& name, bool) {
        return name == "gfx.x" || name == "snd.x" || name == "Additional.x";
      }, checked);
  const auto inner = [&](const std::string& name) -> std::optional<ArchiveSource> {
    const auto found = in_place.find(name);
    if (found != in_place.end()) return found->second;
    if (Exists(directory + name)) return ExtractedArchive(directory + name);
    return std::nullopt;
  };
  // The graphics are required: without gfx.x the reader reports the missing archive.
  const ArchiveSource graphics = inner("gfx.x").value_or(ExtractedArchive(directory + "gfx.x"));
  Extract(graphics, directory + "Graphics", budget, checked);
  Finished(graphics);
  if (const auto sounds = inner("snd.x")) {
    Extract(*sounds, directory + "Sounds", budget, checked);
    Finished(*sounds);
  }
  if (const auto additional = inner("Additional.x")) UnpackNestedAt(*additional, 0, budget, checked);
}

// ---- The unpack in two stages ----------------------------------------------

// The entry that the packer gives the browser's window icon (it shows with
// the window, so it comes first).
constexpr const char* kIconEntry = "kibrowser-icon.png";

bool IsInnerArchiveName(const std::string& name) {
  return name == "gfx.x" || name == "snd.x" || name == "Additional.x";
}

std::string BaseName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Whether `entry` lands at the top of `destination`; nothing for a name
// that would leave it (the extraction refuses it later, with its message).
std::optional<bool> LandsAtTop(const std::string& destination, ArchiveEntry entry, bool with_path) {
  try {
    const ExtractTarget target = ResolveExtractTarget(destination, entry, with_path);
    entry.path.clear();
    return target.directory == ResolveExtractTarget(destination, entry, false).directory;
  } catch (const ArchiveError&) {
    return std::nullopt;
  }
}

// ---- The check before anything is written ---------------------------------

// A folder outside the unpack directory for the archives that lie deflated in
// another one: they have to be inflated to be looked at. Removed with what it holds.
class CheckScratch {
 public:
  CheckScratch() = default;
  ~CheckScratch() {
    if (root_.empty()) return;
    try {
      DeleteDirectoryTree(root_);
    } catch (const Error&) {
      // A leftover in the temporary directory is no reason to fail the start.
    }
  }
  CheckScratch(const CheckScratch&) = delete;
  CheckScratch& operator=(const CheckScratch&) = delete;

  // A fresh, empty folder for each archive: names repeat across archives.
  std::string NextFolder() {
    if (root_.empty()) {
      std::string pattern = GetTempDirectory() + "kib-check-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) {
        throw ArchiveError("Unable to create a folder to check the package in (" + pattern + "): " +
                           std::strerror(errno));
      }
      root_ = pattern;
    }
    return root_ + "/" + std::to_string(next_++);
  }

 private:
  std::string root_;
  int next_ = 0;
};

// Entry `index` of `reader` (which reads `parent`) as an archive of its own:
// in place when it is stored, otherwise inflated into the scratch folder.
ArchiveSource EntryAsArchive(TZLBArchive& reader, int index, const ArchiveSource& parent, const std::string& label,
                             CheckScratch& scratch) {
  if (const auto span = reader.StoredEntrySpan(index)) return ArchiveSource{parent.file, *span, label, false};
  const std::string folder = scratch.NextFolder();
  const bool with_path = reader.extract_with_path();
  reader.set_extract_with_path(false);
  reader.ExtractAll(folder, [index](int i) { return i != index; });
  reader.set_extract_with_path(with_path);
  return ArchiveSource{folder + "/" + EntryFileName(reader.GetEntry(index)), {}, label, false};
}

// Names, then every body with its CRC-32. Damage found in a body is damage
// to the archive as a whole, reported as its trailer's would be.
void CheckWhole(TZLBArchive& reader, const std::string& destination) {
  reader.CheckEntries(destination, false);
  try {
    reader.CheckEntries(destination, true);
  } catch (const ArchiveError& error) {
    if (std::string_view(error.what()).rfind("File (", 0) == 0) {
      throw ArchiveError("The archive file appears to be corrupted");
    }
    throw;
  }
}

// What a check takes along: a budget of its own (the unpack's is not
// spent), the scratch folder, and the flag that stops it.
struct CheckContext {
  ExtractBudget trial;
  CheckScratch scratch;
  const std::atomic<bool>* stop = nullptr;

  void Prepare(TZLBArchive& reader) {
    reader.set_budget(&trial);
    reader.set_stop_flag(stop);
  }
};

// Checks a nested archive and, in turn, the archives it brings, as
// UnpackNestedAt would unpack them: trailer, names, bodies, limits.
void CheckNested(const ArchiveSource& archive, int depth, CheckContext& context) {
  context.trial.TakeArchive(archive.label, depth);
  const std::string target = NestedArchiveTarget(archive.label);
  TZLBArchive reader;
  context.Prepare(reader);
  reader.set_extract_with_path(true);
  reader.OpenArchive(archive.file, archive.span, archive.label);
  CheckWhole(reader, target);
  // Those that land at the top of its folder; of two with one name the last
  // wins, as it would on disk.
  std::map<std::string, int> nested;
  for (int index = 0; index < reader.EntryCount(); ++index) {
    const ArchiveEntry& entry = reader.GetEntry(index);
    if (!IsNestedArchiveName(EntryFileName(entry)) || !LandsAtTop(target, entry, true).value_or(false)) continue;
    nested[ResolveExtractTarget(target, entry, true).file] = index;
  }
  for (const auto& [file, index] : nested) {
    CheckNested(EntryAsArchive(reader, index, archive, file, context.scratch), depth + 1, context);
  }
}

// Looks at the whole package before any of it is written into `directory`:
// the outer archive's CRC-32 and names, those of gfx.x (required) and
// snd.x, and Additional.x with every archive nested in it whole. A package
// that fails stops the start with nothing of the project on disk.
void CheckPackage(const ArchiveSource& outer, const std::string& directory, const ExtractBudget& budget,
                  const std::atomic<bool>* stop) {
  CheckContext context{budget, {}, stop};
  TZLBArchive reader;
  context.Prepare(reader);
  reader.OpenArchive(outer.file, outer.span, outer.label);
  reader.CheckEntries(directory, false);
  std::map<std::string, int> inner;  // the last entry of each inner archive's name
  for (int index = 0; index < reader.EntryCount(); ++index) {
    const std::string name = EntryFileName(reader.GetEntry(index));
    if (IsInnerArchiveName(name)) inner[name] = index;
  }
  const auto source = [&](const std::string& name) -> std::optional<ArchiveSource> {
    const std::string file = directory + name;  // `directory` ends in "/"
    if (const auto found = inner.find(name); found != inner.end()) {
      return EntryAsArchive(reader, found->second, outer, file, context.scratch);
    }
    if (IsRegularFile(file)) return ArchiveSource{file, {}, file, false};
    return std::nullopt;
  };
  const auto check_flat = [&](const ArchiveSource& archive, const std::string& destination) {
    TZLBArchive flat;
    context.Prepare(flat);
    flat.OpenArchive(archive.file, archive.span, archive.label);
    flat.CheckEntries(destination, false);
  };
  const auto graphics = source("gfx.x");
  if (!graphics) throw ArchiveError("Archive file not found");
  check_flat(*graphics, directory + "Graphics");
  if (const auto sounds = source("snd.x")) check_flat(*sounds, directory + "Sounds");
  if (const auto additional = source("Additional.x")) CheckNested(*additional, 0, context);
}

// Files that are worth reading for more names: pages and what they load.
bool IsPageLike(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = LowerCase(file.substr(dot + 1));
  return extension == "htm" || extension == "html" || extension == "xhtml" || extension == "css" ||
         extension == "js" || extension == "svg";
}

// Files the project names that are larger than this wait for the second stage.
constexpr std::int64_t kLargestFirstFile = 16 << 20;

// At most this much of a file is read for names: a project file or a page is
// far smaller; a larger one is data, not something the window shows first.
constexpr std::uint64_t kNameScanLimit = 4 << 20;

std::string ReadForNames(const std::string& file) {
  InputFile in;
  if (!in.Open(file) || in.size() > kNameScanLimit) return {};
  std::string text;
  BlockReader reader(in, 0);
  for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) text.append(block);
  return text;
}

}  // namespace

// One archive of a staged unpack.
struct DeferredUnpack::Stage {
  ArchiveSource source;
  std::string destination;
  bool with_path = false;
  bool nested = false;  // unpacked with its nested archives (Additional.x)
  std::set<int> done;   // entries written already, or never to be written
};

struct DeferredUnpack::Plan {
  std::string directory;  // ends in "/"
  ExtractBudget budget;
  std::vector<Stage> stages;
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

namespace {

using Stage = DeferredUnpack::Stage;

// Opens the archive of `stage` for the first stage of an unpack. The whole
// package has been checked (CheckPackage) just before: reading every byte of
// it again for its CRC-32 would only delay the window.
std::unique_ptr<TZLBArchive> OpenFirstLook(const Stage& stage, ExtractBudget& budget,
                                           const std::atomic<bool>* stop) {
  auto reader = std::make_unique<TZLBArchive>();
  reader->set_budget(&budget);
  reader->set_stop_flag(stop);
  reader->set_extract_with_path(stage.with_path);
  reader->set_verify_on_open(false);
  reader->OpenArchive(stage.source.file, stage.source.span, stage.source.label);
  return reader;
}

// Writes the entries of `stage` that `pick` chooses (by file name and
// whether the entry lands at the top) and that are not written yet; returns
// the files written.
std::vector<std::string> ExtractPicked(Stage& stage, TZLBArchive& reader,
                                       const std::function<bool(const std::string&, bool)>& pick,
                                       bool first_always = false) {
  std::vector<std::string> written;
  reader.OnFileWritten = [&](const std::string& file) { written.push_back(file); };
  reader.ExtractAll(stage.destination, [&](int index) {
    if (stage.done.count(index) != 0) return true;
    const ArchiveEntry& entry = reader.GetEntry(index);
    const auto top = LandsAtTop(stage.destination, entry, stage.with_path);
    if (!top || !pick(EntryFileName(entry), *top)) return true;
    // A large file named by the project (a film, a download) is no part of
    // what the window shows: it comes with the rest.
    if (entry.size > kLargestFirstFile && !first_always) return true;
    stage.done.insert(index);
    return false;
  });
  reader.OnFileWritten = nullptr;
  return written;
}

// Entries of `stage` that are still to come, relative to `directory`: files,
// and the folders of nested archives (whose contents are known only once
// they are opened).
void ListRest(const Stage& stage, const TZLBArchive& reader, const std::string& directory,
              std::vector<std::string>& files, std::vector<std::string>& folders, std::uint64_t& bytes) {
  for (int index = 0; index < reader.EntryCount(); ++index) {
    if (stage.done.count(index) != 0) continue;
    const ArchiveEntry& entry = reader.GetEntry(index);
    const auto top = LandsAtTop(stage.destination, entry, stage.with_path);
    if (!top) continue;
    if (entry.size > 0) bytes += static_cast<std::uint64_t>(entry.size);
    const std::string file = ResolveExtractTarget(stage.destination, entry, stage.with_path).file;
    if (file.compare(0, directory.size(), directory) != 0) continue;
    if (stage.nested && *top && IsNestedArchiveName(EntryFileName(entry))) {
      try {
        folders.push_back(NestedArchiveTarget(file).substr(directory.size()));
      } catch (const ArchiveError&) {
        // Refused when it is unpacked.
      }
      continue;
    }
    files.push_back(file.substr(directory.size()));
  }
}

}  // namespace

DeferredUnpack::DeferredUnpack() = default;
DeferredUnpack::~DeferredUnpack() = default;
DeferredUnpack::DeferredUnpack(DeferredUnpack&&) noexcept = default;
DeferredUnpack& DeferredUnpack::operator=(DeferredUnpack&&) noexcept = default;

const std::vector<std::string>& DeferredUnpack::files() const {
  static const std::vector<std::string> none;
  return plan_ ? plan_->files : none;
}

const std::vector<std::string>& DeferredUnpack::folders() const {
  static const std::vector<std::string> none;
  return plan_ ? plan_->folders : none;
}

void DeferredUnpack::Run(const std::atomic<bool>* stop, const std::function<void(const std::string&)>& written) {
  if (!plan_) return;
  // The first stage checked the whole package, nested archives included,
  // before it wrote anything: what lies in it is not read twice for that.
  const std::string verified = plan_->stages.empty() ? std::string() : plan_->stages.front().source.file;
  for (Stage& stage : plan_->stages) {
    const ExtractHooks hooks{stop, written, &stage.done, verified};
    if (stage.nested) {
      UnpackNestedAt(stage.source, 0, plan_->budget, hooks);  // deletes an extracted archive itself
    } else {
      Extract(stage.source, stage.destination, stage.with_path, plan_->budget, {}, hooks);
      Finished(stage.source);
    }
  }
  plan_.reset();
}

std::vector<std::string> FileNamesIn(std::string_view text) {
  std::set<std::string> names;
  const auto add = [&](std::string word) {
    // A name the browser or a page gives may be escaped the way addresses are ("my%20page.htm").
    if (word.find('%') != std::string::npos) {
      std::string plain;
      for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 2 < word.size() && std::isxdigit(static_cast<unsigned char>(word[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(word[i + 2]))) {
          plain += static_cast<char>(std::stoi(word.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          plain += word[i];
        }
      }
      if (plain != word && plain.find('.') != std::string::npos) names.insert(FoldedKey(plain));
    }
    names.insert(FoldedKey(word));
  };
  // Names stand between separators of paths, keys, attributes and lists; a
  // name may hold blanks ("start page.htm"), so the whole stretch counts,
  // and each of its words too.
  const std::string_view separators = "\\/=\"'<>,;|()[]{}?#*\t\r\n";
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view stretch = text.substr(start, end - start);
    start = end + 1;
    while (!stretch.empty() && (stretch.front() == ' ' || stretch.front() == ':')) stretch.remove_prefix(1);
    while (!stretch.empty() && stretch.back() == ' ') stretch.remove_suffix(1);
    if (stretch.find('.') == std::string_view::npos || stretch.find_first_not_of('.') == std::string_view::npos ||
        stretch.size() > 255) {
      continue;
    }
    add(std::string(stretch));
    for (std::size_t from = 0; from < stretch.size();) {
      std::size_t blank = stretch.find(' ', from);
      if (blank == std::string_view::npos) blank = stretch.size();
      const std::string_view word = stretch.substr(from, blank - from);
      if (word.size() != stretch.size() && word.find('.') != std::string_view::npos) add(std::string(word));
      from = blank + 1;
    }
  }
  return {names.begin(), names.end()};
}

DeferredUnpack UnpackPackagedProjectFirst(const std::string& executable, const std::string& directory,
                                          const FirstFileNames& first_names, const ExtractLimits& limits,
                                          const std::atomic<bool>* stop) {
  const auto package = FindPackage(executable);
  if (!package) throw ArchiveError("The executable carries no packaged project (" + executable + ")");
  auto plan = std::make_unique<DeferredUnpack::Plan>();
  plan->directory = directory;
  if (plan->directory.empty() || plan->directory.back() != '/') plan->directory += '/';
  plan->budget = ExtractBudget(limits);
  const std::string& target = plan->directory;
  ExtractBudget& budget = plan->budget;

  // The outer archive: the inner archives stored in it are read where they
  // lie; the project file and the icon come first, and so do the inner
  // archives that are compressed (they have to be on disk to be read).
  Stage outer{ArchiveSource{executable, {package->offset, package->length}, executable, false}, target};
  CheckPackage(outer.source, target, budget, stop);
  const std::unique_ptr<TZLBArchive> outer_reader = OpenFirstLook(outer, budget, stop);
  const std::map<std::string, ArchiveSource> in_place =
      FindInPlace(*outer_reader, outer.source, target, false,
                  [](const std::string& name, bool) { return IsInnerArchiveName(name); }, outer.done);
  std::string project_file;
  for (const std::string& file : ExtractPicked(outer, *outer_reader, [](const std::string& name, bool) {
         return FoldedKey(name) == "config.kib" || name == kIconEntry || IsInnerArchiveName(name);
       }, true)) {
    if (FoldedKey(BaseName(file)) == "config.kib") project_file = file;
  }

  const auto inner = [&](const std::string& name) -> std::optional<ArchiveSource> {
    const auto found = in_place.find(name);
    if (found != in_place.end()) return found->second;
    if (Exists(target + name)) return ExtractedArchive(target + name);
    return std::nullopt;
  };
  // The graphics are required: without gfx.x the reader reports the missing
  // archive now, before the window, as the whole unpack does; so does the
  // reader of an archive whose directory is damaged.
  std::vector<Stage> stages;
  stages.push_back(std::move(outer));
  stages.push_back(Stage{inner("gfx.x").value_or(ExtractedArchive(target + "gfx.x")), target + "Graphics"});
  if (const auto sounds = inner("snd.x")) stages.push_back(Stage{*sounds, target + "Sounds"});
  if (const auto additional = inner("Additional.x")) {
    stages.push_back(Stage{*additional, NestedArchiveTarget(additional->label), true, true});
  }
  std::vector<TZLBArchive*> readers{outer_reader.get()};
  std::vector<std::unique_ptr<TZLBArchive>> inner_readers;
  for (std::size_t i = 1; i < stages.size(); ++i) {
    inner_readers.push_back(OpenFirstLook(stages[i], budget, stop));
    readers.push_back(inner_readers.back().get());
  }

  // Then what the project file names (pictures, sounds, start pages), and
  // what the pages among those name in turn (their pictures, style sheets
  // and scripts): one round, which is what the first page needs.
  std::set<std::string> wanted;
  std::vector<std::string> names;
  if (!project_file.empty()) {
    names = first_names ? first_names(project_file) : FileNamesIn(ReadForNames(project_file));
  }
  for (int round = 0; round < 2 && !names.empty(); ++round) {
    std::set<std::string> fresh;
    for (const std::string& name : names) {
      if (wanted.insert(FoldedKey(BaseName(name))).second) fresh.insert(FoldedKey(BaseName(name)));
    }
    names.clear();
    if (fresh.empty()) break;
    for (std::size_t i = 0; i < stages.size(); ++i) {
      const bool nested = stages[i].nested;
      for (const std::string& file : ExtractPicked(stages[i], *readers[i], [&](const std::string& name, bool top) {
             if (nested && top && IsNestedArchiveName(name)) return false;
             return fresh.count(FoldedKey(BaseName(name))) != 0;
           })) {
        if (!IsPageLike(file)) continue;
        const std::vector<std::string> more = FileNamesIn(ReadForNames(file));
        names.insert(names.end(), more.begin(), more.end());
      }
    }
  }

  std::uint64_t rest_bytes = 0;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    ListRest(stages[i], *readers[i], target, plan->files, plan->folders, rest_bytes);
  }
  {
    // Whether the rest fits is told now, while the start can still stop with
    // the message, rather than once the window is up. (The contents of nested
    // archives count as the size of the archive: only their unpack tells.)
    ExtractBudget trial = budget;
    trial.TakeEntries(plan->files.size(), executable);
    trial.TakeBytes(rest_bytes, target, executable);
  }
  plan->stages = std::move(stages);
  DeferredUnpack rest;
  rest.plan_ = std::move(plan);
  return rest;
}

bool HasPackagedProject(const std::string& executable) {
  const auto package = FindPackage(executable);
  return package.has_value() && package->length > 0;
}

std::string GetTempDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string directory = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  if (directory.back() != '/') directory += '/';
  return directory;
}

void SavePackagedProject(const std::string& executable, const std::string& target) {
  const auto package = FindPackage(executable);
  if (!package) throw ArchiveError("The executable carries no packaged project (" + executable + ")");
  InputFile in;
  if (!in.Open(executable)) throw ArchiveError("Unable to open file (" + executable + ")");
  OutputFile out;
  if (!out.Open(target)) throw ArchiveError("Unable to create " + target + ": " + std::strerror(errno));
  BlockReader reader(in, package->offset);
  for (std::uint64_t done = 0; done < package->length;) {
    std::string_view block = reader.Next();
    if (block.empty()) throw ArchiveError("Unable to read the packaged project of " + executable);
    block = block.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), package->length - done)));
    if (!out.Write(block)) throw ArchiveError("Unable to write " + target);
    done += block.size();
  }
  if (!out.Close()) throw ArchiveError("Unable to write " + target);
}

void UnpackProject(const std::string& archive, const ExtractLimits& limits) {
  ExtractBudget budget(limits);
  UnpackProjectFrom(ArchiveSource{archive, {}, archive, false}, DirectoryOf(archive), budget);
}

void UnpackPackagedProject(const std::string& executable, const std::string& directory,
                           const ExtractLimits& limits) {
  const auto package = FindPackage(executable);
  if (!package) throw ArchiveError("The executable carries no packaged project (" + executable + ")");
  ExtractBudget budget(limits);
  std::string target = directory;
  if (target.empty() || target.back() != '/') target += '/';
  UnpackProjectFrom(ArchiveSource{executable, {package->offset, package->length}, executable, false}, target,
                    budget);
}

void UnpackNested(const std::string& archive, const ExtractLimits& limits) {
  ExtractBudget budget(limits);
  {
    CheckContext context{budget, {}, nullptr};
    CheckNested(ExtractedArchive(archive), 0, context);
  }
  UnpackNestedAt(ExtractedArchive(archive), 0, budget);
}

void DeleteDirectoryTree(const std::string& directory) {
  struct stat info {};
  if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  // Entries of a directory without write permission can't be removed.
  if ((info.st_mode & S_IRWXU) != S_IRWXU) ::chmod(directory.c_str(), info.st_mode | S_IRWXU);
  std::string current;
  try {
    DIR* handle = ::opendir(directory.c_str());
    if (handle == nullptr) throw ArchiveError(std::strerror(errno));
    std::vector<std::pair<std::string, bool>> items;
    while (const dirent* item = ::readdir(handle)) {
      const std::string name = item->d_name;
      if (name == "." || name == "..") continue;
      struct stat item_info {};
      const bool is_directory =
          ::lstat((directory + "/" + name).c_str(), &item_info) == 0 && S_ISDIR(item_info.st_mode);
      items.emplace_back(name, is_directory);
    }
    ::closedir(handle);
    for (const auto& [name, is_directory] : items) {
      current = name;
      if (is_directory) {
        DeleteDirectoryTree(directory + "/" + name);
      } else {
        ::unlink((directory + "/" + name).c_str());  // a failure shows when the directory won't go
      }
    }
    if (::rmdir(directory.c_str()) != 0) throw ArchiveError(std::strerror(errno));
  } catch (const Error&) {
    throw ArchiveError("Aborted deleting Directory: " + directory + "file: " + current);
  }
}

}  // namespace kib
