/*
 * Holds the process-wide error reporter and verbose flag; RunGuarded turns any exception from a
 * handler into one ReportError call.
 */
#include "qt/qt_guard.h"

#include <atomic>
#include <exception>
#include <iostream>

namespace kib::qt {

namespace {

// A function-local static, built on first use.
ErrorReporter& Reporter() {
  static ErrorReporter reporter;
  return reporter;
}

// Atomic, so any thread may set or read it.
std::atomic<bool> verbose{false};

}  // namespace

void SetErrorReporter(ErrorReporter reporter) { Reporter() = std::move(reporter); }
const ErrorReporter& CurrentErrorReporter() { return Reporter(); }

void ReportError(const std::string& message) {
  if (Reporter()) {
    Reporter()(message);
  } else {
    // Without a reporter, messages go to stderr with the program's prefix.
    std::cerr << "kibrowser: " << message << "\n";
  }
}

void SetVerbose(bool on) { verbose = on; }
bool Verbose() { return verbose; }

void VerboseLog(const std::string& message) {
  if (verbose) std::cerr << "kibrowser: " << message << "\n";
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("unknown error");
  }
}

}  // namespace kib::qt
