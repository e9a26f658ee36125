#include "qt/qt_font_warmup.h"

#include <dlfcn.h>

#include <QFontDatabase>
#include <QStringList>

#include <future>
#include <thread>

namespace kib::qt {

namespace {

// Ready once the configuration read has finished (or was never started).
std::shared_future<void>& ConfigurationRead() {
  static std::shared_future<void> read;
  return read;
}

}  // namespace

void StartReadingFontConfiguration() {
  // Once: the start of a windowed run asks as early as it can, the platform
  // again (for programs that make one without that start).
  static bool started = false;
  if (started) return;
  started = true;
  // The library the toolkit already loaded, if it did; asked by name so that
  // building needs none of its headers. Its initialisation is safe to run
  // beside the toolkit's own use, but not cheap to run twice at once: two
  // threads that start it together each read the whole configuration, and
  // the one that finishes second throws its work away.
  void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  auto* init = reinterpret_cast<int (*)()>(dlsym(library, "FcInit"));
  if (!init) return;
  std::promise<void> done;
  ConfigurationRead() = done.get_future().share();
  std::thread([init, done = std::move(done)]() mutable {
    init();
    done.set_value();
  }).detach();
}

std::thread StartFillingFontDatabase() {
  // The toolkit's list starts with the same initialisation: it waits for the
  // read under way instead of starting a second one beside it.
  return std::thread([read = ConfigurationRead()] {
    if (read.valid()) read.wait();
    QFontDatabase::families();
  });
}

}  // namespace kib::qt
