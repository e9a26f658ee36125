#include "base/project_path.h"

#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/folded_index.h"
#include "base/pending_files.h"
#include "base/text.h"

namespace kib {
namespace fs = std::filesystem;

namespace {

// NormalizeSeparators written into `out`, whose storage is reused.
void NormalizeInto(std::string& out, std::string_view name) {
  out.assign(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  // "C:/dir/file" names a path on a drive; here the drive is the root.
  if (out.size() >= 2 && out[1] == ':' &&
      ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z'))) {
    out.erase(0, 2);
    if (out.empty() || out[0] != '/') out.insert(out.begin(), '/');
  }
}

}  // namespace

std::string NormalizeSeparators(std::string_view name) {
  std::string out;
  NormalizeInto(out, name);
  return out;
}

namespace {

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The entry of `dir` whose name equals `component` ignoring case; the
// smallest such name when several differ only in case, so that the choice
// does not depend on the directory's order.
std::optional<fs::path> FindIgnoringCase(const fs::path& dir, const std::string& component) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string entry = it->path().filename().string();
    if (SameText(entry, component) && (!best || entry < *best)) best = entry;
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

// What a scope read of one directory.
struct Listing {
  enum class State { Read, Missing, Unreadable } state = State::Read;
  std::unordered_set<std::string> names;
  // Folded name -> the smallest entry with that folded name.
  std::unordered_map<std::string, std::string> folded;
};

thread_local DirectoryListingScope::Listings* active_listings = nullptr;

}  // namespace

struct DirectoryListingScope::Listings {
  std::unordered_map<std::string, Listing> dirs;
  // The two directories asked for last and their listings: a load asks for
  // the same one or two (the current directory and the data directory) for
  // name after name. The listings stay where they are in the map.
  struct Recent {
    std::string dir;
    const Listing* listing = nullptr;
  };
  Recent recent[2];
  // Buffers the search builds its names in, reused from name to name.
  std::string normalized;
  std::string current;
  std::string component;

  const Listing& Of(const std::string& dir) {
    for (const Recent& r : recent) {
      if (r.listing != nullptr && r.dir == dir) return *r.listing;
    }
    const auto [slot, made] = dirs.try_emplace(dir);
    Listing& listing = slot->second;
    recent[1] = std::move(recent[0]);
    recent[0].dir = dir;
    recent[0].listing = &listing;
    if (!made) return listing;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
      listing.state = ec == std::errc::permission_denied ? Listing::State::Unreadable
                                                         : Listing::State::Missing;
      return listing;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      std::string entry = it->path().filename().string();
      auto [folded, fresh] = listing.folded.try_emplace(FoldedKey(entry), entry);
      if (!fresh && entry < folded->second) folded->second = entry;
      listing.names.insert(std::move(entry));
    }
    return listing;
  }
};

DirectoryListingScope::DirectoryListingScope()
    : listings_(std::make_unique<Listings>()), outer_(active_listings) {
  active_listings = listings_.get();
}

DirectoryListingScope::~DirectoryListingScope() { active_listings = outer_; }

namespace {

// The components of a path written with "/", without empty ones and ".".
std::vector<std::string> PathComponents(const std::string& normalized) {
  std::vector<std::string> components;
  std::size_t pos = 0;
  while (pos <= normalized.size()) {
    std::size_t slash = normalized.find('/', pos);
    if (slash == std::string::npos) slash = normalized.size();
    std::string component = normalized.substr(pos, slash - pos);
    pos = slash + 1;
    if (!component.empty() && component != ".") components.push_back(std::move(component));
  }
  return components;
}

// `component` added to a path the way fs::path's "/=" adds it.
void AppendComponent(std::string& path, std::string_view component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

// ResolveProjectPath's search from the listings of a scope: the same answer,
// with no file system call for a name that is not there once its directories
// have been read. The path is built as a plain string (a load asks this for
// every picture name, most of them perhaps missing).
std::optional<fs::path> ResolveFromListings(DirectoryListingScope::Listings& listings,
                                            std::string_view start, std::string_view normalized) {
  std::string& current = listings.current;
  current.assign(start);
  std::string& component_text = listings.component;
  for (std::size_t pos = 0; pos <= normalized.size();) {
    std::size_t slash = normalized.find('/', pos);
    if (slash == std::string_view::npos) slash = normalized.size();
    const std::string_view component = normalized.substr(pos, slash - pos);
    pos = slash + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      AppendComponent(current, component);
      continue;
    }
    const Listing& listing = listings.Of(current);
    if (listing.state == Listing::State::Missing) return std::nullopt;
    if (listing.state == Listing::State::Unreadable) {
      AppendComponent(current, component);
      continue;
    }
    // The folded name first: a name that is not there (most names a load
    // asks about) is told by one look-up. The exact name, when there, wins
    // over the smallest of its case variants.
    FoldInto(component_text, component);
    const auto found = listing.folded.find(component_text);
    if (found == listing.folded.end()) return std::nullopt;
    component_text.assign(component);
    AppendComponent(current, listing.names.count(component_text) > 0 ? component : std::string_view(found->second));
  }
  if (!Exists(current)) return std::nullopt;
  return fs::path(current);
}

}  // namespace

std::optional<fs::path> ResolveProjectPath(std::string_view base_dir, std::string_view name) {
  // In a scope the name is normalised into the scope's buffer: a load asks
  // this for every picture name, most of them perhaps missing.
  std::string own_normalized;
  std::string& normalized = active_listings != nullptr ? active_listings->normalized : own_normalized;
  NormalizeInto(normalized, name);
  if (normalized.empty()) return std::nullopt;
  const bool absolute = normalized[0] == '/';
  // A file that a background unpack has still to write is waited for; the
  // listings a scope read before it came no longer tell the truth about it.
  const bool waited =
      PendingFiles::Current() != nullptr &&
      AwaitPendingFile((absolute ? fs::path(normalized)
                                 : fs::path(base_dir.empty() ? "." : std::string(base_dir)) / normalized)
                           .string());
  if (active_listings != nullptr && !waited) {
    const std::string_view start = absolute ? std::string_view("/") : base_dir.empty() ? std::string_view(".") : base_dir;
    return ResolveFromListings(*active_listings, start, normalized);
  }
  fs::path start = absolute ? fs::path("/") : fs::path(base_dir.empty() ? "." : std::string(base_dir));
  const fs::path exact = absolute ? fs::path(normalized) : start / normalized;
  if (Exists(exact)) return exact;

  fs::path current = start;
  for (const std::string& component : PathComponents(normalized)) {
    if (component == "..") {
      current /= component;
      continue;
    }
    if (Exists(current / component)) {
      current /= component;
      continue;
    }
    auto found = FindIgnoringCase(current, component);
    if (!found) return std::nullopt;
    current = *found;
  }
  if (!Exists(current)) return std::nullopt;
  return current;
}

bool ProjectFileExists(std::string_view base_dir, std::string_view name) {
  return ResolveProjectPath(base_dir, name).has_value();
}

}  // namespace kib
