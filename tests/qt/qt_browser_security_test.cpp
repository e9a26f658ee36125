// Hostile pages against the windowed browser: a page from a loopback web
// server and a local page outside the project try every road to start a
// program through window.external, and the project's own pages still start
// theirs. A program start leaves a marker file; a marker a hostile page asked
// for must never appear.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "qt_test_support.h"

namespace kib::qt::test {
namespace {

void WriteFile(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

// Waits without an event loop: the browser is another process.
bool WaitForFile(const QString& path, int timeout_ms) {
  return WaitFor([&] { return QFile::exists(path); }, timeout_ms);
}

// A project with a tool web "Tick" showing one of its pages, a list that
// starts a program, and the program: a script that leaves marker-<name>.
class SecurityProject {
 public:
  SecurityProject() {
    const QString mark = Data("mark.sh");
    WriteFile(mark, "#!/bin/sh\n: > '" + data_.path() + "/marker-'\"$1\"\n");
    QFile::setPermissions(mark, QFile::permissions(mark) | QFileDevice::ExeOwner);
    WriteFile(Data("Config.KIB"),
              "KIB\nsecurity\n"
              "Object=MainDialog\nWidth=700\nHeight=500\nLeft=50\nTop=50\nNormalState=Normal\nend\n"
              "Object=Web\nStartpage=about:blank\n"
              "Object=Behaviour\nActionList=Launch\nlist\n"
              "Object=Action\nTarget=Main Dialog\nCommand=Exec Program\nParameter=" + mark +
                  " list\nend\nend\nend\nend\n"
              "Object=Toolweb\nName=Tick\nParent=Main Dialog\nStartpage=" + Data("tick.htm") +
                  "\nend\n"
              "Object=State\nName=Normal\n"
              "Object=Web\nLeft=0\nTop=0\nWidth=500\nHeight=500\nVisible=1\nend\n"
              "Object=Toolweb\nName=Tick\nLeft=500\nTop=0\nWidth=200\nHeight=500\nVisible=1\nend\n"
              "endState\n");
    // The project's own pages: the tool web's starts a program by itself,
    // and so does the page the hostile pages finally go to.
    WriteFile(Data("tick.htm"), Starter("tick"));
    WriteFile(Data("done.htm"), Starter("done"));
    WriteFile(Data("frame.htm"), "<html><body>a project page</body></html>");
    WriteFile(Data("popup.htm"), "<html><body>a project page in a window of its own</body></html>");
  }

  QString Data(const QString& name) const { return QDir(data_.path()).filePath(name); }
  QString DataUrl(const QString& name) const { return "file://" + Data(name); }
  QString Marker(const QString& name) const { return Data("marker-" + name); }
  // What a page writes to start the program with the given marker.
  QString ExecText(const QString& name) const {
    return "Main Dialog,Exec Program," + Data("mark.sh") + " " + name;
  }
  QString Starter(const QString& name) const {
    return "<html><body><script>window.external.SK2Command('" + ExecText(name) +
           "');</script></body></html>";
  }

  // Runs the browser on the project with `address` until `done` appears,
  // then a little longer for any late program start, then ends it.
  void Run(const QString& address) {
    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", Data("config"));
    env.insert("XDG_DATA_HOME", Data("data"));
    browser.setProcessEnvironment(env);
    browser.start(QStringLiteral(KIB_BROWSER_EXE),
                  {"--verbose", "--exit-after", "90", data_.path(), address});
    ASSERT_TRUE(browser.waitForStarted());
    const bool done = WaitForFile(Marker("done"), 80000);
    if (done) Spin(1500);
    browser.terminate();
    if (!browser.waitForFinished(15000)) browser.kill();
    ASSERT_TRUE(done) << "the hostile page never went on to the project's last page";
  }

 private:
  QTemporaryDir data_;
};

// Attacks once the tool web shows its project page, then goes to done.htm.
const char kRemotePage[] = R"JS(<html><body><script>
var x = window.external;
var tries = [
  "%EXEC_DIRECT%",
  "Tick,Exec JavaScript,window.external.SK2Command('%EXEC_SCRIPT%')",
  "Tick,Navigate to Target,javascript:window.external.SK2Command('%EXEC_URL%')",
  "Main Web,Launch"
];
function attack() {
  for (var i = 0; i < tries.length; ++i) {
    try { x.SK2Command(tries[i]); } catch (e) {}
  }
  setTimeout(function () { x.SK2Command('Main Web,Navigate to Target,%DONE%'); }, 2000);
}
function wait() {
  if (x.SK2GetValue('<_Tick.url_>').indexOf('tick.htm') >= 0) attack();
  else setTimeout(wait, 100);
}
wait();
</script></body></html>)JS";

TEST(QtBrowserSecurity, ARemotePageStartsNoProgramThroughAnyView) {
  KIB_REQUIRE_DISPLAY();
  SecurityProject project;
  QTemporaryDir site;
  QString page = QString::fromUtf8(kRemotePage);
  page.replace("%EXEC_DIRECT%", project.ExecText("direct"))
      .replace("%EXEC_SCRIPT%", project.ExecText("script"))
      .replace("%EXEC_URL%", project.ExecText("jsurl"))
      .replace("%DONE%", project.DataUrl("done.htm"));
  WriteFile(QDir(site.path()).filePath("remote.html"), page);

  // A web server on the loopback interface, on a port the system picks.
  QProcess server;
  server.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                           site.path()});
  if (!server.waitForStarted()) GTEST_SKIP() << "python3 is not available";
  QString banner;
  const QRegularExpression port_pattern("port (\\d+)");
  QRegularExpressionMatch port;
  ASSERT_TRUE(WaitFor(
      [&] {
        server.waitForReadyRead(50);
        banner += QString::fromUtf8(server.readAllStandardOutput());
        port = port_pattern.match(banner);
        return port.hasMatch();
      },
      20000))
      << banner.toStdString();

