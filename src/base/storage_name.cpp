/*
 * Builds a file-name-safe storage name. An own project or an empty data directory gets the cleaned
 * executable name, or "kibrowser" if that cleans to nothing. Otherwise the name is "kibrowser-",
 * the folder's cleaned last component, "-" and an eight-hex-digit FNV-1a digest of the folder's
 * whole path.
 */
#include "base/storage_name.h"

#include <cstdint>
#include <cstdio>

namespace kib {

namespace {

// Swaps any other character for '_' and drops leading dots.
std::string Clean(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    out.push_back(kept ? c : '_');
  }
  // Never a hidden name, "." or "..".
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  if (out.size() > 64) out.resize(64);
  return out;
}

// FNV-1a: a stable digest of the path, the same on every run and machine.
std::uint32_t Digest(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

std::string BrowserStorageName(std::string_view executable_name, bool own_project,
                               std::string_view data_dir) {
  if (own_project || data_dir.empty()) {
    std::string name = Clean(executable_name);
    return name.empty() ? std::string("kibrowser") : name;
  }
  // Trailing slashes are dropped first, so "/a/b/" and "/a/b" get the same folder and digest; a
  // lone "/" is kept.
  std::string_view dir = data_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  const std::size_t slash = dir.rfind('/');
  std::string folder = Clean(slash == std::string_view::npos ? dir : dir.substr(slash + 1));
  // A folder made only of dots, or the root "/", cleans to empty.
  if (folder.empty()) folder = "project";
  char digest[9];
  std::snprintf(digest, sizeof digest, "%08x", static_cast<unsigned>(Digest(dir)));
  return "kibrowser-" + folder + "-" + digest;
}

}  // namespace kib
