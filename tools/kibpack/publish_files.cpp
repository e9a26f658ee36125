/*
 * Puts the files of a published browser in place: each copy or write creates the target's parent
 * folders, then writes the bytes and sets the mode, and throws kib::Error at the first failure.
 * CopyLeanEngine runs strip when FindProgram finds it and otherwise falls back to CopyFileTo.
 * MakeIconSizes runs the kibpack-qt helper, which FindQtHelper looks for beside the running
 * program, and collects the PNG files it wrote.
 */
#include "publish_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "archive/project_location.h"
#include "base/error.h"
#include "command.h"
#include "default_icon.h"

namespace kib::pack {

namespace fs = std::filesystem;

void CopyFileTo(const std::string& source, const std::string& target, unsigned mode) {
  fs::create_directories(fs::path(target).parent_path());
  std::error_code error;
  // fs::canonical follows links, so a linked source is copied as the file it points to;
  // overwrite_existing lets a later publish replace an earlier copy.
  fs::copy_file(fs::canonical(source), target, fs::copy_options::overwrite_existing, error);
  if (error) throw Error("Unable to copy " + source + " to " + target + ": " + error.message());
  // The mode is set after the bytes are in place, so the target ends with `mode` whatever the copy
  // left.
  if (::chmod(target.c_str(), mode) != 0) throw Error("Unable to set the mode of " + target);
}

void WriteFileTo(const std::string& target, const std::string& bytes, unsigned mode) {
  fs::create_directories(fs::path(target).parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream is closed before the check, so errors while flushing the last bytes also show in
  // its state.
  if (!out) throw Error("Unable to write " + target);
  if (::chmod(target.c_str(), mode) != 0) throw Error("Unable to set the mode of " + target);
}

void CopyLeanEngine(const std::string& engine, const std::string& target, const Warn& warn) {
  std::error_code ignored;
  if (!fs::is_regular_file(engine, ignored)) throw Error("Unable to read the engine " + engine);
  if (FindProgram("strip").empty()) {
    if (warn) warn("strip is not installed (Debian package binutils): the engine keeps its symbols");
    CopyFileTo(engine, target, 0755);
    return;
  }
  // -o writes the stripped result to target, so the engine itself stays unchanged;
  // --strip-unneeded keeps only the symbols that relocation needs.
  RunOrThrow({"strip", "--strip-unneeded", "--remove-section=.comment", "--remove-section=.note", "-o", target,
              engine});
  // Sets the same 0755 that the plain-copy branch gives, so the copy is executable either way.
  if (::chmod(target.c_str(), 0755) != 0) throw Error("Unable to set the mode of " + target);
}

std::map<int, std::string> MakeIconSizes(const std::string& qt_helper, const std::string& icon,
                                         const std::string& directory) {
  const CommandResult made = RunCommand({qt_helper, "--icons", icon, directory});
  if (made.exit_code != 0) {
    std::string reason = made.err.empty() ? "kibpack-qt failed" : made.err;
    // rfind with position 0 tests for a prefix: "kibpack-qt: cannot write D/16.png\n" becomes
    // "cannot write D/16.png" once the trailing newlines are also dropped.
    if (reason.rfind("kibpack-qt: ", 0) == 0) reason.erase(0, 12);
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    throw Error(reason);
  }
  std::map<int, std::string> sizes;
  // These sizes match the ones kibpack-qt writes; if any file is absent, the result is an error
  // rather than a partial map.
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string file = directory + "/" + std::to_string(size) + ".png";
    if (!fs::is_regular_file(file)) throw Error("kibpack-qt wrote no " + file);
    sizes[size] = file;
  }
  return sizes;
}

const std::string& DefaultIconSvg() {
  // Built once, on the first call; the returned reference stays valid for the rest of the program.
  static const std::string svg = kDefaultIconSvg;
  return svg;
}

std::string FindQtHelper() {
  const fs::path self = fs::path(CurrentExecutable()).parent_path();
  const fs::path candidate = self / "kibpack-qt";
  return fs::is_regular_file(candidate) ? candidate.string() : std::string();
}

}  // namespace kib::pack
