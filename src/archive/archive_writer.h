#pragma once
// Writes archives that TZLBArchive reads: bodies deflated (zlib streams) or
// stored, the directory raw or deflated, and the trailer with the CRC-32 of
// everything before it. Bodies are streamed; only the directory is kept in
// memory until Finish.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
#include "archive/file_io.h"
#include "archive/zlb_archive.h"

namespace kib {

class ArchiveWriter {
 public:
  struct Options {
    // fcNone stores every body; the others deflate at zlib levels 1, 6 and 9.
    TFileCompressionLevel level = TFileCompressionLevel::fcDefault;
    bool deflate_directory = true;
    // A body that deflate would not make smaller (pictures that are already
    // compressed) is stored instead.
    bool store_when_larger = true;
  };
  enum class Target { NewFile, AppendToFile };
  // Store: the body is kept as it is whatever the level (inner archives,
  // which are compressed already).
  enum class Body { ByLevel, Store };

  // Creates `path`, or (AppendToFile) writes the archive after the bytes the
  // file already holds; offsets inside still count from the archive's start.
  // Throws ArchiveError when the file can't be opened.
  ArchiveWriter(const std::string& path, Options options, Target target = Target::NewFile);
  explicit ArchiveWriter(const std::string& path) : ArchiveWriter(path, Options{}) {}
  ~ArchiveWriter();
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // Adds one entry. `name` is a file name (no separators); `stored_path` is
  // empty or a relative directory ("img/" or "img\"), kept with "\"
  // separators and a trailing one. Throws ArchiveError for names the reader
  // could not extract safely, sizes beyond the format's 2 GiB and write errors.
  void AddData(std::string_view name, std::string_view stored_path, std::string_view bytes,
               Body body = Body::ByLevel);
  void AddFile(const std::string& source, std::string_view name, std::string_view stored_path = {},
               Body body = Body::ByLevel);

  // Writes the directory and the trailer and closes the file. Returns the
  // archive's length in bytes.
  std::uint64_t Finish();

  const std::vector<ArchiveEntry>& entries() const { return entries_; }

  // The bytes of one entry, readable more than once (a body that does not
  // shrink is written again, stored).
  class Source;

 private:
  void AddEntry(std::string_view name, std::string_view stored_path, Source& source, Body body);
  bool WriteDeflated(Source& source, std::uint64_t& size, std::uint32_t& crc);
  void WriteStored(Source& source, std::uint64_t& size, std::uint32_t& crc);
  void Emit(const void* data, std::size_t size);
  std::uint64_t ArchivePosition() const { return out_.position() - base_; }

  std::string path_;
  Options options_;
  OutputFile out_;
  std::uint64_t base_ = 0;
  std::uint32_t archive_crc_ = 0;
  std::vector<ArchiveEntry> entries_;
  bool finished_ = false;
};

// The stored path in the form the format wants: "\" separators, a trailing
// one when not empty. Throws ArchiveError for absolute paths, drive letters,
// ".." components and paths longer than 255 bytes.
std::string StoredPathOf(std::string_view path);

}  // namespace kib
