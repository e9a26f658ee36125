#pragma once
// Limits on what one unpack may write. A package is hostile input: a few
// kilobytes of nested, highly compressed archives can describe millions of
// files or gigabytes of output. One budget spans every archive of one unpack
// (the outer archive and all nested ones), and each reader checks it before it
// reads a directory or writes a file, so a bomb fails before it costs memory
// or disk.

#include <cstdint>
#include <string>

namespace kib {

struct ExtractLimits {
  // Files written. Real projects hold hundreds to a few thousand; the limit
  // also bounds the memory of one directory (a few hundred bytes an entry).
  std::uint64_t max_entries = 100'000;
  // Nested archives unpacked, counted over all levels together: the depth
  // limit alone lets each level multiply the number below it.
  std::uint64_t max_archives = 1'000;
  // Bytes written. One entry can describe at most 2 GiB; the whole project
  // may not exceed that either.
  std::uint64_t max_bytes = std::uint64_t{2} << 30;
  // Free space an unpack leaves on the file system it writes to, so that a
  // large project never fills a disk to its last byte.
  std::uint64_t reserve_bytes = std::uint64_t{16} << 20;
  // Levels of archives inside archives.
  int max_depth = 16;
};

class ExtractBudget {
 public:
  explicit ExtractBudget(ExtractLimits limits = {}) : limits_(limits) {}

  const ExtractLimits& limits() const { return limits_; }
  std::uint64_t entries_left() const { return limits_.max_entries - entries_; }

  // Each throws ArchiveError naming `archive` and the limit when the request
  // does not fit; nothing is counted then.
  void TakeEntries(std::uint64_t count, const std::string& archive);
  void TakeArchive(const std::string& archive, int depth);
  // Bytes about to be written below `destination` (which need not exist yet):
  // checked against the byte limit and against the free space of the file
  // system that will hold them ("No space left ..." when that is short).
  void TakeBytes(std::uint64_t bytes, const std::string& destination, const std::string& archive);

 private:
  ExtractLimits limits_;
  std::uint64_t entries_ = 0;
  std::uint64_t archives_ = 0;
  std::uint64_t bytes_ = 0;
};

// Bytes an unprivileged process may still write on the file system of `path`
// or of its nearest existing parent; UINT64_MAX when that cannot be told.
std::uint64_t FreeSpaceFor(const std::string& path);

// "12.3 MiB": sizes in messages.
std::string DescribeBytes(std::uint64_t bytes);

}  // namespace kib
