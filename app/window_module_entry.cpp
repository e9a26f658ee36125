// The entry of the windowed module (see window_module.h). Nothing may leave
// the module as an exception: the executable only expects an exit code.

#include <exception>
#include <iostream>
#include <type_traits>

#include "window_module.h"

extern "C" __attribute__((visibility("default"))) int kib_run_windowed(
    int* argc, char** argv, const kib::WindowedRunOptions* options) {
  try {
    return kib::RunWindowed(*argc, argv, *options);
  } catch (const std::exception& error) {
    std::cerr << "kibrowser: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "kibrowser: the browser stopped on an unknown error\n";
  }
  return 1;
}

static_assert(std::is_same_v<decltype(&kib_run_windowed), kib::RunWindowedEntry>,
              "the executable calls the entry through RunWindowedEntry");
