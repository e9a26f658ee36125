// Skinned windows and surfaces on a real X server: the picture shown, the
// shape (input in cut-out parts reaches what lies behind), input reports and
// moving a window by the pointer when no window manager takes the drag.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "qt/qt_window.h"
#include "qt_test_support.h"

namespace kib::qt {
namespace {

using test::WaitFor;
using test::Xdotool;

// A plain window that counts the clicks it gets.
class Backdrop final : public QWidget {
 public:
  Backdrop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A picture of one colour per quarter, as the core's back buffer would hold it.
struct Picture {
  Picture(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4) {}
  void Fill(Rect r, std::uint8_t b, std::uint8_t g, std::uint8_t red) {
    for (int y = r.top; y < r.bottom(); ++y)
      for (int x = r.left; x < r.right(); ++x) {
        std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = b, p[1] = g, p[2] = red, p[3] = 0;  // alpha plays no part in painting
      }
  }
  platform::PixelView view() const { return {bytes.data(), width, height, width * 4}; }
  int width, height;
  std::vector<std::uint8_t> bytes;
};

bool Click(QPoint global) {
  return Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}) &&
         Xdotool({"click", "1"});
}

TEST(QtWindow, ShowsTheCoresPixelsAsBgraBytes) {
  KIB_REQUIRE_DISPLAY();
  platform::InputEvents window_events;  // outlives the window
  QtWindow window;
  window.set_input_handler(&window_events);
  Picture picture(40, 20);
  picture.Fill({0, 0, 20, 20}, 0x10, 0x20, 0x30);
  picture.Fill({20, 0, 20, 20}, 0xFF, 0x00, 0x00);
  int paints = 0;
  window_events.on_paint = [&] {
    ++paints;
    window.Present(picture.view());
  };
  window.SetBounds({50, 60, 40, 20});
  window.SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return window.widget()->isVisible() && paints > 0; }));
  const QImage shown = window.widget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(0x30, 0x20, 0x10));
  EXPECT_EQ(shown.pixelColor(30, 5), QColor(0x00, 0x00, 0xFF));
  EXPECT_EQ(window.bounds(), (Rect{50, 60, 40, 20}));
}

// Windows asked to show together go on the screen in the order they were
// made, whatever order they asked in: a main window before the panels its
// load showed, whose windows wait for its first frame.
TEST(QtWindow, WindowsFirstShowInTheOrderTheyWereMade) {
  KIB_REQUIRE_DISPLAY();
  platform::InputEvents main_events, panel_events;
  QtWindow main_window;
  QtWindow panel;
  main_window.set_input_handler(&main_events);
  panel.set_input_handler(&panel_events);
  Picture picture(40, 20);
  std::vector<std::string> painted;
  main_events.on_paint = [&] {
    painted.push_back("main");
    main_window.Present(picture.view());
  };
  panel_events.on_paint = [&] {
    painted.push_back("panel");
    panel.Present(picture.view());
  };
  panel.SetBounds({200, 60, 40, 20});
  panel.SetVisible(true);
  main_window.SetBounds({50, 60, 40, 20});
  main_window.SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return panel.widget()->isVisible() && !painted.empty(); }));
  ASSERT_TRUE(WaitFor([&] { return std::count(painted.begin(), painted.end(), "panel") > 0; }));
  EXPECT_EQ(painted.front(), "main");
  EXPECT_TRUE(main_window.widget()->isVisible());
}

