#pragma once
// Thin POSIX file wrappers for the archive code: positioned reads over a file
// of known size, and buffered writes that report failures as exceptions.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kib {

// Files are read and written in blocks of this size: large enough that the
// system call cost disappears behind inflate and CRC work.
inline constexpr std::size_t kFileBlockSize = 64 * 1024;

// A stretch of a file: `length` bytes from `offset`, or everything from
// `offset` to the end with the default length.
struct FileSpan {
  std::uint64_t offset = 0;
  std::uint64_t length = std::numeric_limits<std::uint64_t>::max();
};

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens a regular file for reading; false when that is not possible.
  bool Open(const std::string& path) { return Open(path, FileSpan{}); }
  // Opens only `span` of the file: offsets, size and reads are then those of
  // the span, as if it were a file of its own. False when the span does not
  // lie within the file.
  bool Open(const std::string& path, FileSpan span);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  std::uint64_t size() const { return size_; }

  // Reads up to `size` bytes at `offset`; fewer only at the end of the file
  // or on a read error. Never reads past the size the file had when opened.
  std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t size) const;
  // True when exactly `size` bytes could be read.
  bool ReadExactly(std::uint64_t offset, void* data, std::size_t size) const;

 private:
  int fd_ = -1;
  std::uint64_t base_ = 0;  // of the span in the file
  std::uint64_t size_ = 0;
};

// Sequential reads from an InputFile in large blocks, starting at an offset.
class BlockReader {
 public:
  BlockReader(const InputFile& file, std::uint64_t offset, std::size_t block_size = kFileBlockSize);
  // The next block (empty at the end of the file or after a read error).
  std::string_view Next();
  // Continues from `offset` instead.
  void Seek(std::uint64_t offset) { position_ = offset; }

 private:
  const InputFile& file_;
  std::uint64_t position_;
  std::vector<char> buffer_;
};

class OutputFile {
 public:
  enum class Mode { Truncate, Append };
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates (or empties) the file, or opens it for appending at its end.
  // Symbolic links are not followed. False when it can't be opened.
  bool Open(const std::string& path, Mode mode = Mode::Truncate);
  // Writes through the buffer; false once any write has failed.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Bytes written since Open (plus the length the file had in append mode).
  std::uint64_t position() const { return position_; }
  // Drops everything from `position` on (which must not be past the current
  // position) and continues writing there.
  bool TruncateTo(std::uint64_t position);
  bool Flush();
  // Flushes and closes; false when anything failed since Open.
  bool Close();
  bool is_open() const { return fd_ >= 0; }
  // True when a write failed because the file system (or the user's quota) is full.
  bool out_of_space() const { return error_ == ENOSPC || error_ == EDQUOT; }

 private:
  int fd_ = -1;
  bool failed_ = false;
  int error_ = 0;  // errno of the first failed write or close
  std::uint64_t position_ = 0;
  std::vector<char> buffer_;
};

}  // namespace kib
