/*
 * Wraps POSIX descriptors for the archive code. InputFile maps a span of a regular file to offsets
 * from zero and reads with pread, which moves no shared file position, so several BlockReaders can
 * each keep their own position over one InputFile. OutputFile gathers small writes in a 256 KiB
 * buffer and sends large ones straight to the descriptor. Its first failure sticks: after it,
 * Write, Flush and TruncateTo return false, and the saved errno feeds out_of_space.
 */
#include "archive/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kib {

namespace {

constexpr std::size_t kWriteBufferSize = 256 * 1024;

// Loops because write may take fewer bytes than asked or be interrupted by a signal; any other
// error stops it with errno still set for the caller.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

InputFile::~InputFile() { Close(); }

// The moved-from file is left with fd -1, so its destructor does not close the descriptor it
// handed over.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      base_(std::exchange(other.base_, 0)),
      size_(std::exchange(other.size_, 0)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    base_ = std::exchange(other.base_, 0);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool InputFile::Open(const std::string& path, FileSpan span) {
  // Closing first lets one InputFile be reopened without keeping the previous descriptor open.
  Close();
  // O_NONBLOCK keeps a FIFO from blocking the open; such files are refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  const auto file_size = static_cast<std::uint64_t>(info.st_size);
  if (span.offset > file_size) {
    ::close(fd);
    return false;
  }
  const std::uint64_t rest = file_size - span.offset;
  // The default length stands for the rest of the file: a 1000-byte file opened at offset 200 gets
  // size 800, and an explicit length of 900 is refused.
  if (span.length == FileSpan{}.length) span.length = rest;
  if (span.length > rest) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  base_ = span.offset;
  size_ = span.length;
  ::posix_fadvise(fd_, static_cast<off_t>(base_), static_cast<off_t>(size_), POSIX_FADV_SEQUENTIAL);
  return true;
}

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  base_ = 0;
  size_ = 0;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
  if (fd_ < 0 || offset >= size_) return 0;
  // Offsets are relative to the span, and the clamp keeps a read inside it, never into the bytes
  // that follow the span in the file.
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
  auto* out = static_cast<char*>(data);
  std::size_t total = 0;
  while (total < size) {
    const ssize_t got = ::pread(fd_, out + total, size - total, static_cast<off_t>(base_ + offset + total));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended early (it shrank since Open); the short count tells the caller.
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

bool InputFile::ReadExactly(std::uint64_t offset, void* data, std::size_t size) const {
  return ReadAt(offset, data, size) == size;
}

BlockReader::BlockReader(const InputFile& file, std::uint64_t offset, std::size_t block_size)
    : file_(file), position_(offset), buffer_(block_size) {}

std::string_view BlockReader::Next() {
  const std::size_t got = file_.ReadAt(position_, buffer_.data(), buffer_.size());
  position_ += got;
  return {buffer_.data(), got};
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const std::string& path, Mode mode) {
  Close();
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  if (mode == Mode::Truncate) flags |= O_TRUNC;
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) return false;
  failed_ = false;
  error_ = 0;
  position_ = 0;
  if (mode == Mode::Append) {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    position_ = static_cast<std::uint64_t>(end);
  }
  buffer_.clear();
  buffer_.reserve(kWriteBufferSize);
  return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  const auto* bytes = static_cast<const char*>(data);
  position_ += size;
  // Large pieces go straight to the file: copying them into the buffer first
  // would only cost time.
  if (size >= kFileBlockSize || buffer_.size() + size > kWriteBufferSize) {
    if (!Flush()) return false;
  }
  if (size >= kFileBlockSize) {
    failed_ = !WriteAll(fd_, bytes, size);
    if (failed_) error_ = errno;
    return !failed_;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return true;
}

bool OutputFile::TruncateTo(std::uint64_t position) {
  if (fd_ < 0 || failed_ || position > position_) return false;
  // Buffered bytes are written before truncating, or they would land past the new end; the seek
  // makes the next write continue at `position`.
  if (!Flush()) return false;
  if (::ftruncate(fd_, static_cast<off_t>(position)) != 0 ||
      ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    failed_ = true;
    return false;
  }
  position_ = position;
  return true;
}

bool OutputFile::Flush() {
  if (fd_ < 0 || failed_) return false;
  if (!buffer_.empty()) {
    failed_ = !WriteAll(fd_, buffer_.data(), buffer_.size());
    if (failed_) error_ = errno;
    buffer_.clear();
  }
  return !failed_;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  const bool flushed = Flush();
  // The descriptor is closed even when the flush failed; error_ keeps the first errno.
  const bool closed = ::close(fd_) == 0;
  if (!closed && error_ == 0) error_ = errno;
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  return flushed && closed;
}

}  // namespace kib
