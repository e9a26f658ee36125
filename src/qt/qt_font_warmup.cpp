#include "qt/qt_font_warmup.h"

#include <dlfcn.h>

#include <QFontDatabase>
#include <QStringList>

#include <thread>

namespace kib::qt {

void StartReadingFontConfiguration() {
  // Once: the start of a windowed run asks as early as it can, the platform
  // again (for programs that make one without that start).
  static bool started = false;
  if (started) return;
  started = true;
  // The library the toolkit already loaded, if it did; asked by name so that
  // building needs none of its headers. Its initialisation is safe to run
  // beside the toolkit's own use: whichever finishes second takes the
  // other's result.
  void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  auto* init = reinterpret_cast<int (*)()>(dlsym(library, "FcInit"));
  if (!init) return;
  std::thread([init] { init(); }).detach();
}

std::thread StartFillingFontDatabase() {
  return std::thread([] { QFontDatabase::families(); });
}

}  // namespace kib::qt
