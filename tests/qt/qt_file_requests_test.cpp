// Local files on the real engine: a project written on Windows reaches its
// files with any letter case and "\", its pages read nothing outside the data
// directory, and pages without a charset are read in the Windows code page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "qt/qt_file_requests.h"
#include "qt_web_view_fixture.h"

namespace kib::qt::test {
namespace {

// A 2x3 PNG, so that a loaded picture shows as naturalWidth 2.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAIAAAA2iEnWAAAAEElEQVR4nGP4z8AARAwoFABE0AX7pM/egAAAAABJRU5ErkJggg==");

// Each test gets a temporary root whose "Project/" folder is set as the project's data directory;
// pages written elsewhere in the root stand for the user's own files.
class FileRequestTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    // A skipped base fixture leaves no project directory set.
    if (IsSkipped()) return;
    data_dir_ = root_.path().toStdString() + "/Project/";
    SetProjectDataDir(data_dir_);
  }
  void TearDown() override {
    // Clearing the data directory keeps the next test from running with this test's project.
    SetProjectDataDir("");
    WebViewTest::TearDown();
  }
  // Parent folders are created first, so names with subfolders work; the absolute path is
  // returned.
  std::string Write(const std::string& name, const QByteArray& bytes) {
    const QString path = root_.filePath(QString::fromStdString(name));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path.toStdString();
  }
  std::string Page(const std::string& name, const std::string& title, const std::string& body) {
    return Write(name, QByteArray::fromStdString("<html><head><title>" + title +
                                                 "</title></head><body>" + body + "</body></html>"));
  }

  QTemporaryDir root_;
  std::string data_dir_;
};

// The page names its image with "..\" and other letter case, and its link in upper case; both must
// still reach the files written in lower case.
TEST_F(FileRequestTest, AWindowsProjectPageReachesItsFilesWhateverTheirCase) {
  Write("Project/graphics/logo.gif", kPng);
  Page("Project/pages/second.htm", "Second", "");
  const std::string index =
      Page("Project/pages/index.htm", "Index",
           "<img id=logo src='..\\Graphics\\Logo.GIF'><a id=next href='SECOND.HTM'>next</a>");
  ASSERT_TRUE(LoadAndWaitForTitle(index, "Index"));
  // Waiting for complete first matters, since naturalWidth is also 0 while the picture is still
  // loading.
  ASSERT_TRUE(WaitFor([&] { return RunScript("document.getElementById('logo').complete") == "true"; }));
  EXPECT_EQ(RunScript("String(document.getElementById('logo').naturalWidth)"), "2");
  RunScript("document.getElementById('next').click(); 1");
  EXPECT_TRUE(WaitForTitle("Second"));
}

// read() makes a synchronous request and answers "refused" when it throws, so a blocked file is
// told apart from an empty one.
TEST_F(FileRequestTest, ProjectPagesReadNothingOutsideTheDataDirectory) {
  Write("secret.txt", "secret");
  Write("outside.png", kPng);
  Write("Project/inside.txt", "inside");
  const std::string probe =
      "<img id=pic src='../outside.png'><script>"
      "function read(u){try{var x=new XMLHttpRequest();x.open('GET',u,false);x.send();"
      "return x.responseText}catch(e){return 'refused'}}</script>";
  const std::string index = Page("Project/index.htm", "Project", probe);
  ASSERT_TRUE(LoadAndWaitForTitle(index, "Project"));
  EXPECT_EQ(RunScript("read('inside.txt')"), "inside");
  EXPECT_EQ(RunScript("read('../secret.txt')"), "refused");
  // Climbing back in through a differently cased project folder and then out again is refused too.
  EXPECT_EQ(RunScript("read('../PROJECT/../secret.txt')"), "refused");
  ASSERT_TRUE(WaitFor([&] { return RunScript("document.getElementById('pic').complete") == "true"; }));
  // Width 0 after completion means the picture outside the project was not delivered.
  EXPECT_EQ(RunScript("String(document.getElementById('pic').naturalWidth)"), "0");

  // The user's own local page outside the project keeps the engine's rules.
  const std::string own = Page("own.htm", "Own", probe);
  // The same probe from a page outside the project may read a neighbouring file.
  ASSERT_TRUE(LoadAndWaitForTitle(own, "Own"));
  EXPECT_EQ(RunScript("read('secret.txt')"), "secret");

  // A file outside is still opened when the browser is told to.
  const std::string outside = Page("other.htm", "Other", "");
  // The project page is loaded first, so the check shows a browser navigation away from it is
  // still allowed.
  ASSERT_TRUE(LoadAndWaitForTitle(index, "Project"));
  EXPECT_TRUE(LoadAndWaitForTitle(outside, "Other"));
}

// The project page opens a file outside in a new window and after 1.5 seconds titles itself with
// what it could read, or "denied".
TEST_F(FileRequestTest, AWindowAProjectPageOpensOnALocalFileShowsNothingToIt) {
  Page("secret.htm", "Secret", "secret");
  const std::string index = Page(
      "Project/index.htm", "Project",
      "<script>function peek(){var w=window.open('../secret.htm');"
      "setTimeout(function(){try{document.title='read:'+w.document.title}"
      "catch(e){document.title='denied'}},1500)}</script>");
  ASSERT_TRUE(LoadAndWaitForTitle(index, "Project"));
  const auto before = QApplication::topLevelWidgets();
  RunScript("peek(); 1");
  ASSERT_TRUE(WaitFor([&] { return title_ != "Project"; }));
  EXPECT_NE(title_, "read:Secret");
  // Windows the popup created are closed so they do not outlive the test.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!before.contains(widget)) widget->close();
  }
}

TEST_F(FileRequestTest, PagesWithoutACharsetAreReadInTheWindowsCodePage) {
  const std::string page = Write("Project/latin.htm",
                                 "<html><head><title>Latin</title></head><body>caf\xe9 \x80</body></html>");
  ASSERT_TRUE(LoadAndWaitForTitle(page, "Latin"));
  // The body's bytes carry no charset; the expected UTF-8 text shows they were decoded with the
  // Windows code page.
  EXPECT_EQ(RunScript("document.body.textContent"), "caf\xc3\xa9 \xe2\x82\xac");
}

}  // namespace
}  // namespace kib::qt::test
