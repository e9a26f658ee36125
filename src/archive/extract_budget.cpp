/*
 * Keeps the running totals of one unpack against its ExtractLimits. Each Take throws before its
 * counter moves, so a refused request leaves the budget as it was. TakeBytes also asks
 * FreeSpaceFor how much the file system under the destination can still hold. DescribeBytes
 * formats the sizes in the messages and prints FreeSpaceFor's UINT64_MAX as an unknown amount.
 */
#include "archive/extract_budget.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <limits>

#include "archive/archive_error.h"

namespace kib {

void ExtractBudget::TakeEntries(std::uint64_t count, const std::string& archive) {
  // Written as a subtraction so the sum can't wrap; entries_ never exceeds max_entries, so the
  // difference stays non-negative. With 100000 allowed and 99990 taken, a count of 20 exceeds the
  // 10 left and throws.
  if (count > limits_.max_entries - entries_) {
    throw ArchiveError("Too many files to unpack in " + archive + ": the limit is " +
                       std::to_string(limits_.max_entries) + " files");
  }
  entries_ += count;
}

void ExtractBudget::TakeArchive(const std::string& archive, int depth) {
  if (depth > limits_.max_depth) throw ArchiveError("Archives nested too deeply (" + archive + ")");
  if (archives_ >= limits_.max_archives) {
    throw ArchiveError("Too many nested archives to unpack (" + archive + "): the limit is " +
                       std::to_string(limits_.max_archives));
  }
  ++archives_;
}

void ExtractBudget::TakeBytes(std::uint64_t bytes, const std::string& destination, const std::string& archive) {
  if (bytes > limits_.max_bytes - bytes_) {
    throw ArchiveError("Too much data to unpack in " + archive + ": the limit is " +
                       DescribeBytes(limits_.max_bytes));
  }
  if (bytes > 0) {
    const std::uint64_t free = FreeSpaceFor(destination);
    // The reserve is compared first so that free - reserve_bytes can't wrap; with 10 MiB free and
    // a 16 MiB reserve, every nonzero request fails.
    if (free < limits_.reserve_bytes || bytes > free - limits_.reserve_bytes) {
      throw ArchiveError("No space left to unpack " + archive + ": it needs " + DescribeBytes(bytes) + ", " +
                         DescribeBytes(free) + " are free where it goes (" + destination + ")");
    }
  }
  bytes_ += bytes;
}

std::uint64_t FreeSpaceFor(const std::string& path) {
  std::string probe = path.empty() ? std::string(".") : path;
  // Walks towards the root until statvfs finds an existing directory: "/a/b/c/" is tried, then
  // "/a/b", "/a" and "/"; a name without a slash falls back to ".".
  for (;;) {
    struct statvfs info {};
    if (::statvfs(probe.c_str(), &info) == 0) {
      return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
    }
    // Not there yet: the parent is where the new directories will go.
    while (probe.size() > 1 && probe.back() == '/') probe.pop_back();
    const std::size_t slash = probe.rfind('/');
    if (slash == std::string::npos) {
      probe = ".";
    } else if (slash == 0) {
      if (probe == "/") return std::numeric_limits<std::uint64_t>::max();
      probe = "/";
    } else {
      probe.resize(slash);
    }
    if (probe == "." && ::statvfs(".", &info) != 0) return std::numeric_limits<std::uint64_t>::max();
  }
}

std::string DescribeBytes(std::uint64_t bytes) {
  if (bytes == std::numeric_limits<std::uint64_t>::max()) return "an unknown amount";
  static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  // Stops at TiB: 1536 gives "1.5 KiB", and values below 1024 print exactly, in bytes.
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[48];
  if (unit == 0) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  }
  return text;
}

}  // namespace kib
