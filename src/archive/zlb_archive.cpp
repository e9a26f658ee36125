/*
 * Reads archives in the engine's own format and extracts their entries. OpenArchive first checks
 * the trailer at the end of the file, optionally against a CRC of the whole file, then decodes the
 * directory (raw or deflated) into entries_. ExtractAll adds up what the wanted entries can write
 * and takes that from the budget before ExtractEntry streams each body, through BlockReader or
 * Inflater, into an OutputFile. CheckEntries runs the same path and body checks but writes
 * nothing. A non-empty file_name_ marks an open archive, and budget() falls back to own_budget_,
 * which is reset on each open and each extraction unless a shared budget is set.
 */
#include "archive/zlb_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>

#include "archive/archive_error.h"
#include "archive/crc32.h"
#include "archive/extract_target.h"
#include "archive/file_io.h"
#include "archive/inflater.h"

namespace kib {

namespace {

// Extraction hands bytes on, and reports progress, in pieces of this size:
// large enough that inflate and the writes run at full speed.
constexpr std::size_t kPieceSize = 64 * 1024;
// The directory is inflated, and its progress reported, in smaller pieces.
constexpr std::size_t kDirectoryPieceSize = 4096;
// Deflate never expands data more than about 1032 times; a directory that
// claims more than that from the bytes left in the file cannot be real.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// The largest directory, in bytes, that will be read. A trailer whose count times kEntrySize
// exceeds this fails as an unreadable list before anything is allocated.
constexpr std::uint64_t kMaxDirectoryBytes = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void FailList() { throw ArchiveError("Unable to read archive file list"); }

[[noreturn]] void FailEntry(int index) {
  throw ArchiveError("File (" + std::to_string(index) + ") is corrupt");
}

// A failed write is the disk's fault, not the archive's, when the file
// system is full: say so rather than blame the entry.
[[noreturn]] void FailWrite(int index, const OutputFile& out, const std::string& file) {
  if (out.out_of_space()) throw ArchiveError("No space left on the device to write " + file);
  FailEntry(index);
}

// False for a missing path, a path stat cannot see, or a directory. So a directory is reported as
// "Archive file not found", and OnReplaceFile is never asked about a directory.
bool FileExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// A separator is added only between a non-empty directory and the name. For example, "out" and "a"
// give "out/a", "out/" and "a" give "out/a", and "" and "a" give "a".
std::string JoinName(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// What extracting an entry can write at most: its size, but no more than its
// body can hold or inflate to (an entry that claims more fails as corrupt).
std::uint64_t BytesEntryCanYield(const ArchiveEntry& entry, std::uint64_t file_size) {
  // Example: a file of 1000 bytes and an entry at offset 900 leave 100 bytes. A stored entry
  // claiming 500 bytes counts 100. A deflated one counts min(500, 100*1032+1032) = 500.
  if (entry.size <= 0 || entry.offset < 0) return 0;
  const auto offset = static_cast<std::uint64_t>(entry.offset);
  if (offset >= file_size) return 0;
  const std::uint64_t left = file_size - offset;
  const std::uint64_t most = entry.stored ? left : left * kMaxInflateRatio + kMaxInflateRatio;
  return std::min(static_cast<std::uint64_t>(entry.size), most);
}

}  // namespace

// Example: done 3 of total 8 gives scaled 300, quotient 37 and twice_rest 8. That equals total and
// 37 is odd, so the result is 38. Done 1 of 8 gives 12.5, which stays at the even 12. A total of 0
// gives 0.
int ProgressPercentage(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  const std::uint64_t scaled = done * 100;
  std::uint64_t quotient = scaled / total;
  const std::uint64_t twice_rest = 2 * (scaled % total);
  if (twice_rest > total || (twice_rest == total && (quotient & 1) != 0)) ++quotient;
  return static_cast<int>(quotient);
}

TZLBArchive::~TZLBArchive() { CloseArchive(); }

bool TZLBArchive::OpenArchive(const std::string& file_name, FileSpan span, const std::string& label) {
  // Closing first means any failure below leaves no stale entries from an earlier archive.
  CloseArchive();
  file_name_ = file_name;
  span_ = span;
  label_ = label;
  // An empty name returns false with file_name_ empty, so the archive counts as closed.
  if (file_name.empty()) return false;
  if (!FileExists(file_name)) throw ArchiveError("Archive file not found");
  InputFile file;
  if (!file.Open(file_name, span_)) throw ArchiveError("Unable to open file (" + file_name + ")");

  // A fresh default budget is made only without a shared one; ReadDirectory checks the entry count
  // against it.
  if (budget_ == nullptr) own_budget_ = ExtractBudget();
  TrailerBytes trailer_bytes{};
  // Fails when the file is shorter than a trailer, when the trailer can't be read, or, with
  // verify_on_open_, when the trailer's crc differs from StreamCRC32(file, kTrailerSize).
  if (file.size() < kTrailerSize ||
      !file.ReadExactly(file.size() - kTrailerSize, trailer_bytes.data(), kTrailerSize) ||
      (verify_on_open_ && DecodeTrailer(trailer_bytes.data()).crc != StreamCRC32(file, kTrailerSize))) {
    // Clearing the name leaves the object closed, so EntryCount and extraction throw afterwards.
    file_name_.clear();
    trailer_ = {};
    throw ArchiveError("The archive file appears to be corrupted");
  }
  trailer_ = DecodeTrailer(trailer_bytes.data());

  // A partly read directory is dropped before the error goes on. An allocation failure from a
  // hostile count is reported as an unreadable list.
  try {
    ReadDirectory(file);
  } catch (const ArchiveError&) {
    CloseArchive();
    throw;
  } catch (const std::bad_alloc&) {
    CloseArchive();
    FailList();
  }
  // The callback sees the archive fully open, with its entries readable.
  if (OnArchiveOpened) OnArchiveOpened(*this);
  file.Close();
  Progress(label_, 0, 0);
  return true;
}

void TZLBArchive::ReadDirectory(const InputFile& file) {
  // A count of zero or less opens successfully with no entries.
  if (trailer_.count <= 0) return;
  // The multiplication is done in 64 bits, so a large count cannot overflow before the limit
  // check.
  const std::uint64_t length = static_cast<std::uint64_t>(trailer_.count) * kEntrySize;
  if (length > kMaxDirectoryBytes) FailList();
  if (trailer_.directory_offset < 0) FailList();
  // Checked before anything is read or allocated: the count alone decides
  // how much memory the directory will take.
  if (static_cast<std::uint64_t>(trailer_.count) > budget().entries_left()) {
    throw ArchiveError("Unable to read archive file list: " + std::to_string(trailer_.count) +
                       " files; the limit is " + std::to_string(budget().limits().max_entries) + " files in all");
  }
  // A flag of 0 means the entries are stored raw; any other value means they are deflated.
  if (trailer_.directory_flag == 0) {
    ReadRawDirectory(file, length);
  } else {
    ReadDeflatedDirectory(file, length);
  }
}

void TZLBArchive::ReadRawDirectory(const InputFile& file, std::uint64_t length) {
  const auto offset = static_cast<std::uint64_t>(trailer_.directory_offset);
  // The directory has to lie within the file: checked before anything is allocated.
  if (offset > file.size() || length > file.size() - offset) FailList();
  entries_.reserve(static_cast<std::size_t>(trailer_.count));
  // The chunk holds 128 whole entries. Because length is a multiple of kEntrySize, every read ends
  // on an entry boundary.
  std::vector<unsigned char> chunk(kEntrySize * 128);
  for (std::uint64_t done = 0; done < length;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length - done));
    if (!file.ReadExactly(offset + done, chunk.data(), size)) FailList();
    for (std::size_t at = 0; at < size; at += kEntrySize) entries_.push_back(DecodeEntry(chunk.data() + at));
    done += size;
  }
}

