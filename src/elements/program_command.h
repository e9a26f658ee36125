#pragma once
// How an "Exec Program" command line and a default client's command are cut
// into the file to open and its parameters. Pure functions: whether a file
// exists is asked through `exists`, so the rules can be checked without a disk.

#include <functional>
#include <string>

namespace kib {

struct ProgramLaunch {
  std::string file;         // what the shell opens; empty: nothing to start
  std::string parameters;   // handed to the program as written
  std::string working_dir;  // the directory of `file` when it was found on disk, else empty
  friend bool operator==(const ProgramLaunch&, const ProgramLaunch&) = default;
};

using FileExistsFn = std::function<bool(const std::string&)>;

// The command as a whole when it names an existing file (a document whose
// path holds blanks opens whole); otherwise the longest run of words that
// names an existing file, the rest being its parameters; otherwise the first
// word is the program and the rest its parameters.
ProgramLaunch SplitProgramCommand(const std::string& command, const FileExistsFn& exists);

// A default client's command: the text before the first switch (a "/" that
// begins a word) is the file, the rest, from the blank before the switch,
// the parameters; without a switch the whole text is the file. Quotes stay.
// The first "%ProgramFiles%" of the file becomes `program_files_dir` when given.
ProgramLaunch SplitClientCommand(const std::string& command, const std::string* program_files_dir);

// The directory part of a path, up to and including its last separator.
std::string DirectoryPart(const std::string& path);

}  // namespace kib
