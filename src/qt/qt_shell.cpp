/*
 * Opens documents, addresses and programs, and asks the desktop's MIME defaults for client
 * commands. Open tries the name as a file, also relative to the working directory when it isn't
 * found as given. Failing that, it tries the name as an address, then as a command on PATH.
 * DefaultClientCommand runs xdg-mime, locates the named desktop entry and returns its Exec= line
 * without field codes.
 */
#include "qt/qt_shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include "qt/qt_guard.h"
#include "qt/qt_text.h"

namespace kib::qt {

namespace {

bool LooksLikeUrl(const QString& text) {
  // StrictMode makes text with characters not allowed in a URL invalid instead of corrected.
  const QUrl url(text, QUrl::StrictMode);
  // One-letter schemes would be drive letters; local paths have none.
  return url.isValid() && url.scheme().size() > 1 && !text.startsWith(QLatin1Char('/'));
}

QString MimeTypeOf(platform::DefaultClient kind) {
  switch (kind) {
    case platform::DefaultClient::Mail: return QStringLiteral("x-scheme-handler/mailto");
    case platform::DefaultClient::News: return QStringLiteral("x-scheme-handler/news");
    case platform::DefaultClient::Calendar: return QStringLiteral("text/calendar");
    case platform::DefaultClient::InternetCall: return QStringLiteral("x-scheme-handler/tel");
    case platform::DefaultClient::Contacts: return QStringLiteral("text/vcard");
  }
  return {};
}

// The Exec= value of a desktop entry's main group.
QString DesktopEntryExec(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&file);
  bool main_group = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Every group header resets the flag, so Exec= lines of any other group, such as desktop
      // actions, are skipped.
      main_group = line == QLatin1String("[Desktop Entry]");
    } else if (main_group && line.startsWith(QLatin1String("Exec="))) {
      return line.mid(5).trimmed();
    }
  }
  return {};
}

}  // namespace

std::string StripFieldCodes(const std::string& exec) {
  std::string out;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%') {
      out += exec[i];
    } else if (i + 1 < exec.size()) {
      if (exec[i + 1] == '%') out += '%';
      ++i;
    }
  }
  // Field codes leave doubled or trailing blanks behind.
  std::string tidy;
  for (const char c : out) {
    // This drops leading blanks and any blank that follows a blank; a trailing blank is removed
    // after the loop.
    if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
    tidy += c;
  }
  while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
  return tidy;
}

bool QtShell::Open(const std::string& file, const std::vector<std::string>& arguments,
                   const std::string& working_dir) {
  const QString name = ToQString(file);
  if (name.trimmed().isEmpty()) return false;
  const QString dir = ToQString(working_dir);
  QFileInfo info(name);
  // The working directory is tried only when the name isn't found relative to the process's
  // current directory.
  if (info.isRelative() && !dir.isEmpty() && !info.exists()) info = QFileInfo(QDir(dir), name);
  // Only names that aren't existing files are tried as addresses, so an existing file whose name
  // parses as a URL still opens as a file.
  if (!info.exists() && LooksLikeUrl(name)) {
    VerboseLog("opening " + file);
    return QDesktopServices::openUrl(QUrl(name));
  }
  QString program;
  if (info.isFile() && info.isExecutable()) {
    program = info.absoluteFilePath();
  } else if (info.exists()) {
    // Existing non-executables such as documents and folders go to the desktop's handler as file
    // URLs; the arguments are not passed on.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
  } else {
    program = QStandardPaths::findExecutable(name);  // a command name on the PATH
    if (program.isEmpty()) return false;
  }
  QStringList list;
  std::string shown = FromQString(program);
  for (const std::string& argument : arguments) {
    list.push_back(ToQString(argument));
    // The brackets appear only in the log, to show blanks inside an argument; the process gets the
    // arguments as a list, without shell parsing.
    shown += " [" + argument + "]";
  }
  VerboseLog("starting " + shown);
  return QProcess::startDetached(program, list, dir);
}

std::string QtShell::DefaultClientCommand(platform::DefaultClient kind) {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), MimeTypeOf(kind)});
  // This waits at most three seconds; a timeout, a failure to start or a non-zero exit gives an
  // empty command.
  if (!query.waitForFinished(3000) || query.exitCode() != 0) return {};
  const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  if (entry.isEmpty()) return {};
  // xdg-mime prints a desktop file name, which is looked up in the applications directories.
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
  if (path.isEmpty()) return {};
  return StripFieldCodes(FromQString(DesktopEntryExec(path)));
}

std::string QtShell::CurrentDirectory() { return FromQString(QDir::currentPath()); }

bool QtShell::SetCurrentDirectory(const std::string& dir) { return QDir::setCurrent(ToQString(dir)); }

// Only regular files count; a directory gives false.
bool QtShell::FileExists(const std::string& path) { return QFileInfo(ToQString(path)).isFile(); }

}  // namespace kib::qt
