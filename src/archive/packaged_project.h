#pragma once
// The packaged project: a project archive carried by the executable itself
// (see package_footer.h), unpacked at start into a fresh directory under the
// temporary directory (see unpack_directory.h) and deleted again when the
// process ends.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/extract_budget.h"

namespace kib {

// An entry of the outer archive that a published browser's author packs in
// (kibpack --devtools) to let --devtools open developer tools in it.
inline constexpr const char* kDevToolsEntry = "kibrowser-devtools";

// True when the executable carries the packaged project. A file that can't
// be read or has no package is not an error: the answer is false.
bool HasPackagedProject(const std::string& executable);

// $TMPDIR (or /tmp when it is unset or empty), ending in "/".
std::string GetTempDirectory();

// Writes the executable's package bytes to `target` (created or emptied).
// Throws ArchiveError when the executable has no package or on I/O errors.
void SavePackagedProject(const std::string& executable, const std::string& target);

// Extracts the outer archive `archive` into its own directory D, then
// D/gfx.x into D/Graphics (required), D/snd.x into D/Sounds and
// D/Additional.x (with stored paths, nested archives in turn) into
// D/Additional; `archive` itself stays. Inner archives stored in the outer
// one (as the packer writes them) are read where they lie and never written;
// those that are extracted are deleted once unpacked. One budget with
// `limits` spans all of it (see extract_budget.h).
// Nothing is written before the whole package has been looked at: every
// archive's CRC-32 and names, and Additional.x with every archive nested in
// it down to each file's own CRC-32. Damage there throws "The archive file
// appears to be corrupted"; a name that would leave its folder, "Unable to
// create destination path: ..." naming it.
void UnpackProject(const std::string& archive, const ExtractLimits& limits = {});

// The same for the package the executable carries, read in place inside the
// executable: `directory` receives the project and no copy of the package.
// Throws ArchiveError when the executable has no package.
void UnpackPackagedProject(const std::string& executable, const std::string& directory,
                           const ExtractLimits& limits = {});

// What an unpack in two stages (UnpackPackagedProjectFirst) left for later:
// the files it will still write into the unpack directory, and the work that
// writes them, which may run on another thread.
class DeferredUnpack {
 public:
  DeferredUnpack();
  ~DeferredUnpack();
  DeferredUnpack(DeferredUnpack&&) noexcept;
  DeferredUnpack& operator=(DeferredUnpack&&) noexcept;

  // Relative to the unpack directory: the files still to come, and the
  // folders of nested archives, whose contents are known once they are read.
  const std::vector<std::string>& files() const;
  const std::vector<std::string>& folders() const;

  // Writes the rest; `written` hears of each file when it is complete. Once
  // `stop` is raised it ends soon with ArchiveError "Unpacking stopped".
  // Errors as UnpackPackagedProject's. Does nothing the second time.
  void Run(const std::atomic<bool>* stop, const std::function<void(const std::string&)>& written);

  struct Stage;
  struct Plan;

 private:
  friend DeferredUnpack UnpackPackagedProjectFirst(const std::string&, const std::string&,
                                                   const std::function<std::vector<std::string>(const std::string&)>&,
                                                   const ExtractLimits&, const std::atomic<bool>*);
  std::unique_ptr<Plan> plan_;
};

// Gives the names of the files a project's window needs first, from its
// unpacked project file (path given).
using FirstFileNames = std::function<std::vector<std::string>(const std::string& project_file)>;

// The first stage of unpacking the package the executable carries into
// `directory`: the project file and the window icon, then every file whose
// name `first_names` gives (matched by file name, ignoring case; without
// it, the words of the project file that look like file names), then the
// files that the pages, style sheets and scripts among those name in turn.
// The whole package is checked first, as UnpackProject checks it, so that a
// missing gfx.x or a damaged archive stops the start with nothing written. Once `stop` is
// raised it ends soon with ArchiveError "Unpacking stopped". Returns the rest.
DeferredUnpack UnpackPackagedProjectFirst(const std::string& executable, const std::string& directory,
                                          const FirstFileNames& first_names = {},
                                          const ExtractLimits& limits = {},
                                          const std::atomic<bool>* stop = nullptr);

// The words of `text` that may name files, folded for case, without
// duplicates: the stretches between separators of paths, keys, attributes
// and lists that hold a dot ("skin.bmp" in "Bitmap=Graphics\skin.bmp").
std::vector<std::string> FileNamesIn(std::string_view text);

// Extracts `archive` with stored paths into a directory named after it (its
// name without the extension, beside it), then every "*.x" file at the top
// of that directory the same way (stored ones read in place, without being
// written), and deletes `archive`. It and the archives nested in it are
// checked whole first, as Additional.x is by UnpackProject; a name that
// leaves no folder of its own (".x", "...x") is refused before anything is
// written.
void UnpackNested(const std::string& archive, const ExtractLimits& limits = {});

// Deletes a directory with everything below it without following symbolic
// links; nothing when it does not exist. Files that can't be deleted are left;
// the directory that still holds them then fails to go, which throws
// ArchiveError "Aborted deleting Directory: <dir>file: <entry name>".
void DeleteDirectoryTree(const std::string& directory);

}  // namespace kib
