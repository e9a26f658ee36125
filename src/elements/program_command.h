#pragma once
// How an "Exec Program" command line and a default client's command are cut
// into the file to open and its arguments. Pure functions: whether a file
// exists is asked through `exists`, so the rules can be checked without a disk.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kib {

struct ProgramLaunch {
  std::string file;         // what the shell opens; empty: nothing to start
  std::string parameters;   // handed to the program as written
  std::string working_dir;  // the directory of `file` when it was found on disk, else empty
  friend bool operator==(const ProgramLaunch&, const ProgramLaunch&) = default;
};

// A program to start with its arguments, each handed over as it is.
struct ProgramCall {
  std::string file;                    // what the shell opens; empty: nothing to start
  std::vector<std::string> arguments;  // one entry per argument
  std::string working_dir;             // the directory of `file` when it was found on disk, else empty
  friend bool operator==(const ProgramCall&, const ProgramCall&) = default;
};

using FileExistsFn = std::function<bool(const std::string&)>;
using ExpandFn = std::function<std::string(const std::string&)>;

// A command line cut into words: blanks separate words; double quotes keep
// blanks inside a word and are dropped ("" inside quotes is one quote); a
// placeholder ("<_Main Web.url_>") is kept whole inside its word.
std::vector<std::string> SplitCommandLine(std::string_view text);

// An "Exec Program" command as the author wrote it. It is cut into words
// first and each word is expanded on its own (`expand` fills in the
// placeholders), so that whatever a placeholder inserts (an address a page
// chose, say) stays inside its word: never another argument, never the
// program. The program is the whole command when it names an existing file
// (a document whose path holds blanks opens whole); otherwise the longest
// run of leading words that names an existing file, the other words being
// its arguments; otherwise the first word, the others its arguments. The
// arguments hold at most 1000 characters in all.
ProgramCall SplitProgramCommand(const std::string& command, const ExpandFn& expand,
                                const FileExistsFn& exists);

// A default client's command: the text before the first switch (a "/" that
// begins a word) is the file, the rest, from the blank before the switch,
// the parameters; without a switch the whole text is the file. Quotes stay.
// The first "%ProgramFiles%" of the file becomes `program_files_dir` when given.
ProgramLaunch SplitClientCommand(const std::string& command, const std::string* program_files_dir);

// The directory part of a path, up to and including its last separator.
std::string DirectoryPart(const std::string& path);

}  // namespace kib
