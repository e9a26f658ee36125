#pragma once
// References from a project's own pages (HTML, CSS, scripts) to files in a
// folder that a published browser does not carry. Only the top-level files
// and the folders Graphics, Sounds and Additional are packed: a page that
// works from the project folder but loads "js/app.js" breaks once
// published, and only there.
//
// Usage: the project check reports each reference at its page and line;
// the packer refuses to leave out a folder that pages refer to.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kib {

struct UnpackedReference {
  std::string page;       // relative to the project folder, "/" separators
  std::size_t line = 0;   // 1-based
  std::string reference;  // as written in the page
  std::string folder;     // the left-out top-level folder it leads into
};

// True for the folders a package carries (compared ignoring case).
bool IsPackedFolderName(std::string_view name);

// Every reference of the project's pages (top-level files and those below
// Additional, by extension: htm, html, xhtml, css, js, mjs, svg) that leads
// into a top-level folder of the project that is not packed. Links with a
// scheme ("https:", "data:"), fragments and absolute paths are passed over.
std::vector<UnpackedReference> FindUnpackedReferences(const std::string& project_dir);

// The references found in one page's text, as above, for a page at
// `page_dir` (relative to the project, "" at the top) and the project's
// top-level folders `folders`.
std::vector<UnpackedReference> UnpackedReferencesIn(std::string_view text, const std::string& page,
                                                    const std::vector<std::string>& folders);

}  // namespace kib
