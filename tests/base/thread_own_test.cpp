#include "base/thread_own.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "base/folded_index.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

// A thread's first name look-up must not wait for a library that another
// thread is loading: a browser's window builds while its audio stack loads.
// (A thread_local with a destructor registers it under the loader's lock.)
TEST(ThreadOwn, AThreadsFirstLookUpDoesNotWaitForALibraryBeingLoaded) {
  const testing::TempDir dir;
  const std::string gate = dir.dir() + "gate";
  ::setenv("KIB_TEST_LOAD_GATE", gate.c_str(), 1);
  std::thread loader([] {
    if (void* library = ::dlopen(KIB_SLOW_LOADING_LIBRARY, RTLD_NOW | RTLD_LOCAL)) ::dlclose(library);
  });
  // Long enough for the loader to be in the library's constructor.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::atomic<bool> found{false};
  std::thread looker([&found] {
    FoldedIndex<int> index;
    index.Insert("Main Web", 1);
    found = index.Find("MAIN WEB") == 1 && ThreadOwn<std::string, struct Other>().empty();
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!found && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const bool found_while_loading = found;
  std::ofstream(gate) << "open";
  looker.join();
  loader.join();
  ::unsetenv("KIB_TEST_LOAD_GATE");
  EXPECT_TRUE(found_while_loading) << "the look-up waited for the library to load";
}

}  // namespace
}  // namespace kib