void TZLBArchive::ReadDeflatedDirectory(const InputFile& file, std::uint64_t length) {
  const auto offset = static_cast<std::uint64_t>(trailer_.directory_offset);
  // The inflater needs at least one byte of stream at the offset.
  if (offset >= file.size()) FailList();
  // Even the best-compressed stream can't produce this much from what is left.
  if (length > (file.size() - offset) * kMaxInflateRatio + kMaxInflateRatio) FailList();
  Inflater inflater(file, offset);
  // Entries are decoded as they arrive, so memory grows with what the stream
  // really yields, not with what the trailer claims.
  std::array<unsigned char, kDirectoryPieceSize + kEntrySize> pending{};
  std::size_t pending_size = 0;
  for (std::uint64_t done = 0; done < length;) {
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(kDirectoryPieceSize, length - done));
    if (!inflater.ReadExactly(pending.data() + pending_size, piece)) FailList();
    pending_size += piece;
    done += piece;
    std::size_t used = 0;
    for (; pending_size - used >= kEntrySize; used += kEntrySize) {
      entries_.push_back(DecodeEntry(pending.data() + used));
    }
    // The partial entry at the tail moves to the front so the next piece continues it. Because
    // length is count times kEntrySize, nothing is left over at the end.
    std::copy(pending.begin() + static_cast<std::ptrdiff_t>(used),
              pending.begin() + static_cast<std::ptrdiff_t>(pending_size), pending.begin());
    pending_size -= used;
    Progress("Extracting archive registry", done, length);
  }
}

