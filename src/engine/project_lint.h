#pragma once
// The author's linter: reads a loaded project's lines again, with the key
// tables the loader uses, and finds what the loader passes over in silence:
// keys it does not know, closing lines it does not take, names that lead
// nowhere, values a state cannot apply, placeholders that name nothing.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "project/project_lines.h"

namespace kib {

class TSKBuilder;

enum class Severity {
  Error,    // the browser does not work as the project is written
  Warning,  // it works, but probably not as meant
};

struct LintFinding {
  std::size_t line = 0;  // 1-based; 0 when no line is to blame
  Severity severity = Severity::Error;
  std::string message;
};

// Why the picture file at a path gives no picture ("" when it gives one).
using PictureProblem = std::function<std::string(const std::string& path)>;

// The findings on the lines of a project that loaded into `builder`. Every
// state is applied once, in file order (as --state would), to find the values
// that stop it; the builder's look changes accordingly. With
// `picture_problem`, every picture that exists is also asked whether it can
// be read.
std::vector<LintFinding> LintProject(TSKBuilder& builder, const ProjectLines& lines,
                                     PictureProblem picture_problem = {});

// The key of `candidates` nearest to `word` (a typing mistake away), or empty.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace kib
