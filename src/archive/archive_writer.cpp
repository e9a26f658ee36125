/*
 * Writes an archive in one pass. AddData and AddFile wrap the body in a Source. AddEntry checks
 * the name and path, then streams the body deflated or stored through Emit, which writes it and
 * extends a running CRC of every archive byte. When deflate does not shrink a body, the file is
 * cut back to the entry's start, the CRC is restored and the body is written again, stored. Finish
 * appends the directory and a trailer carrying that CRC, and no entry can be added afterwards.
 */
#include "archive/archive_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "archive/archive_error.h"
#include "archive/crc32.h"

namespace kib {

namespace {

// Sizes and offsets are stored as int32, so 2^31-1 is the largest value the format can hold.
constexpr std::uint64_t kMaxFormatValue = std::numeric_limits<std::int32_t>::max();

// fcNone also maps to the default level here, but AddEntry stores fcNone bodies and never deflates
// them.
int ZlibLevel(TFileCompressionLevel level) {
  switch (level) {
    case TFileCompressionLevel::fcFastest:
      return Z_BEST_SPEED;
    case TFileCompressionLevel::fcMaximum:
      return Z_BEST_COMPRESSION;
    default:
      return Z_DEFAULT_COMPRESSION;
  }
}

void CheckName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") {
    throw ArchiveError("Invalid file name in archive: '" + std::string(name) + "'");
  }
  if (name.size() > kMaxNameLength) {
    throw ArchiveError("File name longer than 255 bytes: " + std::string(name));
  }
  // The three-character view keeps the NUL; a plain literal would stop at it.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    throw ArchiveError("File name holds a separator: " + std::string(name));
  }
}

}  // namespace

// Example: "img//sub" becomes "img\sub\". "a/../b" becomes "a\..\b\", which holds "\..\" and
// throws. "/x", "\x" and "C:x" are caught from the raw input, because the stored form drops the
// leading separator.
std::string StoredPathOf(std::string_view path) {
  std::string stored;
  for (const char c : path) {
    const char separator_or_char = c == '/' ? '\\' : c;
    // This drops leading and repeated separators.
    if (separator_or_char == '\\' && (stored.empty() || stored.back() == '\\')) continue;
    stored += separator_or_char;
  }
  if (!stored.empty() && stored.back() != '\\') stored += '\\';
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  // The leading "\" lets a ".." at the very start match as well.
  const bool parent = ("\\" + stored).find("\\..\\") != std::string::npos;
  if (absolute || drive || parent || stored.find('\0') != std::string::npos) {
    throw ArchiveError("Stored path must stay below the destination: " + std::string(path));
  }
  if (stored.size() > kMaxNameLength) {
    throw ArchiveError("Stored path longer than 255 bytes: " + std::string(path));
  }
  return stored;
}

class ArchiveWriter::Source {
 public:
  virtual ~Source() = default;
  virtual std::string_view Next() = 0;
  virtual void Rewind() = 0;
};