TEST(QtWindow, ShapeLetsInputThroughTheCutOutParts) {
  KIB_REQUIRE_DISPLAY();
  Backdrop backdrop;
  backdrop.setGeometry(100, 100, 200, 100);
  backdrop.show();
  ASSERT_TRUE(WaitFor([&] { return backdrop.isVisible(); }));

  platform::InputEvents window_events;  // outlives the window
  QtWindow window;
  window.set_input_handler(&window_events);
  std::vector<Point> presses;
  window_events.on_mouse_down = [&](const platform::MouseEvent& e) { presses.push_back(e.position); };
  window.SetBounds({100, 100, 200, 100});
  // An L: the left column and the top right block; the bottom right is cut out.
  const std::vector<Rect> shape = {{0, 0, 100, 50}, {100, 0, 100, 50}, {0, 50, 100, 50}};
  window.SetShape(shape);
  window.SetVisible(true);
  window.BringToFront();
  ASSERT_TRUE(WaitFor([&] { return window.widget()->isVisible(); }));
  test::Spin(300);
  EXPECT_TRUE((window.widget()->mask() ^ (QRegion(0, 0, 200, 50) + QRegion(0, 50, 100, 50))).isEmpty());

  if (!Click({150 + 100, 25 + 100})) GTEST_SKIP() << "xdotool is missing";
  ASSERT_TRUE(WaitFor([&] { return presses.size() == 1; }, 5000));
  EXPECT_EQ(presses[0], (Point{150, 25}));
  EXPECT_EQ(backdrop.presses, 0);

  ASSERT_TRUE(Click({150 + 100, 75 + 100}));
  ASSERT_TRUE(WaitFor([&] { return backdrop.presses == 1; }, 5000));
  EXPECT_EQ(presses.size(), 1u);
}

TEST(QtWindow, EmptyShapeLeavesNothingOfTheWindow) {
  KIB_REQUIRE_DISPLAY();
  QtWindow window;
  window.SetBounds({10, 10, 50, 50});
  window.SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return window.widget()->isVisible(); }));
  window.SetShape({});
  EXPECT_FALSE(window.widget()->isVisible());
  EXPECT_TRUE(window.visible());  // still wanted; it comes back with a shape
  window.SetShape(std::vector<Rect>{{0, 0, 10, 10}});
  EXPECT_TRUE(window.widget()->isVisible());
}

TEST(QtWindow, ReportsInputAndFollowsThePointerWithoutWindowManager) {
  KIB_REQUIRE_DISPLAY();
  platform::InputEvents window_events;  // outlives the window
  QtWindow window;
  window.set_input_handler(&window_events);
  std::vector<std::string> log;
  int entered = 0;
  window_events.on_mouse_enter = [&] { ++entered; };
  window_events.on_mouse_down = [&](const platform::MouseEvent& e) {
    log.push_back("down " + std::to_string(e.position.x) + "," + std::to_string(e.position.y));
    // The skin's press starts moving the window, as the core does.
    window.SetMouseCapture(false);
    window.StartSystemMove();
  };
  window_events.on_mouse_up = [&](const platform::MouseEvent&) { log.push_back("up"); };
  int moved = 0;
  window.window_events().on_moved = [&] { ++moved; };
  window.SetBounds({200, 200, 120, 80});
  window.SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return window.widget()->isVisible(); }));
  test::Spin(300);
  if (!Xdotool({"mousemove", "210", "215"})) GTEST_SKIP() << "xdotool is missing";
  ASSERT_TRUE(WaitFor([&] { return entered > 0; }, 5000));
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  ASSERT_TRUE(WaitFor([&] { return !log.empty(); }, 5000));
  EXPECT_EQ(log[0], "down 10,15");
  for (int step = 1; step <= 5; ++step) {
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(210 + step * 10), QString::number(215 + step * 6)}));
    test::Spin(50);
  }
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  ASSERT_TRUE(WaitFor([&] { return window.bounds().left == 250 && window.bounds().top == 230; }, 5000))
      << window.bounds().left << "," << window.bounds().top;
  EXPECT_GT(moved, 0);
  // Once the button is up the window stays where it is.
  ASSERT_TRUE(Xdotool({"mousemove", "400", "400"}));
  test::Spin(200);
  EXPECT_EQ(window.bounds(), (Rect{250, 230, 120, 80}));
}

