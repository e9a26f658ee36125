#pragma once
// A start that cannot work says so where the person looks: on stderr, and
// in a desktop dialog when there is a display. The dialog comes from what
// the system has (zenity, kdialog, xmessage), because the window toolkit
// itself may be what is missing. Used by the executable and the window
// module alike.

#include <string>

namespace kib {

// Writes "kibrowser: <message>" to stderr, as every message of the engine
// begins, and shows `message` in a dialog titled `program` (the browser's
// own name), waiting until the person closes it. Nothing is shown
// without a display or without a dialog program.
void ReportStartFailure(const std::string& program, const std::string& message);

// The message for a window module that the dynamic loader refused:
// `loader_error` is the loader's text ("libX.so.6: cannot open shared object
// file: ..."), from which the missing library is named, with the Debian
// packages that bring the windowed browser.
std::string MissingLibrariesMessage(const std::string& loader_error);

}  // namespace kib
