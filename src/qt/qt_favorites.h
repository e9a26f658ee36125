#pragma once
// The favourites: a folder of Internet-shortcut files ("[InternetShortcut]",
// "URL=...") under $XDG_DATA_HOME/kibrowser/Favorites, one file per page,
// named after the page. Sub-folders hold groups of them.

#include <string>
#include <vector>

namespace kib::qt {

struct Favorite {
  std::string name;  // the file name without ".url"
  std::string url;
  std::string file;  // full path
};

// $XDG_DATA_HOME/kibrowser/Favorites (default ~/.local/share/...).
std::string FavoritesFolder();

// Every shortcut below `folder`, sorted by name ignoring case; files without
// a URL line are left out.
std::vector<Favorite> ReadFavorites(const std::string& folder);

// The URL of one shortcut file; empty when it has none.
std::string ReadShortcutUrl(const std::string& file);

// A file name for a page's title: no path separators or control characters,
// not empty, at most 100 characters.
std::string FavoriteFileName(const std::string& title);

// Writes `folder`/`name`.url (creating the folder); false when it can't.
bool WriteFavorite(const std::string& folder, const std::string& name, const std::string& url);

}  // namespace kib::qt
