#include "qt/qt_font_warmup.h"

#include <dlfcn.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <cstddef>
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

std::thread StartFillingFontDatabase(FontFamilySource families) {
  // The toolkit's list starts with the same initialisation: it waits for the
  // read under way instead of starting a second one beside it.
  return std::thread([read = ConfigurationRead(), families = std::move(families)] {
    if (read.valid()) read.wait();
    QFontDatabase::families();
    // A font's first use looks up the fonts that stand in for characters it
    // lacks: the system sorts every font it has for that, and the toolkit
    // keeps the answer for all threads. Measuring a text asks for it here.
    // A project that names more families than a window shows at once waits
    // for the rest as before.
    constexpr std::size_t kMostFamilies = 8;
    QFontMetrics(QFont()).height();
    std::vector<std::string> names;
    try {
      if (families) names = families();
    } catch (...) {
      // A project that does not read says so when it loads.
    }
    if (names.size() > kMostFamilies) names.resize(kMostFamilies);
    for (const std::string& name : names) QFontMetrics(QFont(QString::fromStdString(name))).height();
  });
}

}  // namespace kib::qt
