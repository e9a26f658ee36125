/*
 * Gives the archive tests scratch directories, file helpers, hand-built archive bytes and child
 * processes. RawArchive and AddBody collect bodies and their entries; BuildArchive then lays out
 * the bodies, the directory of 532-byte records (raw or deflated) and a 36-byte trailer whose CRC,
 * count and directory offset come from those parts unless the test overrides them. AttachPackage
 * appends such an archive and its footer to a copy of an executable. Run executes a program to its
 * end and collects its output, while Child keeps one running for line-by-line talk over pipes;
 * both share Spawn and StatusOf.
 */
#include "archive_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "archive/package_footer.h"

namespace kib::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kibtest.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the pattern string itself becomes the created path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // Errors go to the error_code so that the destructor never throws; owner rights are added to the
  // top directory first so that removal can enter it even if a test took them away.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string UnpackBase(const std::string& tmpdir) {
  return tmpdir + "/kibrowser-" + std::to_string(::geteuid());
}

std::vector<std::string> Leftovers(const std::string& tmpdir) {
  // UnpackBase("") yields "/kibrowser-<euid>", and dropping the leading slash leaves the bare
  // folder name, e.g. "kibrowser-1000" for euid 1000.
  const std::string base_name = UnpackBase("").substr(1);
  std::vector<std::string> left;
  for (const std::string& name : ListDirectory(tmpdir)) {
    if (name != base_name) left.push_back(name);
  }
  // A missing unpack base gives no names, because ListDirectory swallows the error.
  for (const std::string& name : ListDirectory(UnpackBase(tmpdir))) left.push_back(base_name + "/" + name);
  return left;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Exists(const std::string& path) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling symlink still counts as existing.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::map<std::string, std::string> ReadTree(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
  }
  return files;
}

