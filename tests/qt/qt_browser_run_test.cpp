// The windowed browser as a user starts it: the demo project on the real
// platform, closed after a few seconds with a screenshot taken just before.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "qt_test_support.h"

namespace kib::qt::test {
namespace {

TEST(QtBrowserRun, DemoShowsItsSkinAndClosesNormally) {
  KIB_REQUIRE_DISPLAY();
  QTemporaryDir dir;
  const QString shot = dir.filePath("shot.png");
  QProcess browser;
  browser.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("XDG_DATA_HOME", dir.filePath("data"));
  browser.setProcessEnvironment(env);
  browser.start(QStringLiteral(KIB_BROWSER_EXE),
                {QStringLiteral(KIB_DEMO_DIR), "--screenshot", shot, "--exit-after", "6"});
  ASSERT_TRUE(browser.waitForFinished(90000));
  EXPECT_EQ(browser.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(browser.exitCode(), 0);

  QImage image(shot);
  ASSERT_FALSE(image.isNull());
  // The demo's window, as designed: 960 x 640 at (200, 100). Its skin, labels
  // and pages show many colours where an empty X screen shows one or two.
  QSet<QRgb> colours;
  for (int y = 110; y < 730; y += 7)
    for (int x = 210; x < 1150; x += 7) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 20);
}

}  // namespace
}  // namespace kib::qt::test
