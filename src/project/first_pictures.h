#pragma once
// The pictures a project's window shows as it first appears: every picture
// its blocks name outside the states ("Bitmap" of the main dialog and the
// panels, "Mask" of the buttons), those its start state names, and the ones
// it names in advance (the "Bitmaps" block). In the order the file names
// them, each once (ignoring case). A start decodes these ahead, on another
// thread, while the toolkit is set up.

#include <string>
#include <vector>

#include "project/project_lines.h"

namespace kib {

std::vector<std::string> FirstPictureNames(const ProjectLines& lines);

}  // namespace kib
