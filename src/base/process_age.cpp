/*
 * Gives the process's age in milliseconds: its start time (clock ticks since boot, from
 * /proc/self/stat) subtracted from the boot-time clock, with -1 on any read or conversion failure.
 */
#include "base/process_age.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kib {

long long ProcessAgeMs() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The last ')' ends the name, which may itself hold spaces or parentheses.
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(line.substr(name_end + 2));
  // After the name come the state (field 3) ... the start time (field 22).
  std::string field;
  // Discards fields 3 to 21.
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long start_ticks = 0;
  if (!(fields >> start_ticks)) return -1;
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  if (ticks_per_second <= 0) return -1;
  const long long now_ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return now_ms - static_cast<long long>(start_ticks * 1000 / ticks_per_second);
}

}  // namespace kib
