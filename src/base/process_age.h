#pragma once
// How long this process has been running, for start-up timing.

namespace kib {

// Milliseconds since the process started, from its start time in
// /proc/self/stat (clock ticks since boot); -1 when that cannot be read.
long long ProcessAgeMs();

}  // namespace kib
