#pragma once
// Steps that the Debian package and the portable build share: a lean copy of
// the engine, the icon in every size, and plain file copies.

#include <functional>
#include <map>
#include <string>

namespace kib::pack {

using Warn = std::function<void(const std::string&)>;

// The engine copied to `target` without symbols and notes (strip), or as it
// is when strip is missing (with a warning).
void CopyLeanEngine(const std::string& engine, const std::string& target, const Warn& warn);

// The author's icon (png, ico, bmp) as PNG files in the freedesktop sizes,
// written by kibpack-qt into `directory`: size -> file.
std::map<int, std::string> MakeIconSizes(const std::string& qt_helper, const std::string& icon,
                                         const std::string& directory);

// The engine's own icon, a scalable picture, for browsers published without one.
const std::string& DefaultIconSvg();

// Copies the bytes of `source` (following links) to `target` with `mode`,
// creating its folder.
void CopyFileTo(const std::string& source, const std::string& target, unsigned mode);
void WriteFileTo(const std::string& target, const std::string& bytes, unsigned mode);

// kibpack-qt beside kibpack (installed or in the build tree), or empty.
std::string FindQtHelper();

}  // namespace kib::pack
