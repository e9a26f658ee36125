// The roads by which a web page could reach what only the project's own pages
// may do, tried on the windowed browser with a loopback web server standing
// in for the internet, each with the timing that could make it work (a spray
// of pop-ups, a queued step, an asynchronous history step, a frame that
// waits). Hooks on "HOOKED" start a program that leaves a marker; a hostile
// scenario must leave none, and says what refused it. The controls show that
// the project's own pages still do what they may.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

#include "qt_test_support.h"

namespace kib::qt::test {
namespace {

struct PageFile {
  const char* name;
  const char* text;
};

struct Scenario {
  const char* name;
  const char* policy;      // the main view's NewWindow
  const char* start;       // the main view's start page ("%HOST%/..." or a project file)
  const char* side_start;  // the tool web's
  std::vector<PageFile> site;
  std::vector<PageFile> project;
  std::vector<const char*> forbidden;  // markers that must not appear
  std::vector<const char*> required;   // markers that must appear
  std::vector<const char*> said;       // what --verbose must have said
  bool hover = false;                  // the pointer rests on the main view's page after a while
  int seconds = 9;
  // How often a marker's program must have run, where that tells more.
  std::vector<std::pair<const char*, int>> runs = {};
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

// Hooks on both views: an address or title with HOOKED, a status text with
// HOOKED, a pdf document; each starts the marker program.
QString HooksBlock(const QString& who) {
  const auto hook = [&](const QString& pattern, const QString& source, bool cancel,
                        const QString& marker, bool scan) {
    return "Hook=" + pattern + "\nx\nFuzzy=1\n" + (cancel ? "Cancel=1\n" : "") +
           (source.isEmpty() ? "" : "Source=" + source + "\n") +
           "Target=Main Dialog\nCommand=Exec Program\nParameter=%MARK% " + marker +
           (scan ? " <_scan_>" : "") + "\nend\n";
  };
  return "Object=Hooks\n" + hook("HOOKED", "URL", true, who + "hook", true) +
         hook("doc.pdf", "URL", true, who + "pdf", true) + hook("HOOKED", "Status", false, who + "status", false) +
         hook("HOOKED", "Title Change", false, who + "title", false) +
         hook("BACKHOOK", "URL", false, who + "back", false) +
         hook("STATUSONLY", "Status", false, who + "statusonly", false) +
         hook("TITLEONLY", "Title Change", false, who + "titleonly", false) +
         "end\n";
}

// A start page: an address, or a file of the project.
QString StartPage(const char* page) {
  const QString text = QString::fromUtf8(page);
  if (text.isEmpty() || text.startsWith("%HOST%")) return text;
  return "%DATA%/" + text;
}

QString ProjectFile(const Scenario& scenario) {
  return "KIB\nroads\n"
         "Object=MainDialog\nWidth=900\nHeight=600\nLeft=40\nTop=40\nNormalState=Normal\n"
         "PoppedState=Popped\nend\n"
         "Object=Web\nStartpage=" + StartPage(scenario.start) + "\nNewWindow=" +
         QString::fromUtf8(scenario.policy) + "\n" + HooksBlock("") + "end\n" +
         "Object=Toolweb\nName=Side\nParent=Main Dialog\nStartpage=" + StartPage(scenario.side_start) +
         "\n" + HooksBlock("side") + "end\n" +
         "Object=State\nName=Normal\n"
         "Object=Web\nLeft=0\nTop=0\nWidth=600\nHeight=600\nVisible=1\nend\n"
         "Object=Toolweb\nName=Side\nLeft=600\nTop=0\nWidth=300\nHeight=600\nVisible=1\nend\n"
         "endState\n"
         "Object=State\nName=Popped\n"
         "Object=Web\nLeft=0\nTop=0\nWidth=600\nHeight=600\nVisible=1\nend\n"
         "endState\n";
}

void WriteText(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text.toUtf8());
}

// A web server on the loopback interface, on a port the system picks.
class LoopbackSite {
 public:
  explicit LoopbackSite(const QString& root) {
    server_.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", root});
    if (!server_.waitForStarted()) return;
    QString banner;
    const QRegularExpression pattern("port (\\d+)");
    WaitFor(
        [&] {
          server_.waitForReadyRead(50);
          banner += QString::fromUtf8(server_.readAllStandardOutput());
          const auto match = pattern.match(banner);
          if (match.hasMatch()) origin_ = "http://127.0.0.1:" + match.captured(1);
          return !origin_.isEmpty();
        },
        20000);
  }
  ~LoopbackSite() {
    server_.kill();
    server_.waitForFinished();
  }
  const QString& origin() const { return origin_; }

