#pragma once
// Work that waits for a window's first frame: what the start does not need
// on the screen (the web engine, the audio stack) is loaded once the skin is
// there, so that it neither competes with the skin for the processor nor
// holds the dynamic loader while the skin's own libraries load.

#include <functional>

class QWidget;

namespace kib::qt {

// Runs `then` once, on the main thread, after `window`'s first paint has
// been handed to the window system; at once without a window, as soon as
// the event loop runs when the window is not shown by then, and after a
// second at the latest.
void AfterFirstPaint(QWidget* window, std::function<void()> then);

}  // namespace kib::qt
