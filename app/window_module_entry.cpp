// The entry of the windowed module (see window_module.h). Nothing may leave
// the module as an exception: the executable only expects an exit code.

#include <exception>
#include <iostream>
#include <string>
#include <type_traits>

#include "window_module.h"

// Exported unmangled and visible, so the loader's dlsym finds it by name; a thrown exception
// becomes a stderr line and exit code 1.
extern "C" __attribute__((visibility("default"))) int kib_run_windowed(
    int* argc, char** argv, const kib::WindowedRunOptions* options) {
  try {
    // RunWindowed takes the count by reference, so any change it makes reaches the caller's argc.
    return kib::RunWindowed(*argc, argv, *options);
  } catch (const std::exception& error) {
    std::cerr << "kibrowser: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "kibrowser: the browser stopped on an unknown error\n";
  }
  return 1;
}

// Any exception becomes false with its text in `*error`; both pointers must be non-null.
extern "C" __attribute__((visibility("default"))) bool kib_prepare_windowed(
    const kib::WindowedRunOptions* options, std::string* error) {
  try {
    return kib::PrepareWindowed(*options, *error);
  } catch (const std::exception& failure) {
    *error = failure.what();
  } catch (...) {
    *error = "the browser stopped on an unknown error";
  }
  return false;
}

// The loader casts dlsym's result to these entry types, so a changed signature fails the build
// here rather than at the call.
static_assert(std::is_same_v<decltype(&kib_run_windowed), kib::RunWindowedEntry>,
              "the executable calls the entry through RunWindowedEntry");
static_assert(std::is_same_v<decltype(&kib_prepare_windowed), kib::PrepareWindowedEntry>,
              "the executable calls the entry through PrepareWindowedEntry");