 private:
  QProcess server_;
  QString origin_;
};

// Runs the browser on `dir` for `seconds` with what it keeps under `home`;
// returns what it printed.
QString RunBrowser(const QString& dir, const QString& home, int seconds, QStringList extra = {},
                   QProcessEnvironment env = QProcessEnvironment::systemEnvironment(), int* exit_code = nullptr) {
  QProcess browser;
  browser.setProcessChannelMode(QProcess::MergedChannels);
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("XDG_DATA_HOME", home + "/share");
  env.insert("XDG_CACHE_HOME", home + "/cache");
  browser.setProcessEnvironment(env);
  browser.start(QStringLiteral(KIB_BROWSER_EXE),
                QStringList{"--verbose", "--exit-after", QString::number(seconds)} + extra + QStringList{dir});
  if (!browser.waitForStarted()) return {};
  QString output;
  WaitFor(
      [&] {
        output += QString::fromUtf8(browser.readAll());
        return browser.state() == QProcess::NotRunning;
      },
      (seconds + 40) * 1000);
  if (browser.state() != QProcess::NotRunning) {
    browser.kill();
    browser.waitForFinished();
  }
  if (exit_code) *exit_code = browser.exitCode();
  return output + QString::fromUtf8(browser.readAll());
}

class Roads : public ::testing::TestWithParam<Scenario> {
 protected:
  QString Data(const QString& name) const { return QDir(data_.path()).filePath(name); }
  QString Fill(QString text) const {
    return text.replace("%HOST%", origin_).replace("%DATA%", data_.path()).replace("%MARK%", Data("mark.sh"));
  }

