#include "archive/project_location.h"

#include <chrono>
#include <filesystem>
#include <utility>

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

namespace {

// The project beside the executable.
ProjectLocation Beside(const std::string& program) {
  ProjectLocation location;
  std::error_code error;
  auto absolute = std::filesystem::absolute(program, error);
  if (error) absolute = program;
  std::string directory = absolute.parent_path().string();
  if (directory.empty() || directory.back() != '/') directory += '/';
  location.data_dir = directory;
  return location;
}

}  // namespace

ProjectLocating::ProjectLocating(const std::string& executable, const FirstFileNames& first_names) {
  const std::string program = executable.empty() ? CurrentExecutable() : executable;
  if (!HasPackagedProject(program)) {
    location_ = Beside(program);
    return;
  }
  location_.cleanup = UnpackDirectoryGuard::CreateUnpackDirectory(Abandoned::Leave);
  location_.unpack_dir = location_.cleanup->directory();
  location_.data_dir = location_.unpack_dir + "/";
  first_stage_done_ = first_stage_.get_future();
  RegisterUnpackWriter(&writer_);
  writer_registered_ = true;
  try {
    thread_ = StartThreadWithoutSignals([this, program, first_names] {
      try {
        // The package is read where it lies in the executable: the disk
        // holds the project once, unpacked, and no copy of the package.
        rest_ = UnpackPackagedProjectFirst(program, location_.unpack_dir, first_names, {}, &writer_.stop);
      } catch (...) {
        error_ = std::current_exception();
      }
      writer_.stopped.store(true);
      const std::string base = location_.unpack_dir.substr(0, location_.unpack_dir.rfind('/') + 1);
      const bool stopped = writer_.stop.load();
      first_stage_.set_value();
      if (!stopped) RemoveAbandonedUnpackDirectories(base);
    });
  } catch (...) {
    RegisterUnpackWriter(nullptr);
    throw;
  }
}

ProjectLocating::~ProjectLocating() {
  if (thread_.joinable()) {
    // An unpack given up stops; the removal of what others left, once
    // begun, ends on its own.
    if (first_stage_done_.valid() &&
        first_stage_done_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      writer_.stop.store(true);
    }
    thread_.join();
  }
  if (writer_registered_) RegisterUnpackWriter(nullptr);
  // `location_` goes now, and its guard removes what was unpacked.
}

void ProjectLocating::AwaitFirstStage() {
  if (first_stage_done_.valid()) first_stage_done_.wait();
  if (std::exchange(writer_registered_, false)) RegisterUnpackWriter(nullptr);
  if (error_) {
    // The partly filled directory goes with the location, before the error goes on.
    const ProjectLocation failed = std::move(location_);
    std::rethrow_exception(std::exchange(error_, nullptr));
  }
}

ProjectLocation ProjectLocating::Wait() {
  AwaitFirstStage();
  if (location_.packaged()) {
    location_.background = std::make_unique<BackgroundUnpack>(std::move(rest_), location_.unpack_dir);
    PendingFiles::SetCurrent(&location_.background->pending());
  }
  return std::move(location_);
}

ProjectLocation LocateProject(const std::string& executable, UnpackOrder order, const FirstFileNames& first_names) {
  if (order == UnpackOrder::WindowFirst) return ProjectLocating(executable, first_names).Wait();
  const std::string program = executable.empty() ? CurrentExecutable() : executable;
  if (!HasPackagedProject(program)) return Beside(program);
  ProjectLocation location;
  location.cleanup = UnpackDirectoryGuard::CreateUnpackDirectory();
  location.unpack_dir = location.cleanup->directory();
  // A failure below leaves `location` and its guard, which removes the directory.
  // The package is read where it lies in the executable: the disk holds the
  // project once, unpacked, and no copy of the package.
  UnpackPackagedProject(program, location.unpack_dir);
  location.data_dir = location.unpack_dir + "/";
  return location;
}

}  // namespace kib
