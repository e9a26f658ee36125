/*
 * Finds references in a project's pages that lead into top-level folders a package leaves out.
 * FindUnpackedReferences lists the project's top-level folders and pages, adds the pages found
 * anywhere below Additional, and hands each page's text with the folder list to
 * UnpackedReferencesIn. That function takes the raw values found by References and drops those
 * with a scheme, absolute ones, and ones that stay at the top level or climb out. It keeps those
 * whose first path part names a folder that is not packed, ignoring case. Results come page by
 * page in sorted path order, and by line within a page.
 */
#include "engine/page_references.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/text.h"

namespace kib {

namespace fs = std::filesystem;

namespace {

// Pages larger than this are no hand-written pages: they are passed over.
constexpr std::uintmax_t kMaxPageBytes = 4 * 1024 * 1024;

// The extension is compared lower-cased, so "INDEX.HTM" counts; a file without an extension gives
// "" and matches nothing.
bool IsPage(const fs::path& path) {
  const std::string ext = LowerCase(path.extension().string());
  for (const char* page : {".htm", ".html", ".xhtml", ".css", ".js", ".mjs", ".svg"})
    if (ext == page) return true;
  return false;
}

// The starts of the references in a text: after src=, href=, url( and the
// quoted strings of @import and scripts' import ... from.
struct Found {
  std::size_t at;
  std::string text;
};

// Markers are looked for in a lower-cased copy, while values are cut from the original text so
// references keep their case; a position found in the copy is used as is in the original. Results
// come grouped by marker, not by position.
std::vector<Found> References(std::string_view text) {
  std::vector<Found> found;
  const std::string lower = LowerCase(std::string(text));
  // Skips blanks and takes an optional quote (", ' or `). A quoted value runs to the matching
  // quote or the end of the line; an unquoted one stops at a blank, tab, '>', ')' or newline.
  // Example: "url( 'a.png')" gives "a.png".
  const auto value_at = [&](std::size_t p, bool quoted_only) {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    char quote = 0;
    if (p < text.size() && (text[p] == '"' || text[p] == '\'' || text[p] == '`')) quote = text[p++];
    // "import x from y" without quotes records nothing.
    if (quote == 0 && quoted_only) return;
    const std::size_t start = p;
    while (p < text.size() && text[p] != '\n' &&
           (quote ? text[p] != quote : (text[p] != ' ' && text[p] != '>' && text[p] != ')' && text[p] != '\t')))
      ++p;
    // An empty value, such as "src=" at the end of the text, is recorded too; UnpackedReferencesIn
    // drops it.
    found.push_back({start, std::string(text.substr(start, p - start))});
  };
  // The blank before "from" keeps words that merely end in "from" from counting.
  for (const char* marker : {"src", "href", "url(", "@import", " from"}) {
    const std::string_view m = marker;
    // Each search restarts one past the last hit, so every occurrence of the marker is visited.
    for (std::size_t p = lower.find(m); p != std::string::npos; p = lower.find(m, p + 1)) {
      std::size_t q = p + m.size();
      if (m == "src" || m == "href") {
        // An attribute: a name on its own, then "=".
        if (p > 0 && (std::isalnum(static_cast<unsigned char>(lower[p - 1])) || lower[p - 1] == '-')) continue;
        while (q < lower.size() && (lower[q] == ' ' || lower[q] == '\t')) ++q;
        // "srcset=" ends here, because 's' rather than '=' follows "src".
        if (q >= lower.size() || lower[q] != '=') continue;
        ++q;
      }
      // Words after "from" or "@import" are a reference only when quoted.
      value_at(q, m == " from" || m == "@import");
    }
  }
  return found;
}

}  // namespace

// Exactly these three names, compared ignoring case.
bool IsPackedFolderName(std::string_view name) {
  return SameText(name, "Graphics") || SameText(name, "Sounds") || SameText(name, "Additional");
}

std::vector<UnpackedReference> UnpackedReferencesIn(std::string_view text, const std::string& page,
                                                    const std::vector<std::string>& folders) {
  std::vector<UnpackedReference> out;
  // Relative references are resolved against the page's own folder; a top-level page has an empty
  // parent.
  const fs::path page_dir = fs::path(page).parent_path();
  for (const Found& f : References(text)) {
    std::string ref = f.text;
    // The query and fragment are cut: "js/app.js?v=2" becomes "js/app.js", and "#top" becomes
    // empty and is skipped.
    const std::size_t cut = ref.find_first_of("?#");
    if (cut != std::string::npos) ref.resize(cut);
    if (ref.empty() || ref[0] == '/' || ref[0] == '\\') continue;
    // "https:", "data:", "mailto:", "javascript:" and the like.
    const std::size_t colon = ref.find(':');
    if (colon != std::string::npos && ref.find_first_of("/\\") > colon) continue;
    std::string normal = ref;
    // Backslashes become '/', so fs::path splits the reference into parts on every system.
    std::replace(normal.begin(), normal.end(), '\\', '/');
    // From the page "Additional/help.htm", "../js/app.js" normalises to "js/app.js", whose first
    // part is "js".
    const fs::path resolved = (page_dir / normal).lexically_normal();
    auto first = resolved.begin();
    // A single part is a file in the project folder itself, which is packed.
    if (first == resolved.end() || std::next(first) == resolved.end()) continue;  // a top-level file
    const std::string top = first->string();
    // ".." leads out of the project folder, so it is no folder of the project.
    if (top == ".." || top == ".") continue;
    // Requests below the data directory ignore case, as on the system the
    // projects come from.
    const auto folder =
        std::find_if(folders.begin(), folders.end(), [&](const std::string& name) { return SameText(name, top); });
    // The folder is reported as it is named on disk, not as the reference writes it.
    if (folder == folders.end() || IsPackedFolderName(*folder)) continue;
    // The line is one plus the number of newlines before the value's start.
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(f.at), '\n'));
    out.push_back({page, line, f.text, *folder});
  }
  // std::sort is not stable, so references on the same line keep no fixed order.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
  return out;
}

std::vector<UnpackedReference> FindUnpackedReferences(const std::string& project_dir) {
  std::vector<UnpackedReference> out;
  std::error_code ec;
  // An empty directory means the current one.
  const fs::path root(project_dir.empty() ? "." : project_dir);
  std::vector<std::string> folders;
  std::vector<fs::path> pages;
  // Any listing error ends the walk quietly and keeps what was found up to then.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory(ec)) {
      folders.push_back(name);
    } else if (IsPage(it->path())) {
      // Top-level pages are stored by file name alone, that is, relative to the root.
      pages.push_back(name);
    }
  }
  // Nothing is left out when every folder is packed.
  if (std::all_of(folders.begin(), folders.end(), [](const std::string& f) { return IsPackedFolderName(f); }))
    return out;
  for (const std::string& folder : folders) {
    // Only the Additional tree is searched for further pages; pages in any other folder are not
    // read.
    if (!SameText(folder, "Additional")) continue;
    for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec)) {
      // Stored relative to the root, such as "Additional/help/index.htm".
      if (it->is_regular_file(ec) && IsPage(it->path())) pages.push_back(it->path().lexically_relative(root));
    }
  }
  std::sort(pages.begin(), pages.end());
  for (const fs::path& page : pages) {
    // Both an unreadable size, which also sets ec, and an oversized page skip the page.
    if (fs::file_size(root / page, ec) > kMaxPageBytes || ec) continue;
    std::ifstream in(root / page, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The generic form has "/" separators, which the report shows and against which references are
    // resolved.
    auto found = UnpackedReferencesIn(text, page.generic_string(), folders);
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return out;
}

}  // namespace kib
