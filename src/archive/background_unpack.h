#pragma once
// The second stage of a packed start: the files the window does not need
// first are written on a thread of their own once the first page is there
// (or sooner, when one of them is wanted).
// Every file still to come is listed in a PendingFiles beforehand, so that
// whoever asks for one (a page, a sound, a program) waits for it instead of
// finding it missing. Stopping (at exit, or before the unpack directory is
// removed on a signal) ends the thread between two pieces of a file.

#include <memory>
#include <string>
#include <thread>

#include "archive/packaged_project.h"
#include "archive/unpack_cleanup.h"
#include "base/pending_files.h"

namespace kib {

class BackgroundUnpack {
 public:
  // The longest the writing waits for the start to settle.
  static constexpr int kStartSettlesMs = 1500;

  // `directory`: the unpack directory `rest` writes into.
  BackgroundUnpack(DeferredUnpack rest, const std::string& directory);
  // Stops the thread and waits for it.
  ~BackgroundUnpack();
  BackgroundUnpack(const BackgroundUnpack&) = delete;
  BackgroundUnpack& operator=(const BackgroundUnpack&) = delete;

  PendingFiles& pending() { return *pending_; }
  // Asks the thread to stop and waits until it has; harmless when it has
  // ended already. Nothing is written afterwards.
  void Stop();

 private:
  std::unique_ptr<PendingFiles> pending_;
  UnpackWriter writer_;
  std::thread thread_;
};

}  // namespace kib
