#include "archive/background_unpack.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <utility>

namespace kib {

BackgroundUnpack::BackgroundUnpack(DeferredUnpack rest, const std::string& directory)
    : pending_(std::make_unique<PendingFiles>(directory)) {
  for (const std::string& file : rest.files()) pending_->Expect(file);
  for (const std::string& folder : rest.folders()) pending_->ExpectFolder(folder);
  RegisterUnpackWriter(&writer_);
  thread_ = StartThreadWithoutSignals([this, work = std::make_shared<DeferredUnpack>(std::move(rest))] {
    // The window and the web engine start meanwhile and come first: on a
    // machine with few cores the unpack takes what they leave. (On Linux a
    // thread has a nice value of its own.)
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
    // Nor does it begin before the start has settled (see PendingFiles::Open),
    // a file is wanted, or kStartSettlesMs went by; a stop is heard meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartSettlesMs);
    while (!writer_.stop.load() && std::chrono::steady_clock::now() < until &&
           !pending_->AwaitOpen(std::chrono::milliseconds(20))) {
    }
    std::string error;
    try {
      work->Run(&writer_.stop, [this](const std::string& file) { pending_->Written(file); });
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    // A stop asked for is no failure of the package.
    pending_->Finish(writer_.stop.load() && !error.empty() ? "Unpacking stopped" : error);
    writer_.stopped.store(true);
  });
}

BackgroundUnpack::~BackgroundUnpack() {
  Stop();
  if (PendingFiles::Current() == pending_.get()) PendingFiles::SetCurrent(nullptr);
}

void BackgroundUnpack::Stop() {
  writer_.stop.store(true);
  if (thread_.joinable()) thread_.join();
  RegisterUnpackWriter(nullptr);
}

}  // namespace kib