void TZLBArchive::CloseArchive() {
  // Taken before clearing, so that only closing a real archive reports progress, under its old
  // label.
  const bool was_open = !file_name_.empty();
  entries_.clear();
  // Gives back the directory's memory, not just its elements.
  entries_.shrink_to_fit();
  trailer_ = {};
  const std::string name = label_;
  file_name_.clear();
  span_ = {};
  label_.clear();
  if (was_open) Progress(name, 0, 0);
}

int TZLBArchive::EntryCount() const {
  if (file_name_.empty()) throw ArchiveError("No archive is currently open");
  return static_cast<int>(entries_.size());
}

const ArchiveEntry& TZLBArchive::GetEntry(int index) const {
  // EntryCount throws first when no archive is open, so a closed archive reports that rather than
  // a bad index.
  if (index < 0 || index >= EntryCount()) throw ArchiveError("Index out of bounds");
  return entries_[static_cast<std::size_t>(index)];
}

std::optional<FileSpan> TZLBArchive::StoredEntrySpan(int index) const {
  const ArchiveEntry& entry = GetEntry(index);
  // Deflated entries, negative fields, an unopenable file or a body past the end all give nothing.
  if (!entry.stored || entry.size < 0 || entry.offset < 0) return std::nullopt;
  InputFile file;
  if (!file.Open(file_name_, span_)) return std::nullopt;
  const auto offset = static_cast<std::uint64_t>(entry.offset);
  const auto size = static_cast<std::uint64_t>(entry.size);
  // Written as a subtraction so that offset plus size cannot overflow.
  if (offset > file.size() || size > file.size() - offset) return std::nullopt;
  // Entry offsets count from the start of the span. Example: span at 4096 and entry at 100 give
  // 4196 in the file.
  return FileSpan{span_.offset + offset, size};
}

void TZLBArchive::ExtractAll(const std::string& destination, const std::function<bool(int)>& skip) {
  if (file_name_.empty()) throw ArchiveError("No archive is currently open");
  InputFile file;
  if (!file.Open(file_name_, span_)) throw ArchiveError("Unable to open file (" + file_name_ + ")");
  // Everything this call will write is checked against the limits and the
  // free space before the first byte goes out.
  if (budget_ == nullptr) own_budget_ = ExtractBudget();
  std::vector<int> wanted;
  wanted.reserve(entries_.size());
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Skipped indices are neither counted against the budget nor extracted.
    if (skip && skip(static_cast<int>(i))) continue;
    wanted.push_back(static_cast<int>(i));
    // Each entry counts only what its body can yield, so an inflated size claim cannot exhaust the
    // budget.
    bytes += BytesEntryCanYield(entries_[i], file.size());
  }
  // Both takes happen before the first entry is written.
  budget().TakeEntries(wanted.size(), label_);
  budget().TakeBytes(bytes, destination, label_);
  // Entries are written in directory order; a throw partway through leaves the earlier files on
  // disk.
  for (const int index : wanted) ExtractEntry(file, index, destination);
  file.Close();
  Progress(label_, 0, 0);
}

void TZLBArchive::CheckEntries(const std::string& destination, bool bodies) {
  if (file_name_.empty()) throw ArchiveError("No archive is currently open");
  // Every target is resolved before any body is read, so a bad path fails first.
  for (const ArchiveEntry& entry : entries_) ResolveExtractTarget(destination, entry, extract_with_path_);
  if (!bodies) return;
  InputFile file;
  if (!file.Open(file_name_, span_)) throw ArchiveError("Unable to open file (" + file_name_ + ")");
  for (std::size_t i = 0; i < entries_.size(); ++i) CheckBody(file, static_cast<int>(i));
}

void TZLBArchive::CheckBody(const InputFile& file, int index) const {
  const ArchiveEntry& entry = entries_[static_cast<std::size_t>(index)];
  // A negative size or offset marks the entry as corrupt.
  if (entry.size < 0 || entry.offset < 0) FailEntry(index);
  const auto size = static_cast<std::uint64_t>(entry.size);
  const auto offset = static_cast<std::uint64_t>(entry.offset);
  std::uint32_t crc = 0;
  if (size > 0 && entry.stored) {
    if (offset > file.size() || size > file.size() - offset) FailEntry(index);
    BlockReader reader(file, offset);
    for (std::uint64_t done = 0; done < size;) {
      CheckStop();
      std::string_view block = reader.Next();
      // An empty block means the file ended before the body did.
      if (block.empty()) FailEntry(index);
      block = block.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done)));
      crc = Crc32(crc, block.data(), block.size());
      done += block.size();
    }
  } else if (size > 0) {
    if (offset >= file.size()) FailEntry(index);
    Inflater inflater(file, offset);
    std::vector<char> piece_buffer(kPieceSize);
    for (std::uint64_t done = 0; done < size;) {
      const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, size - done));
      CheckStop();
      if (!inflater.ReadExactly(piece_buffer.data(), piece)) FailEntry(index);
      crc = Crc32(crc, piece_buffer.data(), piece);
      done += piece;
    }
  }
  // This check runs whatever check_crc_ says. An entry of size 0 passes only with a stored crc of
  // 0.
  if (crc != entry.crc) FailEntry(index);
}

