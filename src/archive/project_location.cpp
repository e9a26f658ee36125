#include "archive/project_location.h"

#include <filesystem>

#include "archive/archive_error.h"
#include "archive/packaged_project.h"
#include "base/project_path.h"

namespace kib {

void ProjectLocation::Finish() {
  if (background) {
    background->Stop();
    background.reset();
  }
  if (cleanup) cleanup->Finish();
  cleanup.reset();
  unpack_dir.clear();
}

std::string CurrentExecutable() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw ArchiveError("Unable to find the running executable: " + error.message());
  return path.string();
}

bool HasOwnProject(const std::string& executable) {
  const std::string program = executable.empty() ? CurrentExecutable() : executable;
  if (HasPackagedProject(program)) return true;
  std::error_code error;
  auto absolute = std::filesystem::absolute(program, error);
  if (error) absolute = program;
  auto config = ResolveProjectPath(absolute.parent_path().string(), "Config.KIB");
  return config && std::filesystem::is_regular_file(*config, error);
}

ProjectLocation LocateProject(const std::string& executable, UnpackOrder order, const FirstFileNames& first_names) {
  const std::string program = executable.empty() ? CurrentExecutable() : executable;
  ProjectLocation location;
  if (!HasPackagedProject(program)) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(program, error);
    if (error) absolute = program;
    std::string directory = absolute.parent_path().string();
    if (directory.empty() || directory.back() != '/') directory += '/';
    location.data_dir = directory;
    return location;
  }
  location.cleanup = UnpackDirectoryGuard::CreateUnpackDirectory();
  location.unpack_dir = location.cleanup->directory();
  // A failure below leaves `location` and its guard, which removes the directory.
  // The package is read where it lies in the executable: the disk holds the
  // project once, unpacked, and no copy of the package.
  if (order == UnpackOrder::Whole) {
    UnpackPackagedProject(program, location.unpack_dir);
  } else {
    DeferredUnpack rest = UnpackPackagedProjectFirst(program, location.unpack_dir, first_names);
    location.background = std::make_unique<BackgroundUnpack>(std::move(rest), location.unpack_dir);
    PendingFiles::SetCurrent(&location.background->pending());
  }
  location.data_dir = location.unpack_dir + "/";
  return location;
}

}  // namespace kib
