/*
 * Drives the main dialog through the visual fixture: each test loads the lines of a MainDialog
 * block, then checks what the dialog stored and what the main window or the headless shell
 * received. Load reads a block line by line, so a value takes effect in the order it is read, and
 * a bad value stops the rest of the block. Show sets the main window's bounds, which
 * ApplyPlacementPolicy, ApplyMainDialogSkin and WindowGrowth then read, so Show must come before
 * those calls. Skin results are read back from the builder's form, and program starts from the
 * platform's headless shell.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/error.h"
#include "elements/main_dialog.h"
#include "graphics/kib_form.h"
#include "visual/visual_fixture.h"

namespace kib::testing {
namespace {

using platform::DefaultClient;
using platform::WindowState;

class MainDialogTest : public VisualTest {
 protected:
  // Stored values are read from this dialog; window effects are read from main_window().
  TBMainDialog& dialog() { return builder().main_dialog(); }
};

TEST_F(MainDialogTest, PositionIsAppliedWhenItsLineIsRead) {
  // "Like Designed" takes Left and Top as read so far; later lines only store.
  Load({"Object=MainDialog", "Left=30", "Top=40", "Position=Like Designed", "Left=500", "end"});
  EXPECT_EQ(main_window().bounds().left, 30);
  EXPECT_EQ(main_window().bounds().top, 40);
  EXPECT_EQ(dialog().left(), 500);

  Load({"Object=MainDialog", "Position=Upper Left", "end"});
  // Upper Left puts the window at the screen origin without any Left or Top line.
  EXPECT_EQ(main_window().bounds().left, 0);
  EXPECT_EQ(main_window().bounds().top, 0);

  Load({"Object=MainDialog", "Position=Screencenter", "end"});
  // Screencenter only records the policy while loading; nothing moves until ApplyPlacementPolicy
  // runs after Show.
  EXPECT_EQ(dialog().placement_policy(), PlacementPolicy::ScreenCenter);
  Show(0, 0, 600, 400);
  dialog().ApplyPlacementPolicy();  // on the fake's 1600 x 1000 screen
  // Centring keeps the size and uses (1600 - 600) / 2 = 500 and (1000 - 400) / 2 = 300.
  EXPECT_EQ(main_window().bounds(), (Rect{500, 300, 600, 400}));

  Load({"Object=MainDialog", "Position=Maximized", "end"});
  EXPECT_EQ(main_window().window_state(), WindowState::Maximized);
}

TEST_F(MainDialogTest, FlagsAndScreenSaverColour) {
  Load({"Object=MainDialog", "AlwaysOnTop=true", "BGColor=not a number", "StartSound=a.wav", "end"});
  // The word true leaves the flag unset, while the value 1 below sets it.
  EXPECT_FALSE(dialog().always_on_top());
  EXPECT_EQ(dialog().bg_color(), 0u);  // not a screen saver: not even converted
  EXPECT_EQ(dialog().start_sound(), "a.wav");
  // With no ExitSound line, the dialog reports "<NoSound>".
  EXPECT_EQ(dialog().exit_sound(), "<NoSound>");
  Load({"Object=MainDialog", "AlwaysOnTop=1", "end"});
  EXPECT_TRUE(dialog().always_on_top());
}

// Every form a colour takes comes out as the same TColor (red in the lowest
// byte); the web forms are read the right way round. What is no colour stops
// the block with a message that names the forms.
TEST_F(MainDialogTest, ColoursInEveryForm) {
  struct Case {
    const char* text;
    std::uint32_t color;
  };
  // A $ value is BBGGRR as written, and decimal 33023 is 0x0080FF. A # value is RRGGBB and gets
  // reversed, so #FF8000 gives 0x0080FF. #F80 doubles each digit to #FF8800, giving 0x0088FF. A
  // leading space is accepted, and the 0x form is taken as written.
  const Case cases[] = {
      {"$0080FF", 0x0080FFu},  {"33023", 0x0080FFu},     {"#FF8000", 0x0080FFu}, {"#ff8000", 0x0080FFu},
      {"#F80", 0x0088FFu},     {" #FF8000", 0x0080FFu},  {"#000000", 0u},        {"$80000005", 0x80000005u},
      {"0x0080FF", 0x0080FFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Load({"Object=MainDialog", std::string("InvisibleColor=") + c.text, "end"});
    EXPECT_EQ(builder().form().graphic().key_color(), c.color);
  }
  // These are rejected: plain words, # with five, eight or no digits, non-hex digits, hex without
  // a prefix (which is not decimal either), and a trailing space.
  for (const char* bad : {"pink", "#FF00F", "#FF00FF00", "#GG0000", "#", "FF00FF", "#FF00FF "}) {
    SCOPED_TRACE(bad);
    try {
      Load({"Object=MainDialog", std::string("InvisibleColor=") + bad, "end"});
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find("'" + std::string(bad) + "' is not a valid colour value (write "
                                               "#RRGGBB as on the web, such as #FF00FF; $BBGGRR"),
                std::string::npos)
          << error.what();
    }
  }
}

TEST_F(MainDialogTest, BadIntegerStopsTheBlock) {
  // Width is stored before Height fails; Top comes after the bad line, is never read and keeps 0.
  EXPECT_THROW(Load({"Object=MainDialog", "Width=300", "Height=wide", "Top=7", "end"}), Error);
  EXPECT_EQ(dialog().width(), 300);
  EXPECT_EQ(dialog().top(), 0);
}

TEST_F(MainDialogTest, SkinSetsShapeSliceAndMinimumSize) {
  Picture("Graphics\\skin.bmp", 100, 80);
  Load({"Object=MainDialog", "Bitmap=Graphics\\skin.bmp", "ILeft=10", "ITop=20", "IRight=90",
        "IBottom=70", "InvisibleColor=$FF00FF", "end"});
  // Nothing shows before a state applies the skin.
  EXPECT_TRUE(builder().form().graphic().file_name().empty());
  // Show comes first so that the growth below can measure the window against the skin.
  Show(0, 0, 140, 100);
  dialog().ApplyMainDialogSkin();
  TKibForm& form = builder().form();
  EXPECT_EQ(form.graphic().file_name(), "Graphics\\skin.bmp");
  EXPECT_EQ(form.graphic().transparency_mode(), TransparencyMode::tmColorKey);
  EXPECT_EQ(form.shape_mode(), ShapeMode::shAlpha);
  EXPECT_EQ(form.alpha_threshold(), 100);
  EXPECT_EQ(form.graphic().slice_rect(), (SliceEdges{10, 20, 90, 70}));
  EXPECT_EQ(form.graphic().key_color(), 0xFF00FFu);
  // The minimum size holds the skin's borders plus two pixels: 10 + (100 - 90) + 2 = 22 wide, and
  // 20 + (80 - 70) + 2 = 32 high.
  EXPECT_EQ(main_window().minimum_size(), (Size{22, 32}));
  // Growth is the window less the skin: 140 - 100 = 40 and 100 - 80 = 20.
  EXPECT_EQ(dialog().WindowGrowth().dx, 40);
  EXPECT_EQ(dialog().WindowGrowth().dy, 20);
}

TEST_F(MainDialogTest, GrowthIsTheWholeWindowBeforeAnySkin) {
  Load({"Object=MainDialog", "end"});
  Show(0, 0, 300, 200);
  // With no skin applied, the skin counts as zero size, so the growth is the whole window.
  EXPECT_EQ(dialog().WindowGrowth().dx, 300);
  EXPECT_EQ(dialog().WindowGrowth().dy, 200);
}

TEST_F(MainDialogTest, WindowCommands) {
  Load({"Object=MainDialog", "end"});
  dialog().ToggleMaximized();
  EXPECT_EQ(main_window().window_state(), WindowState::Maximized);
  dialog().ToggleMaximized();
  EXPECT_EQ(main_window().window_state(), WindowState::Normal);
  dialog().MinimizeApplication();
  EXPECT_EQ(main_window().window_state(), WindowState::Minimized);
  dialog().StartWindowMove();
  dialog().StartWindowResize();
  EXPECT_EQ(main_window().system_moves(), 1);
  EXPECT_EQ(main_window().system_resizes(), 1);
  int close_requests = 0;
  // While a close handler is set, CloseMainWindow only calls it; once the handler is cleared, the
  // next call closes the window.
  main_window().window_events().on_close_requested = [&] { ++close_requests; };
  dialog().CloseMainWindow();
  EXPECT_EQ(close_requests, 1);  // the window's close handling decides
  EXPECT_FALSE(main_window().closed());
  main_window().window_events().on_close_requested = nullptr;
  dialog().CloseMainWindow();
  EXPECT_TRUE(main_window().closed());
}

TEST_F(MainDialogTest, ExecProgramStartsTheLongestExistingFileInItsDirectory) {
  Load({"Object=MainDialog", "end"});
  auto& shell = platform().headless_shell();
  // Only these two paths exist. ExecProgram takes the longest prefix of the command that names one
  // of them as the file, and the rest becomes the arguments.
  shell.files = {"/opt/tools/app", "tools/run me"};
  const auto as_written = [](const std::string& word) { return word; };
  dialog().ExecProgram("/opt/tools/app -x", as_written);
  dialog().ExecProgram("tools\\run me now", as_written);  // a project name written with "\"
  dialog().ExecProgram("notepad readme.txt", as_written);
  ASSERT_EQ(shell.opens().size(), 3u);
  EXPECT_EQ(shell.opens()[0].file, "/opt/tools/app");
  EXPECT_EQ(shell.opens()[0].arguments, std::vector<std::string>{"-x"});
  // The working directory is the file's path up to and including its last slash.
  EXPECT_EQ(shell.opens()[0].working_dir, "/opt/tools/");
  // Backslashes are turned into slashes before the search, which is how "tools/run me" matched.
  EXPECT_EQ(shell.opens()[1].file, "tools/run me");
  EXPECT_EQ(shell.opens()[1].arguments, std::vector<std::string>{"now"});
  EXPECT_EQ(shell.opens()[1].working_dir, "tools/");
  // No prefix exists here, so the first word is the file and the working directory stays empty.
  EXPECT_EQ(shell.opens()[2].file, "notepad");
  EXPECT_EQ(shell.opens()[2].arguments, std::vector<std::string>{"readme.txt"});
  EXPECT_EQ(shell.opens()[2].working_dir, "");
  // Nothing escapes, whatever the shell does.
  shell.file_exists = [](const std::string&) -> bool { throw std::runtime_error("disk gone"); };
  EXPECT_NO_THROW(dialog().ExecProgram("app", as_written));
}

TEST_F(MainDialogTest, DefaultClientsSplitTheirCommandAtTheFirstSwitch) {
  Load({"Object=MainDialog", "end"});
  auto& shell = platform().headless_shell();
  shell.default_clients[DefaultClient::Mail] = "%ProgramFiles%\\Mail\\mail.exe /mail";
  shell.default_clients[DefaultClient::Contacts] = "%ProgramFiles%\\book.exe /c";
  shell.default_clients[DefaultClient::News] = "xdg-open news:";
  // The call returns true when the client has a command; Calendar has none, so it returns false
  // and opens nothing.
  EXPECT_TRUE(dialog().StartDefaultClient(DefaultClient::Mail));
  dialog().ShowAddressBook();
  dialog().ShowNewsClient();
  EXPECT_FALSE(dialog().StartDefaultClient(DefaultClient::Calendar));
  ASSERT_EQ(shell.opens().size(), 3u);
  EXPECT_EQ(shell.opens()[0].file, "\\Mail\\mail.exe");
  // The command is split at its first " /": the part before is the file, and the part after is the
  // arguments.
  EXPECT_EQ(shell.opens()[0].arguments, std::vector<std::string>{"/mail"});
  EXPECT_EQ(shell.opens()[1].file, "%ProgramFiles%\\book.exe");
  // The news command has no switch, so all of it is the file and there are no arguments.
  EXPECT_EQ(shell.opens()[2].file, "xdg-open news:");
  EXPECT_TRUE(shell.opens()[2].arguments.empty());
}

}  // namespace
}  // namespace kib::testing