TEST(QtWindow, CloseRequestGoesToTheCore) {
  KIB_REQUIRE_DISPLAY();
  QtWindow window;
  int requests = 0;
  window.window_events().on_close_requested = [&] { ++requests; };
  int shown = 0;
  window.window_events().on_shown = [&] { ++shown; };
  window.SetBounds({0, 0, 30, 30});
  window.SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return window.widget()->isVisible(); }));
  EXPECT_EQ(shown, 1);
  window.widget()->close();  // as the desktop would ask
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(window.widget()->isVisible());
  window.Close();
  EXPECT_FALSE(window.widget()->isVisible());
  EXPECT_EQ(requests, 1);
}

TEST(QtSurface, ChildSurfaceTakesInputInItsShapeOnly) {
  KIB_REQUIRE_DISPLAY();
  platform::InputEvents window_events;  // outlives the window
  platform::InputEvents surface_events;  // outlives the surface
  QtWindow window;
  window.set_input_handler(&window_events);
  std::vector<Point> window_presses;
  window_events.on_mouse_down = [&](const platform::MouseEvent& e) { window_presses.push_back(e.position); };
  window.SetBounds({300, 300, 100, 100});
  window.SetVisible(true);
  QtSurface surface(window.widget());
  surface.set_input_handler(&surface_events);
  std::vector<Point> surface_presses;
  surface_events.on_mouse_down = [&](const platform::MouseEvent& e) { surface_presses.push_back(e.position); };
  surface.SetBounds({20, 20, 40, 40});
  surface.SetShape(std::vector<Rect>{{0, 0, 20, 40}});
  surface.SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return surface.widget()->isVisible(); }));
  test::Spin(300);
  if (!Click({300 + 25, 300 + 30})) GTEST_SKIP() << "xdotool is missing";
  ASSERT_TRUE(WaitFor([&] { return surface_presses.size() == 1; }, 5000));
  EXPECT_EQ(surface_presses[0], (Point{5, 10}));
  ASSERT_TRUE(Click({300 + 50, 300 + 30}));  // in the surface's cut-out part
  ASSERT_TRUE(WaitFor([&] { return window_presses.size() == 1; }, 5000));
  EXPECT_EQ(window_presses[0], (Point{50, 30}));
  EXPECT_EQ(surface_presses.size(), 1u);
  surface.SetToolTip("Zur\xC3\xBC" "ck");
  EXPECT_EQ(surface.widget()->toolTip(), QString::fromUtf8("Zur\xC3\xBC" "ck"));
}

TEST(QtSurface, PointerLeavingAfterAHeldPressIsReportedAsALeave) {
  KIB_REQUIRE_DISPLAY();
  platform::InputEvents surface_events;  // outlives the surface
  QtWindow window;
  window.SetBounds({300, 300, 200, 100});
  window.SetVisible(true);
  QtSurface surface(window.widget());
  surface.set_input_handler(&surface_events);
  std::vector<std::string> log;
  // Capture while the button is held, as the core's surfaces do.
  surface_events.on_mouse_down = [&](const platform::MouseEvent&) {
    surface.SetMouseCapture(true);
    log.push_back("down");
  };
  surface_events.on_mouse_up = [&](const platform::MouseEvent&) {
    surface.SetMouseCapture(false);
    log.push_back("up");
  };
  surface_events.on_mouse_enter = [&] { log.push_back("enter"); };
  surface_events.on_mouse_leave = [&] { log.push_back("leave"); };
  surface.SetBounds({20, 20, 40, 40});
  surface.SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return surface.widget()->isVisible(); }));
  test::Spin(300);
  if (!Xdotool({"mousemove", "340", "340"})) GTEST_SKIP() << "xdotool is missing";
  ASSERT_TRUE(WaitFor([&] { return !log.empty(); }, 5000));
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  ASSERT_TRUE(WaitFor([&] { return log.back() == "down"; }, 5000));
  // The release and the move away arrive together, as on a busy machine.
  ASSERT_TRUE(Xdotool({"mouseup", "1", "mousemove", "450", "370"}));
  ASSERT_TRUE(WaitFor([&] { return log.back() == "leave"; }, 5000));
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "up", "leave"}));
}

}  // namespace
}  // namespace kib::qt