std::vector<std::string> ListDirectory(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  // Entries come in an unspecified order; sorting makes the result comparable with a fixed list.
  for (const auto& entry : fs::directory_iterator(directory, error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Deflate(const std::string& bytes) {
  // compressBound is the worst-case size; compress2 lowers length to the real size, which the
  // resize then keeps.
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(length, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  out.resize(length);
  return out;
}

std::uint32_t CrcOf(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

namespace {

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  // Little-endian: byte at+0 gets bits 0-7, and so on; 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A one-byte length followed by the text; the bytes after the text stay as they were, zero in a
// fresh record.
void PutShortString(std::string& bytes, std::size_t at, const std::string& text) {
  bytes[at] = static_cast<char>(text.size());
  bytes.replace(at + 1, text.size(), text);
}

}  // namespace

std::string EntryRecord(const RawEntry& entry) {
  // Layout by offset: name at 0 and path at 256 (each a length byte plus text), size at 512,
  // offset at 520, CRC at 524, stored flag at 528; all other bytes stay zero.
  std::string record(532, '\0');
  PutShortString(record, 0, entry.name);
  PutShortString(record, 256, entry.path);
  PutLe32(record, 512, static_cast<std::uint32_t>(entry.size));
  PutLe32(record, 520, static_cast<std::uint32_t>(entry.offset));
  PutLe32(record, 524, entry.crc);
  record[528] = static_cast<char>(entry.stored);
  return record;
}

std::string BuildArchive(const RawArchive& archive) {
  std::string directory = archive.directory_override;
  if (directory.empty()) {
    for (const RawEntry& entry : archive.entries) directory += EntryRecord(entry);
    // Only the encoded entries are deflated; an override is used byte for byte, so a test can
    // supply its own compressed stream.
    if (archive.deflate_directory) directory = Deflate(directory);
  }
  std::string file = archive.bodies + directory;
  std::string trailer(36, '\0');
  // The CRC covers bodies and directory but not the trailer; wrong_crc flips its lowest bit.
  PutLe32(trailer, 0, CrcOf(file) ^ (archive.wrong_crc ? 1u : 0u));
  PutLe32(trailer, 4, static_cast<std::uint32_t>(archive.count.value_or(static_cast<std::int64_t>(archive.entries.size()))));
  // By default the directory starts right after the bodies, e.g. bodies of 10 and 20 bytes put it
  // at offset 30.
  PutLe32(trailer, 16, static_cast<std::uint32_t>(archive.directory_offset.value_or(
                                  static_cast<std::int64_t>(archive.bodies.size()))));
  trailer[20] = archive.deflate_directory ? 1 : 0;
  return file + trailer;
}

void AddBody(RawArchive& archive, const std::string& name, const std::string& path, const std::string& bytes,
             bool stored) {
  // Size and CRC describe the uncompressed bytes, while the offset is where the body starts, i.e.
  // the length of bodies before this append.
  RawEntry entry{name, path, static_cast<std::int32_t>(bytes.size()), static_cast<std::int32_t>(archive.bodies.size()),
                 CrcOf(bytes), static_cast<std::uint8_t>(stored ? 1 : 0)};
  archive.bodies += stored ? bytes : Deflate(bytes);
  archive.entries.push_back(entry);
}

void AttachPackage(const std::string& executable, const std::string& archive_file, const std::string& output) {
  const std::string payload = ReadFile(archive_file);
  const auto footer = EncodePackageFooter(payload.size());
  WriteFile(output, ReadFile(executable) + payload + std::string(footer.begin(), footer.end()));
  // Permissions are replaced, not added, so the output is owner-readable, writable and executable
  // whatever the copy started with.
  fs::permissions(output, fs::perms::owner_all);
}

namespace {

std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  // The pointers borrow the strings of argv, which must outlive their use; the vector ends with
  // the null that execv requires.
  for (const auto& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

ProcessResult StatusOf(int status) {
  ProcessResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  // After a signal exit_code stays -1, as the header documents.
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& tmpdir, int in, int out, int err) {
  // The argument array is built before fork, so the child only calls dup2, signal, execv and
  // _exit.
  const auto args = ArgvOf(argv);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!tmpdir.empty()) ::setenv("TMPDIR", tmpdir.c_str(), 1);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The test runner may ignore these; the child must see the defaults.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  // The parent returns the child's pid; a failed execv shows up only as exit code 127.
  return pid;
}

}  // namespace

ProcessResult Run(const std::vector<std::string>& argv, const std::string& tmpdir) {
  int out[2];
  int err[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the program; dup2 gives the child copies on 0, 1
  // and 2 without that flag.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Stdin is /dev/null so that a program reading input gets end-of-file at once instead of
  // waiting.
  const pid_t pid = Spawn(argv, tmpdir, null_in, out[1], err[1]);
  ::close(null_in);
  ::close(out[1]);
  ::close(err[1]);
  // Small outputs: reading one pipe to its end before the other can't block the child for long.
  std::string out_text = ReadAll(out[0]);
  // Each ReadAll returns only at end-of-file, which comes once every write end is closed; that is
  // why the parent closed its copies first.
  std::string err_text = ReadAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // waitpid runs after both pipes are drained, so the result holds the complete output.
  ProcessResult result = StatusOf(status);
  result.out = std::move(out_text);
  result.err = std::move(err_text);
  return result;
}

Child::Child(const std::vector<std::string>& argv, const std::string& tmpdir) {
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Standard error is shared with the test process rather than captured.
  pid_ = Spawn(argv, tmpdir, in[0], out[1], 2);
  ::close(in[0]);
  ::close(out[1]);
  in_ = in[1];
  out_ = out[0];
}

Child::~Child() {
  // Input is closed before waiting, so a child that reads until end-of-file can finish instead of
  // leaving Wait blocked.
  CloseInput();
  if (pid_ > 0) Wait();
  if (out_ >= 0) ::close(out_);
}

std::string Child::ReadLine() {
  for (;;) {
    const std::size_t newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    char buffer[256];
    const ssize_t got = ::read(out_, buffer, sizeof buffer);
    // At end-of-file or a read error, whatever is buffered comes back without a newline and the
    // buffer is emptied; an empty string then means the output ended.
    if (got <= 0) return std::exchange(buffered_, {});
    buffered_.append(buffer, static_cast<std::size_t>(got));
  }
}

void Child::CloseInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

void Child::Signal(int signal) { ::kill(pid_, signal); }

ProcessResult Child::Wait() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Resetting pid_ keeps the destructor from waiting a second time.
  pid_ = -1;
  return StatusOf(status);
}

}  // namespace kib::test
