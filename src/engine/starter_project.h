#pragma once
// `kibrowser --new DIR`: a small browser project to start from, written
// into an empty or new folder. Its pictures are drawn here, so that the
// starter needs no files beside the executable: a dark skin with rounded
// corners in two sizes (the states Normal and Compact), back, forward,
// reload, move and close buttons in four looks each, an address box, the
// page title, and a start page whose links switch between the two states.

#include <string>
#include <vector>

namespace kib {

// Writes the project into `dir` (created when missing). Throws kib::Error
// naming the folder when it is not empty or a file cannot be written.
// Returns the files written, relative to `dir`.
std::vector<std::string> WriteStarterProject(const std::string& dir);

}  // namespace kib