void TZLBArchive::ExtractEntry(const InputFile& file, int index, const std::string& destination) {
  const ArchiveEntry& entry = entries_[static_cast<std::size_t>(index)];
  // Refusals come before anything is created or written.
  const ExtractTarget target = ResolveExtractTarget(destination, entry, extract_with_path_);
  CheckStop();
  std::error_code error;
  // The error_code overload keeps a failed create from throwing here; is_directory decides
  // instead.
  std::filesystem::create_directories(target.directory, error);
  if (!std::filesystem::is_directory(target.directory, error)) {
    throw ArchiveError("Unable to create destination path");
  }
  // The handler is asked only when one is set and the file exists; replacement is the default.
  if (OnReplaceFile && FileExists(target.file)) {
    bool replace = true;
    OnReplaceFile(target.file, replace);
    if (!replace) return;
  }

  OutputFile out;
  if (!out.Open(target.file)) FailEntry(index);
  if (entry.size < 0 || entry.offset < 0) FailEntry(index);
  const auto size = static_cast<std::uint64_t>(entry.size);
  const auto offset = static_cast<std::uint64_t>(entry.offset);
  // The message is built only when someone listens for progress.
  const std::string message = OnProgress ? "Extracting " + EntryFileName(entry) : std::string();
  std::uint32_t crc = 0;
  // Only deflated bodies need a buffer; stored ones are written straight from the reader's blocks.
  std::vector<char> piece_buffer(size > 0 && !entry.stored ? kPieceSize : 0);

  if (size > 0 && entry.stored) {
    if (offset > file.size() || size > file.size() - offset) FailEntry(index);
    BlockReader reader(file, offset);
    for (std::uint64_t done = 0; done < size;) {
      std::string_view block = reader.Next();
      if (block.empty()) FailEntry(index);
      block = block.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done)));
      // A block may be longer than kPieceSize, so it is cut into pieces. That keeps the stop check
      // and progress steps at 64 KiB or less.
      while (!block.empty()) {
        const std::string_view piece = block.substr(0, kPieceSize);
        CheckStop();
        if (!out.Write(piece)) FailWrite(index, out, target.file);
        if (check_crc_) crc = Crc32(crc, piece.data(), piece.size());
        block.remove_prefix(piece.size());
        done += piece.size();
        Progress(message, done, size);
      }
    }
  } else if (size > 0) {
    if (offset >= file.size()) FailEntry(index);
    Inflater inflater(file, offset);
    for (std::uint64_t done = 0; done < size;) {
      const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, size - done));
      CheckStop();
      if (!inflater.ReadExactly(piece_buffer.data(), piece)) FailEntry(index);
      if (!out.Write(piece_buffer.data(), piece)) FailWrite(index, out, target.file);
      if (check_crc_) crc = Crc32(crc, piece_buffer.data(), piece);
      done += piece;
      Progress(message, done, size);
    }
  }
  // Buffered data can fail only at close, for example on a full disk, so the result is checked.
  if (!out.Close()) FailWrite(index, out, target.file);
  // The CRC of what was written is the CRC of the new file.
  if (check_crc_ && crc != entry.crc) FailEntry(index);
  // OnFileExtracted gets the destination plus EntryFileName, while OnFileWritten gets the real
  // target path.
  if (OnFileExtracted) OnFileExtracted(JoinName(destination, EntryFileName(entry)));
  if (OnFileWritten) OnFileWritten(target.file);
}

void TZLBArchive::CheckStop() const {
  // Called before each entry and each piece, so raising the flag ends the current call with an
  // ArchiveError.
  if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) throw ArchiveError("Unpacking stopped");
}

void TZLBArchive::Progress(const std::string& message, std::uint64_t done, std::uint64_t total) {
  // Without a handler, progress costs nothing beyond the call.
  if (OnProgress) OnProgress(message, ProgressPercentage(done, total));
}

}  // namespace kib
