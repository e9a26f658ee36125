#pragma once
// TZLBArchive: reads archives of the engine's own format (see
// archive_format.h): opens and checks one, lists its entries and extracts
// them into a directory. Only the directory is held in memory; bodies are
// streamed from the archive file to the output files piece by piece.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/extract_budget.h"
#include "archive/file_io.h"

namespace kib {

enum class TFileCompressionLevel { fcNone, fcFastest, fcDefault, fcMaximum };

class TZLBArchive {
 public:
  // Asked before an existing file is overwritten; set `replace` to false to keep it.
  using TReplaceFileEvent = std::function<void(const std::string& filename, bool& replace)>;
  using TFileExtractedEvent = std::function<void(const std::string& filename)>;
  using TNotifyEvent = std::function<void(TZLBArchive& sender)>;
  using TProgressEvent = std::function<void(const std::string& message, int percentage)>;

  TZLBArchive() = default;
  ~TZLBArchive();
  TZLBArchive(const TZLBArchive&) = delete;
  TZLBArchive& operator=(const TZLBArchive&) = delete;

  // Closes any open archive, then opens, checks and reads the directory of
  // the named one. False only for an empty name; every failure throws
  // ArchiveError with its message.
  bool OpenArchive(const std::string& file_name) { return OpenArchive(file_name, FileSpan{}, file_name); }
  // The same for an archive that is only `span` of the file (one carried
  // inside another file); `label` names it in the messages of the limits and
  // in progress reports.
  bool OpenArchive(const std::string& file_name, FileSpan span, const std::string& label);
  // Frees the entries and forgets the archive; harmless when none is open.
  void CloseArchive();
  int EntryCount() const;
  const ArchiveEntry& GetEntry(int index) const;
  // Extracts every entry, in directory order, into `destination`; with
  // `skip`, every entry but those for whose index it says true.
  void ExtractAll(const std::string& destination, const std::function<bool(int)>& skip = {});
  // Looks at every entry as ExtractAll(destination) would, writing nothing:
  // each must land below the destination (else ArchiveError "Unable to
  // create destination path: ..." naming the entry) and, with `bodies`, its
  // body must yield its size with the CRC-32 of its entry (else "File (%d)
  // is corrupt"). Lets a caller refuse a damaged archive before any of it
  // is on disk.
  void CheckEntries(const std::string& destination, bool bodies);
  // Where the body of a stored entry lies in the archive's file, when it
  // lies wholly within the archive; nothing for a deflated entry.
  std::optional<FileSpan> StoredEntrySpan(int index) const;

  const std::string& archive_file_name() const { return file_name_; }
  const ArchiveTrailer& trailer() const { return trailer_; }
  TFileCompressionLevel compression_level() const { return compression_level_; }
  void set_compression_level(TFileCompressionLevel level) { compression_level_ = level; }
  bool extract_with_path() const { return extract_with_path_; }
  void set_extract_with_path(bool on) { extract_with_path_ = on; }
  // Off: OpenArchive reads the trailer and the directory without comparing
  // the archive's CRC-32 with the trailer, which reads every byte of it.
  // For a first look at a large archive that is opened again, with the
  // check, before the bulk of it is extracted.
  void set_verify_on_open(bool on) { verify_on_open_ = on; }
  bool check_crc() const { return check_crc_; }
  void set_check_crc(bool on) { check_crc_ = on; }
  // What this reader may read and write. Without a shared budget (one that
  // spans the archives of one unpack) each OpenArchive and each ExtractAll
  // gets the default limits afresh. A directory with more entries than the
  // budget has left fails before it is read; ExtractAll takes the entries
  // and their bytes from the budget before it writes anything.
  void set_budget(ExtractBudget* budget) { budget_ = budget; }
  // When set, extraction looks at the flag before each entry and each piece
  // of one and, once it is raised, stops with ArchiveError "Unpacking
  // stopped" (another thread wants the destination gone).
  void set_stop_flag(const std::atomic<bool>* stop) { stop_ = stop; }
  ExtractBudget& budget() { return budget_ != nullptr ? *budget_ : own_budget_; }

  TReplaceFileEvent OnReplaceFile;
  TFileExtractedEvent OnFileExtracted;
  // After each file is complete, with the path it was written to (stored
  // path included, unlike OnFileExtracted).
  TFileExtractedEvent OnFileWritten;
  TNotifyEvent OnArchiveOpened;
  TProgressEvent OnProgress;

 private:
  void ReadDirectory(const InputFile& file);
  void ReadRawDirectory(const InputFile& file, std::uint64_t length);
  void ReadDeflatedDirectory(const InputFile& file, std::uint64_t length);
  void ExtractEntry(const InputFile& file, int index, const std::string& destination);
  void CheckBody(const InputFile& file, int index) const;
  void Progress(const std::string& message, std::uint64_t done, std::uint64_t total);
  void CheckStop() const;

  std::string file_name_;
  FileSpan span_;
  std::string label_;
  ArchiveTrailer trailer_;
  std::vector<ArchiveEntry> entries_;
  TFileCompressionLevel compression_level_ = TFileCompressionLevel::fcDefault;
  bool extract_with_path_ = false;
  bool check_crc_ = false;
  bool verify_on_open_ = true;
  ExtractBudget* budget_ = nullptr;
  ExtractBudget own_budget_;
  const std::atomic<bool>* stop_ = nullptr;
};

// Bytes done of bytes expected, in percent, rounded to the nearest integer
// with halves going to the even neighbour.
int ProgressPercentage(std::uint64_t done, std::uint64_t total);

}  // namespace kib