namespace {

class MemorySource : public ArchiveWriter::Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  // Returns slices of kFileBlockSize bytes; the empty slice at the end is what tells both writers
  // the body is over.
  std::string_view Next() override {
    const std::string_view piece = bytes_.substr(at_, kFileBlockSize);
    at_ += piece.size();
    return piece;
  }
  void Rewind() override { at_ = 0; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

class FileSource : public ArchiveWriter::Source {
 public:
  explicit FileSource(const InputFile& file) : reader_(file, 0) {}
  std::string_view Next() override { return reader_.Next(); }
  void Rewind() override { reader_.Seek(0); }

 private:
  BlockReader reader_;
};

}  // namespace

ArchiveWriter::ArchiveWriter(const std::string& path, Options options, Target target)
    : path_(path), options_(options) {
  const auto mode = target == Target::AppendToFile ? OutputFile::Mode::Append : OutputFile::Mode::Truncate;
  if (!out_.Open(path, mode)) throw ArchiveError("Unable to create archive (" + path + ")");
  // Offsets in the archive count from here, so appending after existing bytes still gives offsets
  // relative to the archive's start.
  base_ = out_.position();
}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::AddData(std::string_view name, std::string_view stored_path, std::string_view bytes,
                            Body body) {
  MemorySource source(bytes);
  AddEntry(name, stored_path, source, body);
}

void ArchiveWriter::AddFile(const std::string& source_path, std::string_view name,
                            std::string_view stored_path, Body body) {
  InputFile file;
  if (!file.Open(source_path)) throw ArchiveError("Unable to open file (" + source_path + ")");
  FileSource source(file);
  AddEntry(name, stored_path, source, body);
}

void ArchiveWriter::AddEntry(std::string_view name, std::string_view stored_path, Source& source,
                             Body body) {
  if (finished_) throw ArchiveError("The archive is already finished");
  CheckName(name);
  ArchiveEntry entry;
  entry.name = std::string(name);
  entry.path = StoredPathOf(stored_path);
  const std::uint64_t start = ArchivePosition();
  if (start > kMaxFormatValue) throw ArchiveError("Archive larger than 2 GiB: " + path_);
  // Saved so that a deflated body which is thrown away can also be taken out of the running CRC.
  const std::uint32_t crc_at_start = archive_crc_;

  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  entry.stored = body == Body::Store || options_.level == TFileCompressionLevel::fcNone;
  if (!entry.stored) {
    const bool smaller = WriteDeflated(source, size, crc);
    if (!smaller && options_.store_when_larger) {
      // The deflated bytes are dropped and the source is read again from its start, so the stored
      // copy takes the same offset.
      if (!out_.TruncateTo(base_ + start)) throw ArchiveError("Unable to write archive (" + path_ + ")");
      archive_crc_ = crc_at_start;
      source.Rewind();
      entry.stored = true;
    }
  }
  if (entry.stored) WriteStored(source, size, crc);
  if (size > kMaxFormatValue) throw ArchiveError("File larger than 2 GiB: " + entry.name);
  entry.size = static_cast<std::int32_t>(size);
  entry.offset = static_cast<std::int32_t>(start);
  entry.crc = crc;
  entries_.push_back(std::move(entry));
}

// Size and CRC describe the uncompressed input. The first empty piece switches to Z_FINISH.
bool ArchiveWriter::WriteDeflated(Source& source, std::uint64_t& size, std::uint32_t& crc) {
  z_stream stream{};
  if (deflateInit(&stream, ZlibLevel(options_.level)) != Z_OK) {
    throw ArchiveError("Unable to start compression");
  }
  std::vector<unsigned char> output(kFileBlockSize);
  const std::uint64_t start = ArchivePosition();
  size = 0;
  crc = 0;
  bool done = false;
  while (!done) {
    const std::string_view input = source.Next();
    size += input.size();
    crc = Crc32(crc, input.data(), input.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    const int flush = input.empty() ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
      stream.next_out = output.data();
      stream.avail_out = static_cast<uInt>(output.size());
      status = deflate(&stream, flush);
      Emit(output.data(), output.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    done = status == Z_STREAM_END;
  }
  deflateEnd(&stream);
  // True only when the deflated body is strictly smaller. Example: 100 input bytes that deflate to
  // 110 give false, and the body is then stored. Empty input always gives false, because the zlib
  // stream itself takes bytes.
  return ArchivePosition() - start < size;
}

void ArchiveWriter::WriteStored(Source& source, std::uint64_t& size, std::uint32_t& crc) {
  size = 0;
  crc = 0;
  for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next()) {
    size += piece.size();
    crc = Crc32(crc, piece.data(), piece.size());
    Emit(piece.data(), piece.size());
  }
}

void ArchiveWriter::Emit(const void* data, std::size_t size) {
  if (size == 0) return;
  if (!out_.Write(data, size)) throw ArchiveError("Unable to write archive (" + path_ + ")");
  // Every body and directory byte passes through here, so archive_crc_ covers exactly what comes
  // before the trailer.
  archive_crc_ = Crc32(archive_crc_, data, size);
}

std::uint64_t ArchiveWriter::Finish() {
  if (finished_) throw ArchiveError("The archive is already finished");
  finished_ = true;
  // The entries are written in the order they were added.
  std::vector<unsigned char> directory;
  directory.reserve(entries_.size() * kEntrySize);
  for (const ArchiveEntry& entry : entries_) {
    const EntryBytes bytes = EncodeEntry(entry);
    directory.insert(directory.end(), bytes.begin(), bytes.end());
  }
  ArchiveTrailer trailer;
  trailer.count = static_cast<std::int32_t>(entries_.size());
  const std::uint64_t directory_offset = ArchivePosition();
  if (directory_offset > kMaxFormatValue) throw ArchiveError("Archive larger than 2 GiB: " + path_);
  trailer.directory_offset = static_cast<std::int32_t>(directory_offset);
  // An empty directory is always written raw and leaves directory_flag at 0.
  if (options_.deflate_directory && !directory.empty()) {
    // compressBound gives the worst-case size, and compress2 replaces `length` with the actual
    // size.
    uLongf length = compressBound(static_cast<uLong>(directory.size()));
    std::vector<unsigned char> packed(length);
    if (compress2(packed.data(), &length, directory.data(), static_cast<uLong>(directory.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
      throw ArchiveError("Unable to compress the archive directory");
    }
    Emit(packed.data(), length);
    trailer.directory_flag = 1;
  } else {
    Emit(directory.data(), directory.size());
  }
  trailer.crc = archive_crc_;
  const TrailerBytes bytes = EncodeTrailer(trailer);
  // The trailer bypasses Emit, so its bytes are not part of the CRC it carries.
  if (!out_.Write(bytes.data(), bytes.size()) || !out_.Close()) {
    throw ArchiveError("Unable to write archive (" + path_ + ")");
  }
  // This is the directory offset plus the directory's length plus 36.
  return ArchivePosition();
}

}  // namespace kib
