#pragma once
// What the web engine does with a request for a local file. Two concerns meet
// here. Pages written on Windows name the project's files with any letter
// case ("..\Graphics\Logo.GIF" for graphics/logo.gif): requests below the
// data directory that miss their exact name are sent to the file that
// matches ignoring case. And the engine lets every local page read any local
// file: a project page (a file below the data directory) may only read
// files below it, so that a project page that runs script from elsewhere
// cannot read the user's files.

#include <string>
#include <string_view>

namespace kib {

enum class FileRequestKind {
  // A top-level view loading an address the user typed or the browser asked
  // for (start page, navigation commands, history): always allowed.
  EngineNavigation,
  // A page sending its own view somewhere (a link, a script, a form), or the
  // first load of a window that a page opened.
  PageNavigation,
  // Everything a page loads into itself: frames, pictures, style sheets,
  // scripts, requests from script.
  Subresource,
};

enum class FileRequestAction { Allow, Redirect, Block };

struct FileRequestDecision {
  FileRequestAction action = FileRequestAction::Allow;
  std::string path;  // for Redirect: the file to load instead
};

// `path` is the local path the request asks for; `page_path` the local path
// of the page shown in the requesting view, empty when that view shows no
// local file (a new window, a blank page; web pages never get here, the
// engine refuses them local files). `data_dir` is absolute.
FileRequestDecision DecideFileRequest(std::string_view data_dir, std::string_view path,
                                      std::string_view page_path, FileRequestKind kind);

// True when `path` lies inside `dir` (both absolute; compared after removing
// "." and ".." lexically).
bool IsInsideDirectory(std::string_view dir, std::string_view path);

}  // namespace kib