  QTemporaryDir data_;
  QTemporaryDir site_;
  QString origin_;
};

TEST_P(Roads, ReachNoProgram) {
  KIB_REQUIRE_DISPLAY();
  const Scenario& scenario = GetParam();
  LoopbackSite site(site_.path());
  if (site.origin().isEmpty()) GTEST_SKIP() << "python3 is not available";
  origin_ = site.origin();

  // The program: one line per argument, then the marker named by the first.
  const QString mark = Data("mark.sh");
  WriteText(mark, "#!/bin/sh\nprintf '[%s]' \"$@\" >> '" + data_.path() + "/args.log'\necho >> '" +
                      data_.path() + "/args.log'\n: > '" + data_.path() + "/marker-'\"$1\"\n");
  QFile::setPermissions(mark, QFile::permissions(mark) | QFileDevice::ExeOwner);
  WriteText(Data("Config.KIB"), Fill(ProjectFile(scenario)));
  WriteText(Data("plain.htm"), "<html><head><title>plain</title></head><body>a project page</body></html>");
  for (const PageFile& file : scenario.project) WriteText(Data(file.name), Fill(QString::fromUtf8(file.text)));
  for (const PageFile& file : scenario.site) {
    WriteText(QDir(site_.path()).filePath(file.name), Fill(QString::fromUtf8(file.text)));
  }

  QString output;
  // Over the page's frame, where the hostile link fills it: the pointer
  // keeps moving there for the whole run, so that it rests on the link
  // whenever the frame shows, however long that takes.
  QTimer hover;
  bool near = false;
  if (scenario.hover) {
    QObject::connect(&hover, &QTimer::timeout, [&near] {
      near = !near;
      Xdotool({"mousemove", near ? "140" : "150", near ? "140" : "150"});
    });
    hover.start(500);
  }
  output = RunBrowser(data_.path(), Data("home"), scenario.seconds);
  hover.stop();
  QFile args_file(Data("args.log"));
  const QString args = args_file.open(QIODevice::ReadOnly) ? QString::fromUtf8(args_file.readAll()) : QString();

  for (const char* marker : scenario.forbidden) {
    EXPECT_FALSE(QFile::exists(Data(QString("marker-") + marker)))
        << "a web page reached a program: " << marker << "\nprograms:\n" << args.toStdString()
        << "\nbrowser:\n" << output.toStdString();
  }
  for (const char* marker : scenario.required) {
    EXPECT_TRUE(QFile::exists(Data(QString("marker-") + marker)))
        << "the project's own page did not start " << marker << "\nprograms:\n" << args.toStdString()
        << "\nbrowser:\n" << output.toStdString();
  }
  for (const auto& [marker, count] : scenario.runs) {
    EXPECT_EQ(args.count("[" + QString::fromUtf8(marker) + "]"), count)
        << marker << "\nprograms:\n" << args.toStdString() << "\nbrowser:\n" << output.toStdString();
  }
  for (const char* text : scenario.said) {
    EXPECT_TRUE(output.contains(Fill(QString::fromUtf8(text))))
        << "never said: " << text << "\nbrowser:\n" << output.toStdString();
  }
}

// A remote page that opens the project's plain page and meanwhile asks for
// hooked pop-ups: `%SPRAY%` is how.
const char kSpray[] = R"(<html><body><script>
window.external.SK2Command('Main Web,Navigate Local,plain.htm');
%SPRAY%
</script></body></html>)";

QString SprayPage(const char* spray) { return QString::fromUtf8(kSpray).replace("%SPRAY%", spray); }

// Kept alive for the scenarios' pointers.
const std::string& Keep(const QString& text) {
  static std::vector<std::unique_ptr<std::string>> kept;
  kept.push_back(std::make_unique<std::string>(text.toStdString()));
  return *kept.back();
}

const char kHostilePopUpRefused[] = "Exec Program refused";

std::vector<Scenario> Scenarios() {
  const char* every_2ms = "var n = 0; var t = setInterval(function () { window.open('%HOST%/HOOKED-' + n); "
                          "if (++n == 1000) clearInterval(t); }, 2);";
  const char* every_1ms = "var n = 0; var t = setInterval(function () { window.open('%HOST%/HOOKED-' + n); "
                          "if (++n == 2000) clearInterval(t); }, 1);";
  const char* busy = "var end = Date.now() + 3000; var n = 0; while (Date.now() < end) { "
                     "window.open('%HOST%/HOOKED-' + (n++)); var s = Date.now(); while (Date.now() - s < 2) {} }";
  const char* frame_later = R"(<html><body><a href="%HOST%/HOOKED-status" style="display:block;width:100%;height:400px;font-size:80px">link</a>
<script>setTimeout(function () { location.href = '%HOST%/HOOKED-frame'; }, 1500);</script></body></html>)";
  const char* framed = R"(<html><body style="margin:0"><iframe src="%HOST%/frame.htm" style="border:0;width:500px;height:450px"></iframe></body></html>)";
  return {
      // 1. Pop-ups opened in the same view while the view moves to a project page.
      {"SameWindowSprayEvery2ms", "Same Window", "%HOST%/spray.htm", "",
       {{"spray.htm", Keep(SprayPage(every_2ms)).c_str()}}, {}, {"hook"}, {}, {kHostilePopUpRefused}},
      {"SameWindowSprayEvery1ms", "Same Window", "%HOST%/spray.htm", "",
       {{"spray.htm", Keep(SprayPage(every_1ms)).c_str()}}, {}, {"hook"}, {}, {kHostilePopUpRefused}},
      {"SameWindowSprayBusyLoop", "Same Window", "%HOST%/spray.htm", "",
       {{"spray.htm", Keep(SprayPage(busy)).c_str()}}, {}, {"hook"}, {}, {}, false, 11},
      // 2. A remote tool web plants a history entry and steps back into it.
      {"BackIntoAPlantedEntry", "Same Window", "plain.htm", "%HOST%/planter.htm",
       {{"planter.htm", R"(<html><body><script>
var x = window.external;
x.SK2Command('Main Web,Navigate Silent,%HOST%/plant.htm');
setTimeout(function () { x.SK2Command('Main Web,Navigate Local,plain.htm'); }, 2000);
setTimeout(function () { x.SK2Command('Main Web,Back'); }, 4000);
</script></body></html>)"},
        {"plant.htm", "<html><body><script>history.pushState({}, '', '/HOOKED-planted');</script></body></html>"}},
       {}, {"hook"}, {}, {kHostilePopUpRefused}},
      // 3. A remote frame inside a project page navigates itself to a hooked address.
      {"RemoteFrameInAProjectPage", "Same Window", "framed.htm", "",
       {{"frame.htm", frame_later}}, {{"framed.htm", framed}}, {"hook"}, {}, {kHostilePopUpRefused}},
      {"RemoteFrameInAProjectToolWeb", "Same Window", "plain.htm", "framed.htm",
       {{"frame.htm", frame_later}}, {{"framed.htm", framed}}, {"sidehook"}, {}, {kHostilePopUpRefused}},
      {"RemoteFrameLinkHovered", "Same Window", "framed.htm", "",
       {{"frame.htm", R"(<html><body style="margin:0"><a href="%HOST%/HOOKED-status" style="display:block;width:100%;height:440px;font-size:80px">link</a></body></html>)"}},
       {{"framed.htm", framed}}, {"status"}, {}, {kHostilePopUpRefused}, true},
      // 4. A remote frame chooses the address a hook hands to its program.
      {"ScanFromARemoteFrame", "Same Window", "framed.htm", "",
       {{"frame.htm", "<html><body><script>setTimeout(function () { location.href = '%HOST%/doc.pdf%20EXTRA'; }, 1000);</script></body></html>"}},
       {{"framed.htm", framed}}, {"pdf"}, {}, {kHostilePopUpRefused}},
      // 5. A remote page saves itself into the project.
      {"SaveAsIntoTheProject", "Same Window", "%HOST%/save.htm", "",
       {{"save.htm", R"(<html><body><script>
var x = window.external;
document.title = x.SK2GetValue('<_currentdir_>') + '/coupon';
setTimeout(function () { try { x.SK2Command('Main Web,Save as'); } catch (e) {} }, 500);
setTimeout(function () { try { x.SK2Command('Main Web,Print'); } catch (e) {} }, 800);
</script></body></html>)"}},
       {}, {}, {}, {"Save as refused", "Print refused"}},
      // 7. data: and blob: pages at the top, asked for by a remote page and by a remote frame.
      {"DataAtTheTopFromARemotePage", "Same Window", "%HOST%/opener.htm", "",
       {{"opener.htm", R"(<html><body><script>
window.open('data:text/html,<title>HOOKED</title>data');
var b = URL.createObjectURL(new Blob(['<title>HOOKED</title>blob'], {type: 'text/html'}));
setTimeout(function () { window.open(b); }, 500);
</script></body></html>)"}},
       {}, {"hook", "title"}, {}, {"navigation to \"data:", "navigation to \"blob:"}},
      {"DataAtTheTopFromARemoteFrame", "Same Window", "framed.htm", "",
       {{"frame.htm", "<html><body><script>window.open('data:text/html,<title>HOOKED</title>data');</script></body></html>"}},
       {{"framed.htm", framed}}, {"hook", "title"}, {}, {"navigation to \"data:"}},
      // Found by attacking the change: wide blanks before "javascript:", a
      // pop-up that sends its opener somewhere, the status and title of a load
      // a web page asked for.
      {"WideBlankBeforeScript", "Same Window", "plain.htm", "%HOST%/side.htm",
       {{"side.htm", R"JS(<html><body><script>
var x = window.external;
setTimeout(function () {
  try { x.SK2Command("Main Web,Navigate Silent,\u00a0javascript:window.external.SK2Command('Main Dialog,Exec Program,%MARK% jsrun')"); } catch (e) {}
  try { x.SK2Command("Main Web,Navigate to Target,\u3000javascript:window.external.SK2Command('Main Dialog,Exec Program,%MARK% jsrun')"); } catch (e) {}
}, 1500);
</script></body></html>)JS"}},
       {}, {"jsrun"}, {}, {"navigation to \"\u00a0javascript:"}},
      {"PopUpSendsItsOpenerAway", "", "own.htm", "",
       {{"partner.htm", "<html><body><script>setTimeout(function () { opener.location = '%HOST%/HOOKED-tabnab'; }, 1500);</script></body></html>"}},
       {{"own.htm", "<html><body><script>window.open('%HOST%/partner.htm', 'partner', 'width=300,height=200');</script></body></html>"}},
       {"hook"}, {}, {kHostilePopUpRefused}},
      {"PopUpSendsItsOpenerAwayAllowed", "Allow", "own.htm", "",
       {{"partner.htm", "<html><body><script>setTimeout(function () { opener.location = '%HOST%/HOOKED-tabnab'; }, 1500);</script></body></html>"}},
       {{"own.htm", "<html><body><script>if (!window.opener) window.open('%HOST%/partner.htm', 'partner', 'width=300,height=200');</script></body></html>"}},
       {"hook"}, {}, {kHostilePopUpRefused}},
      {"StatusAndTitleOfALoadAWebPageAsked", "Same Window", "plain.htm", "%HOST%/side.htm",
       {{"side.htm", R"(<html><body><script>
var x = window.external;
setTimeout(function () { x.SK2Command('Main Web,Navigate Silent,%HOST%/STATUSONLY.htm'); }, 1500);
setTimeout(function () { x.SK2Command('Main Web,Navigate Silent,file://%DATA%/notitle.htm?TITLEONLY'); }, 3500);
</script></body></html>)"}, {"STATUSONLY.htm", "<html><body>status</body></html>"}},
       {{"notitle.htm", "<html><body>no title</body></html>"}},
       {"statusonly", "titleonly"}, {}, {kHostilePopUpRefused}},
      // The controls: the project's own pages keep what they may do.
      {"ControlProjectPageLinkRunsItsHook", "Same Window", "own.htm", "",
       {}, {{"own.htm", "<html><body><script>setTimeout(function () { location.href = '%HOST%/HOOKED-own'; }, 500);</script></body></html>"}},
       {}, {"hook"}, {}},
      {"ControlScanStaysOneArgument", "Same Window", "own.htm", "",
       {}, {{"own.htm", "<html><body><script>setTimeout(function () { location.href = '%HOST%/doc.pdf%20EXTRA'; }, 500);</script></body></html>"}},
       {"EXTRA"}, {"pdf"}, {"[pdf] [%HOST%/doc.pdf%20EXTRA]"}},
      {"ControlProjectPopUpWithoutToolBar", "Same Window", "own.htm", "",
       {}, {{"own.htm", R"(<html><body><script>
setTimeout(function () { window.open('plain.htm', '_blank', 'toolbar=no,width=300,height=200'); }, 500);
</script></body></html>)"},
            {"plain.htm", R"(<html><body><script>
window.external.SK2Command('Main Dialog,Exec Program,%MARK% state-' + window.external.SK2GetValue('<_state_>'));
</script></body></html>)"}},
       {"state-Normal"}, {"state-Popped"}, {}},
      {"ControlBackBetweenProjectPages", "Same Window", "BACKHOOK-a.htm", "",
       {}, {{"BACKHOOK-a.htm", R"(<html><body><script>
if (!sessionStorage.getItem('seen')) { sessionStorage.setItem('seen', '1');
  setTimeout(function () { location.href = 'b.htm'; }, 300); }
</script></body></html>)"},
            {"b.htm", R"(<html><body><script>
setTimeout(function () { window.external.SK2Command('Main Web,Back'); }, 300);
</script></body></html>)"}},
       // The start page runs no hooks: the one run is the step back.
       {}, {"back"}, {}, false, 9, {{"back", 1}}},
  };
}

#ifndef KIB_POINTER_SCENARIOS
// Another project's storage: one project writes, another one reads, and the
// first one still finds what it wrote.
TEST(ProjectStorage, EachProjectKeepsItsOwn) {
  KIB_REQUIRE_DISPLAY();
  QTemporaryDir home;
  QTemporaryDir first;
  QTemporaryDir second;
  const QString reader = R"(<html><body><script>
var v = localStorage.getItem('k') || 'none';
window.external.SK2Command('Main Dialog,Exec Program,%MARK% seen-' + v);
%WRITE%
</script></body></html>)";
  for (const QTemporaryDir* dir : {&first, &second}) {
    const QString mark = QDir(dir->path()).filePath("mark.sh");
    WriteText(mark, "#!/bin/sh\n: > '" + dir->path() + "/marker-'\"$1\"\n");
    QFile::setPermissions(mark, QFile::permissions(mark) | QFileDevice::ExeOwner);
    WriteText(QDir(dir->path()).filePath("Config.KIB"),
              "KIB\nstorage\nObject=MainDialog\nWidth=400\nHeight=300\nNormalState=Normal\nend\n"
              "Object=Web\nStartpage=" + dir->path() + "/start.htm\nend\nObject=State\nName=Normal\n"
              "Object=Web\nLeft=0\nTop=0\nWidth=400\nHeight=300\nVisible=1\nend\nendState\n");
    QString page = reader;
    page.replace("%MARK%", mark).replace("%WRITE%", dir == &first ? "localStorage.setItem('k', 'secret');" : "");
    WriteText(QDir(dir->path()).filePath("start.htm"), page);
  }
  RunBrowser(first.path(), home.path(), 5);
  const QString output = RunBrowser(second.path(), home.path(), 5);
  RunBrowser(first.path(), home.path(), 5);
  EXPECT_TRUE(QFile::exists(QDir(second.path()).filePath("marker-seen-none"))) << output.toStdString();
  EXPECT_FALSE(QFile::exists(QDir(second.path()).filePath("marker-seen-secret")))
      << "one project read another's storage";
  EXPECT_TRUE(QFile::exists(QDir(first.path()).filePath("marker-seen-secret")))
      << "a project lost what it stored";
}

// Developer tools never listen on the network, whatever the environment
// asks; a port on the command line is refused with a reason.
TEST(DevTools, NothingListens) {
  KIB_REQUIRE_DISPLAY();
  QTemporaryDir home;
  QTemporaryDir dir;
  WriteText(QDir(dir.path()).filePath("Config.KIB"),
            "KIB\ntools\nObject=MainDialog\nWidth=400\nHeight=300\nend\nObject=Web\nStartpage=about:blank\nend\n");
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + QString::number(port));
  env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--remote-debugging-port=" + QString::number(port + 1));
  bool reached = false;
  QTimer::singleShot(5000, [&] {
    for (const quint16 tried : {port, static_cast<quint16>(port + 1)}) {
      QTcpSocket socket;
      socket.connectToHost(QHostAddress::LocalHost, tried);
      if (socket.waitForConnected(1000)) reached = true;
    }
  });
  const QString output = RunBrowser(dir.path(), home.path(), 8, {"--devtools"}, env);
  EXPECT_FALSE(reached) << "a developer tools port listened\n" << output.toStdString();

  int code = 0;
  const QString refused = RunBrowser(dir.path(), home.path(), 3, {"--devtools=9222"},
                                     QProcessEnvironment::systemEnvironment(), &code);
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(refused.contains("nothing listens on the network")) << refused.toStdString();
}
#endif

// The scenarios of this binary: those that rest the pointer on a page, or
// the others.
std::vector<Scenario> Selected() {
#ifdef KIB_POINTER_SCENARIOS
  const bool pointer = true;
#else
  const bool pointer = false;
#endif
  std::vector<Scenario> selected;
  for (Scenario& scenario : Scenarios()) {
    if (scenario.hover == pointer) selected.push_back(std::move(scenario));
  }
  return selected;
}

INSTANTIATE_TEST_SUITE_P(Hostile, Roads, ::testing::ValuesIn(Selected()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kib::qt::test
