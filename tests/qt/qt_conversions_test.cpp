// The Qt layer's pure conversions: file filters, desktop-entry commands,
// settings keys and the settings file, page addresses the bridge trusts,
// wave detection, addresses.

#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QThread>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

#include "base/error.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_favorites.h"
#include "qt/qt_script_bridge.h"
#include "qt/qt_settings_store.h"
#include "qt/qt_shell.h"
#include "qt/qt_sound_output.h"
#include "qt/qt_text.h"

namespace kib::qt {
namespace {

// Each filter alternates a name field and a patterns field, split on "|"; the Qt form joins
// entries with ";;" and puts each entry's patterns in parentheses after its name, split on ";"
// with blanks and empty pieces dropped, so "*.jpg;*.jpeg;;*.gif" gives "(*.jpg *.jpeg *.gif)". A
// name with no patterns field after it, or an empty filter, gives an empty string.
TEST(QtConversions, FileFilterTakesPairsOfNameAndPatterns) {
  struct Case {
    std::string filter;
    std::string expected;
  };
  const Case cases[] = {
      {"HTML-files|*.htm; *.html|Text-files|*.txt|All files|*.*",
       "HTML-files (*.htm *.html);;Text-files (*.txt);;All files (*.*)"},
      {"Pictures|*.jpg;*.jpeg;;*.gif", "Pictures (*.jpg *.jpeg *.gif)"},
      {"Dangling name only", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The input is streamed into the failure message so a failing case names the filter that
    // caused it.
    EXPECT_EQ(ConvertFileFilter(c.filter).toStdString(), c.expected) << c.filter;
  }
}

// Field codes such as "%u", "%U" and "%f" go along with the blank before them, "%%" turns into a
// literal "%", and a lone "%" at the end is dropped: "app %f --x %% done" becomes "app --x %
// done".
TEST(QtConversions, DesktopEntryCommandLosesFieldCodes) {
  const std::pair<std::string, std::string> cases[] = {
      {"thunderbird %u", "thunderbird"},
      {"evolution --component=mail %U", "evolution --component=mail"},
      {"app %f --x %% done", "app --x % done"},
      {"plain", "plain"},
      {"trailing %", "trailing"},
  };
  for (const auto& [exec, expected] : cases) EXPECT_EQ(StripFieldCodes(exec), expected) << exec;
}

// "/" and "\" are escaped as %2F and %5C because QSettings reads both as group separators; "%"
// itself becomes %25 so an escaped name never collides with a name that already held "%2F".
TEST(QtConversions, SettingsKeysKeepNamesApartFromGroups) {
  EXPECT_EQ(SettingsKey("Search"), "Search");
  EXPECT_EQ(SettingsKey("a/b\\c"), "a%2Fb%5Cc");
  EXPECT_EQ(SettingsKey("100%"), "100%25");
  // The empty name gets "@default", and the next check shows a literal "@default" name maps
  // elsewhere, so the two never share a value.
  EXPECT_EQ(SettingsKey(""), "@default");
  EXPECT_NE(SettingsKey("@default"), SettingsKey(""));
}

// XDG_CONFIG_HOME is pointed at a temporary directory so the store writes there; the expected path
// shows the ini file sits in a folder named after the program and is called the program name plus
// ".ini".
TEST(QtSettingsStore, WritesThroughToTheProgramsIniFile) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  const std::string file = config.path().toStdString() + "/MyBrowser.exe/MyBrowser.exe.ini";
  EXPECT_EQ(SettingsFileName("MyBrowser.exe"), file);
  {
    // The inner block ends this store before "again" opens the same file, so the reads below prove
    // the values outlive one instance.
    QtSettingsStore store("MyBrowser.exe");
    EXPECT_EQ(store.Read("Search"), std::nullopt);
    // A value with multi-byte UTF-8 text, then a name with a slash and the empty name, which
    // exercise the key escaping above.
    store.Write("Search", "gr\xC3\xBCn tea");
    store.Write("odd/name", "slash");
    store.Write("", "default value");
    // On disk at once, before the store goes away.
    ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
    // A plain QSettings on the same path reads "Search" under its bare name, so names without
    // special characters are stored unescaped.
    QSettings disk(QString::fromStdString(file), QSettings::IniFormat);
    EXPECT_EQ(disk.value("Search").toString().toStdString(), "gr\xC3\xBCn tea");
    // Names compare ignoring case, as registry value names do.
    EXPECT_EQ(store.Read("SEARCH"), "gr\xC3\xBCn tea");
    // Written in lower case, this replaces the value the next instance reads as "Search": names
    // differing only in case are one entry.
    store.Write("search", "second");
  }
  QtSettingsStore again("MyBrowser.exe");
  EXPECT_EQ(again.Read("Search"), "second");
  EXPECT_EQ(again.Read("odd/name"), "slash");
  EXPECT_EQ(again.Read(""), "default value");
  // "odd" is the part before the slash in "odd/name"; it reads as absent, so the slash made no
  // group.
  EXPECT_EQ(again.Read("odd"), std::nullopt);
  ::unsetenv("XDG_CONFIG_HOME");
}

// The claimed address is kept only when it lies inside the origin; otherwise the origin itself is
// returned. A different port (8443 against the default) and an unparsable claim both fall back to
// the origin.
TEST(QtScriptBridge, PageAddressIsTrustedOnlyWithinItsOrigin) {
  struct Case {
    const char* claimed;
    const char* origin;
    std::string expected;
  };
  const Case cases[] = {
      {"file:///data/pages/a.html", "file:///", "file:///data/pages/a.html"},
      // A web page claiming to be a local file gets its own origin instead
      // (also right after the same claim came from the file).
      {"file:///data/pages/a.html", "https://evil.example", "https://evil.example"},
      {"https://example.org/x?y", "https://example.org", "https://example.org/x?y"},
      {"https://example.org:8443/x", "https://example.org", "https://example.org"},
      {"not a url at all", "https://example.org", "https://example.org"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrustedPageUrl(QString::fromUtf8(c.claimed), QUrl(QString::fromUtf8(c.origin))),
              c.expected)
        << c.claimed << " from " << c.origin;
  }
}

TEST(QtScriptBridge, AnswersCallsAndTurnsErrorsIntoErrorReplies) {
  std::string seen_value;
  std::vector<std::string> seen_pages;
  BridgeHandlers handlers;
  handlers.command = [&](const std::string& value, const std::vector<std::string>& pages) {
    // A thrown Error becomes a "-" reply carrying its message, as the "fail" request below shows.
    if (value == "fail") throw Error("no such state: X");
    seen_value = value;
    seen_pages = pages;
  };
  // The lambda wraps its first argument in angle brackets; the SK2GetValue case shows that
  // argument is the request's argument text.
  handlers.get_value = [](const std::string& origin, const std::string&) { return "<" + origin + ">"; };
  const QUrl origin(QStringLiteral("file:///"));
  // Openers are passed beside the request and appear after the pages the request names.
  const auto answer = [&](const char* request, const BridgeHandlers& with,
                          const std::vector<std::string>& openers = {}) {
    return AnswerBridgeCall(QString::fromUtf8(request), origin, with, openers).toStdString();
  };
  // A request: the call's name, the pages that took part (the calling one
  // first, "-" for one that could not be read), the argument (which may span
  // lines); a reply: "+" and the value, or "-" and the error.
  EXPECT_EQ(answer("SK2Command\nfile:///p.html\nMain Web,Back", handlers), "+");
  EXPECT_EQ(seen_value, "Main Web,Back");
  EXPECT_EQ(seen_pages, std::vector<std::string>{"file:///p.html"});
  // Here the page line names three pages, "-" among them, and the argument spans lines with a
  // trailing newline.
  EXPECT_EQ(answer("SK2Command\nfile:///p.html file:///outer.html -\nline one\nline two\n",
                   handlers, {"file:///opener.html"}),
            "+");
  EXPECT_EQ(seen_value, "line one\nline two\n");
  // "-" became an empty string, the argument kept its line breaks, and the opener follows the
  // request's pages.
  EXPECT_EQ(seen_pages, (std::vector<std::string>{"file:///p.html", "file:///outer.html", "",
                                                  "file:///opener.html"}));
  // A web page's claim to be a local file gives way to its origin; the
  // other pages it names can only make the call less trusted.
  AnswerBridgeCall(QStringLiteral("SK2Command\nfile:///p.html\nx"), QUrl("https://evil.example"),
                   handlers);
  // The claimed file address was replaced by the caller's origin string, so a web page cannot pass
  // for a local one.
  EXPECT_EQ(seen_pages, std::vector<std::string>{"https://evil.example"});
  // An empty page line is accepted; the reply is "+" followed by the handler's value, non-ASCII
  // text intact.
  EXPECT_EQ(answer("SK2GetValue\n\n\u00e4", handlers), "+<\u00e4>");
  EXPECT_EQ(answer("SK2Command\n\nfail", handlers), "-no such state: X");
  // An unknown call name, handlers left empty, a request with no line break or with only one all
  // give the same fixed error reply.
  EXPECT_EQ(answer("Other\n\n", handlers), "-window.external is not available");
  EXPECT_EQ(answer("SK2GetValue\n\nx", BridgeHandlers{}), "-window.external is not available");
  EXPECT_EQ(answer("garbage", handlers), "-window.external is not available");
  EXPECT_EQ(answer("SK2GetValue only one line break\n", handlers), "-window.external is not available");

  std::string window_call;
  handlers.window = [&](const std::string& function, int x, int y) {
    window_call = function + " " + std::to_string(x) + " " + std::to_string(y);
  };
  // The window handler receives the function name and two integers parsed from the argument,
  // negatives included; it returns no value, so the reply is a bare "+".
  EXPECT_EQ(answer("Window\n\nresizeTo 640 -480", handlers), "+");
  EXPECT_EQ(window_call, "resizeTo 640 -480");
}

// The check reads the header: "RIFF", a four-byte size and "WAVE" pass, while an ID3 header, a
// four-byte file and a missing file fail.
TEST(QtSoundOutput, OnlyRiffWaveFilesArePlayable) {
  QTemporaryDir dir;
  const auto write = [&](const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path.toStdString();
  };
  // The explicit length is needed because the data holds zero bytes, where the char* constructor
  // alone would stop.
  EXPECT_TRUE(IsWaveFile(write("ok.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16))));
  EXPECT_FALSE(IsWaveFile(write("mp3.wav", QByteArray("ID3\x03\0\0\0\0\0\0\0\0", 12))));
  EXPECT_FALSE(IsWaveFile(write("short.wav", QByteArray("RIFF"))));
  EXPECT_FALSE(IsWaveFile(dir.filePath("missing.wav").toStdString()));
}

TEST(QtConversions, AddressesBecomeUrls) {
  EXPECT_EQ(AddressToUrl("/tmp/a b.html").toString().toStdString(), "file:///tmp/a b.html");
  EXPECT_EQ(AddressToUrl("http://example.org/x").toString().toStdString(), "http://example.org/x");
  EXPECT_EQ(AddressToUrl("example.org").toString().toStdString(), "http://example.org");
  EXPECT_EQ(AddressToUrl("about:blank").toString().toStdString(), "about:blank");
}

// Platform colours hold red in the low byte: 0x00336699 splits into red 0x99, green 0x66 and blue
// 0x33.
TEST(QtConversions, PlatformColoursHaveRedInTheLowByte) {
  EXPECT_EQ(ToQColor(0x00336699u), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(ToQColor(0x000000FFu), QColor(255, 0, 0));
}

TEST(QtShell, StartsProgramsWithParametersInTheirDirectory) {
  QTemporaryDir dir;
  const QString work = dir.filePath("work");
  ASSERT_TRUE(QDir().mkpath(work));
  const QString script = dir.filePath("tool.sh");
  {
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script writes its directory and each argument in brackets to a temporary file and then
    // renames it, so out.txt only appears once complete.
    file.write("#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$PWD/out.tmp\"\n"
               "mv \"$PWD/out.tmp\" \"$PWD/out.txt\"\n");
    file.close();
    // The owner's execute bit lets the script be started directly as a program.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }
  QtShell shell;
  // Each argument arrives as it was given: blanks and quotes inside one stay there.
  ASSERT_TRUE(shell.Open(script.toStdString(), {"-x", "two words", "a\"b c"}, work.toStdString()));
  const QString out = QDir(work).filePath("out.txt");
  // Polls every 20 ms, at most 200 times, so about four seconds before the read below fails.
  for (int i = 0; i < 200 && !QFile::exists(out); ++i) QThread::msleep(20);
  QFile result(out);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  // canonicalPath keeps the comparison independent of symbolic links in the temporary directory's
  // path.
  EXPECT_EQ(result.readAll().toStdString(),
            QDir(work).canonicalPath().toStdString() + "\n[-x]\n[two words]\n[a\"b c]\n");

  // A missing program and an empty path both report failure through the return value.
  EXPECT_FALSE(shell.Open(dir.filePath("no-such-program").toStdString(), {}, ""));
  EXPECT_FALSE(shell.Open("", {}, ""));
  EXPECT_TRUE(shell.FileExists(script.toStdString()));
  EXPECT_FALSE(shell.FileExists(work.toStdString()));  // a directory is no file
}

// Slashes and backslashes become spaces, tabs and line breaks become spaces, outer blanks are
// trimmed, an empty or ".." title becomes "Page", and a 150-character title is cut to 100.
TEST(QtFavorites, FileNamesFromTitles) {
  const std::pair<std::string, std::string> cases[] = {
      {"Example Domain", "Example Domain"},
      {"a/b\\c", "a b c"},
      {"  tabs\tand\nbreaks  ", "tabs and breaks"},
      {"", "Page"},
      {"..", "Page"},
      {std::string(150, 'x'), std::string(100, 'x')},
  };
  for (const auto& [title, expected] : cases) EXPECT_EQ(FavoriteFileName(title), expected) << title;
}

// WriteFavorite creates missing folders, and ReadFavorites also walks subfolders and sorts by
// name, so "Alpha" from Group comes first.
TEST(QtFavorites, ShortcutFilesRoundTripAndSortByName) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/Favorites";
  ASSERT_TRUE(WriteFavorite(folder, "zeta", "https://z.example/"));
  ASSERT_TRUE(WriteFavorite(folder + "/Group", "Alpha", "file:///tmp/a.html"));
  // The line break inside the address is removed, so the second "URL=" stays inside the first
  // value instead of becoming its own line.
  ASSERT_TRUE(WriteFavorite(folder, "injected", "https://x.example/\nURL=https://evil.example/"));
  QFile odd(QString::fromStdString(folder + "/nourl.url"));
  ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
  // A URL key under a section other than the one shortcuts are read from; the file is skipped and
  // reads as "".
  odd.write("[Other]\nURL=https://wrong.example/\n");
  odd.close();

  const std::vector<Favorite> favorites = ReadFavorites(folder);
  ASSERT_EQ(favorites.size(), 3u);
  EXPECT_EQ(favorites[0].name, "Alpha");
  EXPECT_EQ(favorites[0].url, "file:///tmp/a.html");
  EXPECT_EQ(favorites[1].name, "injected");
  EXPECT_EQ(favorites[1].url, "https://x.example/URL=https://evil.example/");
  EXPECT_EQ(favorites[2].name, "zeta");
  EXPECT_EQ(favorites[2].url, "https://z.example/");
  EXPECT_EQ(ReadShortcutUrl(folder + "/nourl.url"), "");
}

}  // namespace
}  // namespace kib::qt
