#include "deb_builder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "base/error.h"
#include "command.h"
#include "scratch_directory.h"
#include "window_runtime.h"

namespace kib::pack {

namespace fs = std::filesystem;

namespace {

// Cuts trailing whitespace first, then leading; "  a b \n" gives "a b" and all-whitespace gives
// "".
std::string Trim(std::string text) {
  const auto end = text.find_last_not_of(" \t\r\n");
  text.erase(end == std::string::npos ? 0 : end + 1);
  const auto start = text.find_first_not_of(" \t\r\n");
  return start == std::string::npos ? std::string() : text.substr(start);
}

// Drops empty items: "a, ,b," gives {"a", "b"}.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream stream(list);
  std::string item;
  while (std::getline(stream, item, ',')) {
    item = Trim(item);
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// Keeps the name before the first space, '(' or '|': "libc6 (>= 2.34)" gives "libc6", "a|b" gives
// "a".
std::string PackageOf(const std::string& dependency) {
  return Trim(dependency.substr(0, dependency.find_first_of(" (|")));
}

// The Depends that the libraries of `files` need, with the lowest versions
// their symbols allow (dpkg-shlibdeps reads the installed packages' symbol
// files; it wants to run in a source tree, so it gets a minimal one).
std::vector<std::string> LibraryDepends(const std::vector<std::string>& files, const std::string& scratch) {
  // The minimal debian/control makes the scratch folder a source tree; -O prints the substitution
  // variables to stdout.
  const std::string tree = scratch + "/shlibs";
  WriteFileTo(tree + "/debian/control", "Source: kibpack\n\nPackage: kibpack\nArchitecture: any\n", 0644);
  std::vector<std::string> argv = {"dpkg-shlibdeps", "-O"};
  // Paths are made absolute because the tool runs inside the tree.
  for (const auto& file : files) argv.push_back(fs::absolute(file).string());
  std::istringstream lines(RunOrThrow(argv, tree));
  std::string line;
  while (std::getline(lines, line)) {
    const std::string key = "shlibs:Depends=";
    // A line "shlibs:Depends=libc6 (>= 2.34), libfoo1" yields those two entries; a missing line is
    // an error below.
    if (line.rfind(key, 0) == 0) return SplitList(line.substr(key.size()));
  }
  throw Error("dpkg-shlibdeps named no dependencies");
}

// The installed packages that hold `files`, each at least at its installed
// version (the helper process and the engine's data must match the engine's
// libraries, which the same Qt release installed).
std::vector<std::string> OwnerDepends(const std::vector<std::string>& files) {
  // dpkg-query --search prints lines such as "pkg1, pkg2:amd64: /path"; "diversion by" lines name
  // no owner and are skipped.
  std::vector<std::string> argv = {"dpkg-query", "--search"};
  argv.insert(argv.end(), files.begin(), files.end());
  std::istringstream lines(RunOrThrow(argv));
  // The set drops duplicate owners and keeps them sorted.
  std::set<std::string> packages;
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(": ");
    if (colon == std::string::npos || line.rfind("diversion by", 0) == 0) continue;
    for (auto package : SplitList(line.substr(0, colon))) {
      package = package.substr(0, package.find(':'));  // without the architecture
      packages.insert(package);
    }
  }
  std::vector<std::string> depends;
  for (const auto& package : packages) {
    const std::string version = Trim(RunOrThrow({"dpkg-query", "--show", "--showformat=${Version}", package}));
    // Each owner is pinned at its installed version, or left bare when dpkg reports none.
    depends.push_back(version.empty() ? package : package + " (>= " + version + ")");
  }
  return depends;
}

std::string Gzipped(const std::string& file) {
  // -n leaves the name and timestamp out of the gzip header, and -f overwrites; gzip replaces the
  // file with file.gz.
  RunOrThrow({"gzip", "-9n", "-f", file});
  return file + ".gz";
}

std::string ManualPage(const PublishInfo& info) {
  // Escapes text for roff: "\" becomes "\e" and "-" becomes "\-", and a leading "." or "'" gets
  // "\&" so it is not read as a request; "a-b" gives "a\-b".
  auto escaped = [](std::string text) {
    std::string out;
    for (const char c : text) {
      if (c == '\\') out += "\\e";
      else if (c == '-') out += "\\-";
      else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
  };
  std::string upper = info.file_name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return ".TH " + escaped(upper) + " 1\n"
         ".SH NAME\n" + escaped(info.file_name) + " \\- " + escaped(info.summary) + "\n"
         ".SH SYNOPSIS\n.B " + escaped(info.file_name) + "\n[\\fIADDRESS\\fR]\n"
         ".SH DESCRIPTION\n" + escaped(info.name) +
         " is a web browser with a look of its own. Started with an address, it opens that address.\n"
         ".SH OPTIONS\n.TP\n.B \\-\\-check\nload the browser's project without a window and report problems\n"
         ".TP\n.B \\-\\-verbose\nreport errors that the browser otherwise keeps quiet\n";
}

void Build(const DebOptions& options, const std::string& partial) {
  const PublishInfo& info = options.info;
  // Both tools are checked before anything is written.
  RequireProgram("dpkg-deb", "dpkg", "kibpack --deb");
  RequireProgram("dpkg-shlibdeps", "dpkg-dev", "kibpack --deb");
  const ScratchDirectory scratch;
  const WindowRuntime runtime = FindWindowRuntime(options.pack.engine, options.qt_helper, scratch / "", options.warn);

  const std::string root = scratch / "root";
  const std::string share = root + "/usr/share";
  const std::string lean = scratch / "engine";
  // The lean copy replaces the engine for packing, and its libraries are scanned for Depends
  // further down.
  CopyLeanEngine(options.pack.engine, lean, options.warn);

  PackOptions pack = options.pack;
  pack.engine = lean;
  pack.output = root + "/usr/bin/" + info.file_name;
  fs::create_directories(root + "/usr/bin");
  std::map<int, std::string> icons;
  // MakeIconSizes must return a 256 entry, or at() throws out_of_range.
  if (!info.icon.empty()) {
    icons = MakeIconSizes(options.qt_helper, info.icon, scratch / "icons");
    pack.icon_png = icons.at(256);
  }
  PackProject(pack);

  for (const auto& [size, file] : icons) {
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    CopyFileTo(file, share + "/icons/hicolor/" + dimension + "/apps/" + info.file_name + ".png", 0644);
  }
  // Without an icon of the project's own, a scalable SVG stands in.
  if (icons.empty()) {
    WriteFileTo(share + "/icons/hicolor/scalable/apps/" + info.file_name + ".svg", DefaultIconSvg(), 0644);
  }
  const std::string desktop = share + "/applications/" + info.file_name + ".desktop";
  WriteFileTo(desktop, DesktopEntry(info, info.file_name + " %u", info.file_name), 0644);
  // Validation runs only when the validator is installed; a failing entry throws with its output.
  if (!FindProgram("desktop-file-validate").empty()) {
    const CommandResult checked = RunCommand({"desktop-file-validate", desktop});
    if (checked.exit_code != 0) throw Error("The desktop entry does not validate:\n" + checked.out + checked.err);
  }

  const std::string doc = share + "/doc/" + info.file_name;
  WriteFileTo(doc + "/copyright",
              "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
              "Upstream-Name: " + info.file_name + "\n\n"
              "Files: *\nCopyright: " + Trim(RunOrThrow({"date", "+%Y"})) + " " + info.maintainer +
                  "\nLicense: other\n"
              " The browser's project is the work of its author; the browser engine is\n"
              " kibrowser. Ask the maintainer for the terms.\n",
              0644);
  // A version without a packaging revision makes a native package, whose
  // change log has the plain name.
  const std::string changelog = doc + (info.version.find('-') == std::string::npos ? "/changelog" : "/changelog.Debian");
  // Version "1.2" writes changelog, while "1.2-1" writes changelog.Debian.
  WriteFileTo(changelog,
              info.file_name + " (" + info.version + ") unstable; urgency=medium\n\n"
              "  * Packed with kibpack.\n\n -- " + info.maintainer + "  " +
                  Trim(RunOrThrow({"date", "-R"})) + "\n",
              0644);
  // Compress only after writing: gzip replaces the file with its .gz.
  Gzipped(changelog);
  WriteFileTo(share + "/man/man1/" + info.file_name + ".1", ManualPage(info), 0644);
  Gzipped(share + "/man/man1/" + info.file_name + ".1");

  // Depends: what the engine and its two modules link, then the packages
  // of the files that they load by name: the plugins (whose packages bring
  // what the plugins link), the helper process, its resources and locales.
  std::vector<std::string> depends = LibraryDepends({lean, runtime.module, runtime.web_module, runtime.sound_module}, scratch / "");
  // runtime.resources must not be empty, because front() is read.
  std::vector<std::string> loaded = {runtime.helper_process, runtime.resources.front(),
                                     runtime.locales + "/en-US.pak"};
  for (const auto& plugin : runtime.plugins) loaded.push_back(runtime.qt.plugins + "/" + plugin);
  // An owner is added only when no entry already names its package, so a version from
  // dpkg-shlibdeps takes precedence.
  for (const auto& owner : OwnerDepends(loaded)) {
    const bool known = std::any_of(depends.begin(), depends.end(),
                                   [&](const std::string& d) { return PackageOf(d) == PackageOf(owner); });
    if (!known) depends.push_back(owner);
  }
  std::string depends_line;
  for (const auto& dependency : depends) depends_line += (depends_line.empty() ? "" : ", ") + dependency;
  const bool gstreamer = std::any_of(runtime.plugins.begin(), runtime.plugins.end(),
                                     [](const std::string& p) { return p.find("gstreamer") != std::string::npos; });

  // Installed-Size is in KiB rounded up (1025 bytes gives 2), counted before the DEBIAN files
  // exist.
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  const std::string architecture = Trim(RunOrThrow({"dpkg", "--print-architecture"}));
  std::string control = "Package: " + info.file_name + "\nVersion: " + info.version +
                        "\nArchitecture: " + architecture + "\nMaintainer: " + info.maintainer +
                        "\nInstalled-Size: " + std::to_string((bytes + 1023) / 1024) +
                        "\nDepends: " + depends_line + "\n";
  // The media plugin plays wave files through these; without them the
  // browser stays silent, nothing else.
  if (gstreamer) control += "Recommends: gstreamer1.0-plugins-base, gstreamer1.0-plugins-good\n";
  control += "Section: web\nPriority: optional\nDescription: " + info.summary + "\n " + info.name +
             " is a web browser with a look of its own, made with kibrowser.\n";
  // "--" stops names starting with '-' from being read as options; the paths are relative and
  // md5sum runs in root.
  std::vector<std::string> md5sum = {"md5sum", "--"};
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) md5sum.push_back(fs::relative(entry.path(), root).string());
  }
  // Sorting starts at index 2 so "md5sum --" stays in front.
  std::sort(md5sum.begin() + 2, md5sum.end());
  WriteFileTo(root + "/DEBIAN/md5sums", RunOrThrow(md5sum, root), 0644);
  WriteFileTo(root + "/DEBIAN/control", control, 0644);
  // Folders as dpkg expects them, whatever the umask made them.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // The iterator never visits root itself, so it is set separately below.
    if (entry.is_directory()) fs::permissions(entry.path(), fs::perms(0755));
  }
  fs::permissions(root, fs::perms(0755));
  // --root-owner-group records every file as owned by root, and -Zxz compresses with xz; the
  // package goes to the partial path.
  RunOrThrow({"dpkg-deb", "--root-owner-group", "-Zxz", "--build", root, partial});
}

}  // namespace

void BuildDeb(const DebOptions& options) {
  // Building under a temporary name keeps a half-written package from ever taking the output's
  // name.
  const std::string partial = options.pack.output + ".part";
  try {
    Build(options, partial);
  } catch (...) {
    ::unlink(partial.c_str());
    throw;
  }
  // rename replaces any existing output in one step; errno then describes why it failed.
  if (::rename(partial.c_str(), options.pack.output.c_str()) != 0) {
    ::unlink(partial.c_str());
    throw Error("Unable to create " + options.pack.output + ": " + std::strerror(errno));
  }
}

}  // namespace kib::pack
