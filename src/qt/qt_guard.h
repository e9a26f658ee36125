#pragma once
// Errors must not unwind through Qt's event loop. Every callback into the core
// runs inside Guarded: an escaping error ends that handler and is reported
// (the windowed browser shows it in a message box and on stderr), and the
// program goes on.

#include <functional>
#include <string>

namespace kib::qt {

using ErrorReporter = std::function<void(const std::string& message)>;

// Replaces the reporter; the default writes the message to stderr.
void SetErrorReporter(ErrorReporter reporter);
const ErrorReporter& CurrentErrorReporter();
void ReportError(const std::string& message);

// Diagnostics that only --verbose shows (swallowed script errors, engine flags).
void SetVerbose(bool verbose);
bool Verbose();
void VerboseLog(const std::string& message);

void RunGuarded(const std::function<void()>& handler);

// Calls a std::function member of the core's when it is set.
template <class Fn, class... Args>
void Raise(const Fn& fn, Args&&... args) {
  if (!fn) return;
  RunGuarded([&] { fn(std::forward<Args>(args)...); });
}

}  // namespace kib::qt
