#pragma once
// Helpers for the archive tests: scratch directories, files, hand-assembled
// archive bytes and child processes.

#include <cstdlib>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kib::test {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Every regular file below `root`, by relative path ("/" separators), with its bytes.
std::map<std::string, std::string> ReadTree(const std::string& root);
// Names directly inside `directory`, sorted.
std::vector<std::string> ListDirectory(const std::string& directory);

// The per-user directory under `tmpdir` where packaged programs unpack.
std::string UnpackBase(const std::string& tmpdir);
// What is left under `tmpdir` after packaged programs ended: every name in
// it, and in the unpack base, except the (empty) unpack base itself.
std::vector<std::string> Leftovers(const std::string& tmpdir);

std::string Deflate(const std::string& bytes);
std::uint32_t CrcOf(const std::string& bytes);

// A directory entry spelled out field by field at the offsets of the format.
struct RawEntry {
  std::string name;
  std::string path;
  std::int32_t size = 0;
  std::int32_t offset = 0;
  std::uint32_t crc = 0;
  std::uint8_t stored = 0;
};
std::string EntryRecord(const RawEntry& entry);

// Bodies, then the directory (raw or deflated), then the trailer. Count,
// directory offset and CRC are what the parts make them unless given.
struct RawArchive {
  std::string bodies;
  std::vector<RawEntry> entries;
  bool deflate_directory = false;
  std::optional<std::int64_t> count;  // default: entries.size()
  std::optional<std::int64_t> directory_offset;  // default: right after the bodies
  std::string directory_override;      // used instead of the encoded entries when not empty
  bool wrong_crc = false;
};
std::string BuildArchive(const RawArchive& archive);

// A file body and its entry for RawArchive: deflated (or stored) at the
// current end of `archive.bodies`.
void AddBody(RawArchive& archive, const std::string& name, const std::string& path, const std::string& bytes,
             bool stored = false);

// Appends a package (the bytes of an archive and the footer) to a copy of `executable`.
void AttachPackage(const std::string& executable, const std::string& archive_file, const std::string& output);

struct ProcessResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};
// Runs a program to its end with TMPDIR set to `tmpdir` (when not empty).
ProcessResult Run(const std::vector<std::string>& argv, const std::string& tmpdir = {});

// A running child with a pipe to its standard input and from its output.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& tmpdir);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // The next line of the child's standard output, without the newline.
  std::string ReadLine();
  void CloseInput();
  void Signal(int signal);
  ProcessResult Wait();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffered_;
};

// Sets (or, with nullopt, unsets) an environment variable for one test.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Sets TMPDIR for one test.
class ScopedTmpdir : public ScopedEnvironment {
 public:
  explicit ScopedTmpdir(const std::string& value) : ScopedEnvironment("TMPDIR", value) {}
};

}  // namespace kib::test
