#include "elements/program_command.h"

#include <algorithm>

#include "base/text.h"

namespace kib {

namespace {

constexpr std::size_t kMaxArgumentChars = 1000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string Join(const std::vector<std::string>& words, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out += words[i];
  }
  return out;
}

// The arguments after the program, cut to 1000 characters in all (the
// blanks between them counted).
std::vector<std::string> ArgumentsFrom(const std::vector<std::string>& words, std::size_t first) {
  std::vector<std::string> arguments;
  std::size_t left = kMaxArgumentChars;
  for (std::size_t i = first; i < words.size() && left > 0; ++i) {
    if (!arguments.empty()) --left;
    std::string argument = LeftCodePoints(words[i], left);
    left -= std::min(left, argument.size());
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
  std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' && i + 1 < text.size() && text[i + 1] == '_') {
      // A placeholder is one piece, whatever its name holds.
      const std::size_t end = text.find("_>", i + 2);
      if (end != std::string_view::npos) {
        word.append(text.substr(i, end + 2 - i));
        in_word = true;
        i = end + 1;
        continue;
      }
    }
    if (c == '"') {
      in_word = true;
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        word += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    if (IsBlank(c) && !quoted) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    word += c;
    in_word = true;
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

ProgramCall SplitProgramCommand(const std::string& command, const ExpandFn& expand,
                                const FileExistsFn& exists) {
  std::vector<std::string> words = SplitCommandLine(command);
  for (std::string& word : words) word = expand(word);
  // The longest run of leading words that names a file on disk.
  for (std::size_t count = words.size(); count > 0; --count) {
    std::string file = Join(words, count);
    if (!file.empty() && exists(file)) {
      std::string dir = DirectoryPart(file);
      return ProgramCall{std::move(file), ArgumentsFrom(words, count), std::move(dir)};
    }
  }
  // Nothing on disk: the first word is the program, found by the shell.
  if (words.empty()) return {};
  return ProgramCall{words[0], ArgumentsFrom(words, 1), {}};
}

ProgramLaunch SplitClientCommand(const std::string& command,
                                 const std::string* program_files_dir) {
  ProgramLaunch launch;
  // A switch is a "/" that begins a word. A "/" inside a word belongs to a
  // path: the desktop names its programs by absolute paths ("/usr/bin/...").
  std::size_t slash = command.find(" /");
  if (slash == std::string::npos) {
    launch.file = command;
  } else {
    // The blank before the switch belongs to the parameters.
    launch.file = command.substr(0, slash);
    launch.parameters = command.substr(slash);
  }
  if (program_files_dir != nullptr) {
    static constexpr std::string_view kMarker = "%ProgramFiles%";
    std::size_t at = launch.file.find(kMarker);
    if (at != std::string::npos) launch.file.replace(at, kMarker.size(), *program_files_dir);
  }
  return launch;
}

}  // namespace kib
