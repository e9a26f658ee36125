#pragma once
// Where the project of this run lives: unpacked from the executable's own
// package into a fresh temporary directory, or beside the executable.

#include <exception>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "archive/background_unpack.h"
#include "archive/packaged_project.h"
#include "archive/unpack_cleanup.h"

namespace kib {

struct ProjectLocation {
  std::string data_dir;    // ends in "/"
  std::string unpack_dir;  // empty when the project is not packaged
  // Present while an unpack directory exists: deletes it when the process
  // ends in any way (destructor, exit(), SIGINT, SIGTERM, SIGHUP, SIGQUIT,
  // SIGABRT; after SIGKILL the next start removes it).
  std::unique_ptr<UnpackDirectoryGuard> cleanup;
  // Present while the second stage of an unpack runs (UnpackOrder::WindowFirst);
  // goes before `cleanup`, so that nothing writes while the tree is removed.
  std::unique_ptr<BackgroundUnpack> background;

  bool packaged() const { return !unpack_dir.empty(); }
  // The files still being unpacked, or none.
  PendingFiles* pending() const { return background ? &background->pending() : nullptr; }
  // The final clean-up: stops the second stage, deletes the unpack directory
  // now (throws when something stays behind) and forgets it.
  void Finish();
};

enum class UnpackOrder {
  // Everything before the project is used (the project check).
  Whole,
  // What the window needs first, the rest on another thread (see
  // UnpackPackagedProjectFirst and BackgroundUnpack); the files still to
  // come are the process's PendingFiles until Finish.
  WindowFirst,
};

// The running program's executable (/proc/self/exe).
std::string CurrentExecutable();

// True when the executable brings a project of its own: a package attached
// to it, or a Config.KIB (any letter case) beside it. Such a browser takes
// its first argument as an address; a bare engine takes a project directory.
bool HasOwnProject(const std::string& executable = {});

// LocateProject(executable, UnpackOrder::WindowFirst, first_names) begun
// here and carried on while the caller goes on, for a start that loads its
// libraries meanwhile. What reads the environment, claims the unpack
// directory and installs its signal handlers runs at once, on the calling
// thread (the environment must be settled by then: the other thread must
// not read it while it changes); the first stage of the unpack then runs on
// a thread that signals never interrupt, and a signal stops it as it stops
// the second stage. That thread then removes what ended instances left
// behind, which the claim of the directory leaves alone so as not to wait
// for it.
class ProjectLocating {
 public:
  explicit ProjectLocating(const std::string& executable = {}, const FirstFileNames& first_names = {});
  // Without Wait: stops the unpack, waits for it and removes the directory.
  ~ProjectLocating();
  ProjectLocating(const ProjectLocating&) = delete;
  ProjectLocating& operator=(const ProjectLocating&) = delete;

  // Where the package is being unpacked; empty when the project is not packaged.
  const std::string& unpack_dir() const { return location_.unpack_dir; }
  // Waits for the first stage; throws what LocateProject throws, the partly
  // filled directory removed.
  void AwaitFirstStage();
  // The location, as LocateProject gives it, with the second stage started
  // (on a thread that reads no environment either). Once.
  ProjectLocation Wait();

 private:
  ProjectLocation location_;
  UnpackWriter writer_;
  bool writer_registered_ = false;
  DeferredUnpack rest_;
  std::exception_ptr error_;
  std::promise<void> first_stage_;
  std::future<void> first_stage_done_;
  std::thread thread_;
};

// Unpacks the executable's package (the data directory is then the unpack
// directory) or, without one, takes the executable's directory. An empty
// name means the running executable. When unpacking fails the partly filled
// directory is removed before the error goes on.
ProjectLocation LocateProject(const std::string& executable = {}, UnpackOrder order = UnpackOrder::Whole,
                              const FirstFileNames& first_names = {});

}  // namespace kib
