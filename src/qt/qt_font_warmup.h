#pragma once
// The desktop's font configuration, read on a thread of its own while the
// application starts: the first label of a skin needs it, and reading it
// (a few dozen configuration files and font caches) would otherwise hold
// up the first frame.

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kib::qt {

// Starts the read; returns at once. Does nothing where the toolkit does not
// use the system's font configuration library, or when it was started
// before. The thread reads the environment: call it once the program has
// made its last change to it.
void StartReadingFontConfiguration();

// Once the application object exists: fills the toolkit's list of the
// system's fonts on a thread while the project loads (the first label or
// edit box would fill it on the main thread, before the first frame). The
// list is shared by all threads and guarded by the toolkit. Then it matches
// the default font and each family `families` gives (on that thread) the way
// the first text drawn in them will: the fallback fonts found are shared as
// well. Join the thread before the application object goes.
using FontFamilySource = std::function<std::vector<std::string>()>;
std::thread StartFillingFontDatabase(FontFamilySource families = nullptr);

}  // namespace kib::qt
