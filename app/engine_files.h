#pragma once
// The web engine stops the whole program (an abort, no message a person
// sees) when its helper process or its resources are missing, and only the
// first time a page is made. (Without its locales it only warns.) The window module looks for them first, where
// the engine will, so that such a start ends with a message instead.

#include <string>

namespace kib {

// Empty when the engine finds what it needs; else a message naming the
// missing files and how to get them. Needs the application object (Qt
// reads a qt.conf beside the executable only then).
std::string MissingEngineFiles();

}  // namespace kib
