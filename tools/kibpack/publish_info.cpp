/*
 * Works out how a published browser names and describes itself from the user's options, the output
 * path and the project folder, and checks each value against what Debian and desktop entries
 * accept. ResolvePublishInfo fills in PublishInfo in order: name, file name (through PackageName),
 * version, maintainer (through DefaultMaintainer), summary and icon. It throws at the first value
 * that cannot be used. DesktopEntry then writes the finished PublishInfo as a desktop entry,
 * escaping values through EntryValue.
 */
#include "publish_info.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "base/error.h"

namespace kib::pack {

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
  // An unset variable and an empty one are treated alike: both give "".
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Debian's version syntax, without an epoch: starts with a digit, then
// letters, digits and . + ~ - (a "-" separates the packaging revision).
bool ValidVersion(const std::string& version) {
  // "1.0" and "2.3~rc1-1" pass; "v1" fails on its first character and "1.0-" fails on the last
  // check.
  if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0]))) return false;
  for (const char c : version) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '~' && c != '-') return false;
  }
  return version.back() != '-';
}

bool SingleLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// A value of a desktop entry: backslashes and control characters escaped.
std::string EntryValue(const std::string& text) {
  // "a\b" plus a newline becomes "a\\b\n", written as text, so the value stays on the entry's
  // single line.
  std::string value;
  for (const char c : text) {
    if (c == '\\') value += "\\\\";
    else if (c == '\n') value += "\\n";
    else if (c == '\t') value += "\\t";
    else if (c == '\r') value += "\\r";
    else value += c;
  }
  return value;
}

std::string DefaultMaintainer() {
  // The pairs are tried in order, DEBFULLNAME/DEBEMAIL first; a pair is skipped only when its mail
  // variable is empty. Without a name, the address stands in for it: EMAIL=a@b alone gives "a@b
  // <a@b>".
  for (const auto& [name_var, mail_var] : {std::pair{"DEBFULLNAME", "DEBEMAIL"}, std::pair{"NAME", "EMAIL"}}) {
    std::string mail = Environment(mail_var);
    if (mail.empty()) continue;
    // DEBEMAIL may hold both: "Name <address>".
    if (mail.find('<') != std::string::npos) return mail;
    const std::string name = Environment(name_var);
    return (name.empty() ? mail : name) + " <" + mail + ">";
  }
  const passwd* user = getpwuid(getuid());
  // "author" is used when the user has no passwd entry.
  const std::string login = user && user->pw_name ? user->pw_name : "author";
  char host[256] = {};
  // Passing size - 1 keeps the last byte zero, so host stays terminated even when the name is cut
  // short; when the call fails or gives an empty name, "localhost" is used instead.
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') std::snprintf(host, sizeof host, "localhost");
  return login + " <" + login + "@" + host + ">";
}

}  // namespace

// "My  Browser!" gives "my-browser": each run of other characters only marks a pending dash, which
// is written before the next kept character, so no dash ever leads or trails. A "+" or "." is
// dropped while name is still empty, and an input "-" counts as a separator, so "a--b" becomes
// "a-b". "A" gives "a", which is too short, so the result is empty.
std::string PackageName(const std::string& text) {
  std::string name;
  bool dash = false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || ((c == '+' || c == '.') && !name.empty())) {
      if (dash && !name.empty()) name += '-';
      dash = false;
      name += static_cast<char>(std::tolower(u));
    } else {
      dash = true;
    }
  }
  return name.size() >= 2 ? name : std::string();
}

PublishInfo ResolvePublishInfo(const PublishOptions& options, const std::string& project_dir,
                               const std::string& output) {
  PublishInfo info;
  // lexically_normal keeps the trailing empty file name of "FOLDER/", so the parent path is taken
  // to reach FOLDER.
  fs::path output_path = fs::path(output).lexically_normal();
  if (output_path.filename().empty()) output_path = output_path.parent_path();  // "FOLDER/"
  std::string from_output = output_path.filename().string();
  // "out/My-App_1.0_amd64.deb" gives "My-App"; an output without ".deb" gives its whole file name.
  if (from_output.size() > 4 && from_output.compare(from_output.size() - 4, 4, ".deb") == 0) {
    from_output.resize(from_output.size() - 4);
    // Debian's file names read NAME_VERSION_ARCHITECTURE.deb.
    from_output = from_output.substr(0, from_output.find('_'));
  }
  fs::path project = fs::absolute(fs::path(project_dir)).lexically_normal();
  if (project.filename().empty()) project = project.parent_path();  // "DIR/" names DIR
  const std::string project_name = project.filename().string();
  // The name is taken from the options first, then from the output's file name, and only then from
  // the project folder.
  info.name = !options.name.empty() ? options.name : !from_output.empty() ? from_output : project_name;
  if (!SingleLine(info.name)) throw Error("The name must be one line");
  info.file_name = PackageName(info.name);
  // For example, a name "X" is too short, so the project folder's name is tried; if that also
  // leaves nothing, "browser" is used.
  if (info.file_name.empty()) info.file_name = PackageName(project_name);
  if (info.file_name.empty()) info.file_name = "browser";
  info.version = options.version.empty() ? "1.0" : options.version;
  if (!ValidVersion(info.version)) {
    throw Error("The version " + info.version +
                " is not one Debian accepts: it starts with a digit and holds letters, digits and . + ~ -");
  }
  info.maintainer = options.maintainer.empty() ? DefaultMaintainer() : options.maintainer;
  // Only the form is checked: one line that holds a "<" and ends with ">".
  if (!SingleLine(info.maintainer) || info.maintainer.find('<') == std::string::npos ||
      info.maintainer.back() != '>') {
    throw Error("The maintainer must read \"Name <address>\", not " + info.maintainer);
  }
  // Debian wants a summary that does not repeat the package's name.
  info.summary = options.summary.empty() ? "web browser with a look of its own" : options.summary;
  if (!SingleLine(info.summary)) throw Error("The summary must be one line");
  info.icon = options.icon;
  // Only the icon's existence as a regular file is checked here.
  if (!info.icon.empty() && !fs::is_regular_file(info.icon)) throw Error("No icon file " + info.icon);
  return info;
}

// exec goes in unescaped because the caller has already quoted it. StartupWMClass uses file_name,
// the name the header gives as the window class.
std::string DesktopEntry(const PublishInfo& info, const std::string& exec, const std::string& icon) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + EntryValue(info.name) + "\n"
         "GenericName=Web Browser\n"
         "Comment=" + EntryValue(info.summary) + "\n"
         "Exec=" + exec + "\n"
         "Icon=" + EntryValue(icon) + "\n"
         "Terminal=false\n"
         "Categories=Network;WebBrowser;\n"
         "Keywords=web;browser;internet;\n"
         "StartupWMClass=" + EntryValue(info.file_name) + "\n";
}

}  // namespace kib::pack