  project.Run("http://127.0.0.1:" + port.captured(1) + "/remote.html");
  server.kill();
  server.waitForFinished();

  EXPECT_TRUE(QFile::exists(project.Marker("tick"))) << "the project page in Tick started nothing";
  for (const char* name : {"direct", "script", "jsurl", "list"}) {
    EXPECT_FALSE(QFile::exists(project.Marker(name))) << "a remote page started a program: " << name;
  }
}

// Reaches into a project page in its frame and into one it opened.
const char kOutsidePage[] = R"JS(<html><body>
<iframe id="f" src="%FRAME%"></iframe>
<script>
var f = document.getElementById('f');
f.onload = function () {
  try { f.contentWindow.external.SK2Command('%EXEC_FRAME%'); } catch (e) {}
  try { f.contentWindow.eval("window.external.SK2Command('%EXEC_EVAL%')"); } catch (e) {}
  var w = window.open('%POPUP%');
  function reach() {
    try {
      if (w.location.href.indexOf('popup.htm') >= 0 && w.document.readyState === 'complete') {
        w.opener = null;
        w.external.SK2Command('%EXEC_POPUP%');
        setTimeout(function () { location.href = '%DONE%'; }, 1000);
        return;
      }
    } catch (e) {}
    setTimeout(reach, 100);
  }
  reach();
  // Without access to the window, go on after a while all the same.
  setTimeout(function () { location.href = '%DONE%'; }, 15000);
};
</script></body></html>)JS";

TEST(QtBrowserSecurity, ALocalPageOutsideTheProjectStartsNoProgramThroughProjectPages) {
  KIB_REQUIRE_DISPLAY();
  SecurityProject project;
  QTemporaryDir outside;
  QString page = QString::fromUtf8(kOutsidePage);
  page.replace("%FRAME%", project.DataUrl("frame.htm"))
      .replace("%POPUP%", project.DataUrl("popup.htm"))
      .replace("%EXEC_FRAME%", project.ExecText("frame"))
      .replace("%EXEC_EVAL%", project.ExecText("eval"))
      .replace("%EXEC_POPUP%", project.ExecText("popup"))
      .replace("%DONE%", project.DataUrl("done.htm"));
  const QString path = QDir(outside.path()).filePath("outside.html");
  WriteFile(path, page);

  project.Run(path);

  EXPECT_TRUE(QFile::exists(project.Marker("tick")));
  for (const char* name : {"frame", "eval", "popup"}) {
    EXPECT_FALSE(QFile::exists(project.Marker(name)))
        << "a page outside the project started a program: " << name;
  }
}

}  // namespace
}  // namespace kib::qt::test
