#pragma once
// The desktop's font configuration, read on a thread of its own while the
// application starts: the first label of a skin needs it, and reading it
// (a few dozen configuration files and font caches) would otherwise hold
// up the first frame.

namespace kib::qt {

// Starts the read; returns at once. Does nothing where the toolkit does not
// use the system's font configuration library.
void StartReadingFontConfiguration();

}  // namespace kib::qt
