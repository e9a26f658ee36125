// A library that takes its time to load: its constructor, which runs while
// the dynamic loader holds its lock, waits until the file named by
// KIB_TEST_LOAD_GATE exists (at most 20 seconds).

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

__attribute__((constructor)) void WaitForTheGate() {
  const char* gate = std::getenv("KIB_TEST_LOAD_GATE");
  if (gate == nullptr) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code error;
  while (!std::filesystem::exists(gate, error) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace
