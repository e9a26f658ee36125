#pragma once
// The font families a project's labels and edit boxes name ("Fontname"),
// each once (ignoring case), in the order the file names them. A start
// prepares them while the toolkit starts, so that the first frame's text
// does not wait for the system's font matching.

#include <string>
#include <vector>

#include "project/project_lines.h"

namespace kib {

std::vector<std::string> FontFamilyNames(const ProjectLines& lines);

}  // namespace kib
