/*
 * Drives labels and edit boxes through the VisualTest fixture on the headless platform. Load reads
 * the lines of a project, Element<T> looks an element up by name, and Show, SetState and
 * SetWindowBounds lay the elements out. platform() exposes the fake native controls, so each test
 * checks what the elements decided and what reached the controls. Label tests cover the caption,
 * the font, how a parent is resolved, placement by anchors, following a parent control, and
 * dragging the window. Edit tests cover box kinds, the order of "Color" and "Style", address bars,
 * text stored in settings across two instances, and the "Set Text" action. Tests that loop over
 * cases call Reset before each Load so that no elements or controls carry over.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/error.h"
#include "elements/action.h"
#include "elements/button.h"
#include "elements/edit.h"
#include "elements/label.h"
#include "elements/main_web.h"
#include "elements/panel.h"
#include "elements/tool_web.h"
#include "headless/headless_platform.h"
#include "visual/visual_fixture.h"

namespace kib::testing {
namespace {

using platform::MouseButton;
using platform::MouseEvent;

class LabelTest : public VisualTest {};

// "Text" is read only once the "Custom Text" style has been set, so "Early" stays empty. The "Page
// Title" style shows its own text and ignores the Text line. The placeholder matches "late.TEXT"
// against "Late" regardless of case.
TEST_F(LabelTest, StyleAndTextDecideTheCaption) {
  Load({"Object=Label", "Name=Early", "Text=hello", "Style=Custom Text", "end",  //
        "Object=Label", "Name=Late", "Style=Custom Text", "Text=hello", "end",   //
        "Object=Label", "Name=Title", "Style=Page Title", "Text=ignored", "end"});
  EXPECT_EQ(Element<TBLabel>("Early").text(), "");
  EXPECT_EQ(Element<TBLabel>("Late").text(), "hello");
  EXPECT_EQ(Element<TBLabel>("Title").text(), "Page Title");
  EXPECT_EQ(Element<TBLabel>("Late").ExpandPlaceholders("<_late.TEXT_>"), "hello");
}

TEST_F(LabelTest, FontStylesAreOnlyAdded) {
  // Fontheight=-16 is expected to become size 12. Only one native label is created, and it carries
  // the family from "Fontname".
  Load({"Object=Label", "Name=L", "Parent=Main Dialog", "Fontstyle=Bold", "Fontstyle=Italic",
        "Fontstyle=Bold,Italic,Underline", "Fontheight=-16", "Fontname=Serif", "end"});
  const auto& font = Element<TBLabel>("L").font();
  EXPECT_TRUE(font.bold);
  EXPECT_TRUE(font.italic);
  EXPECT_FALSE(font.underline);
  EXPECT_EQ(font.size, 12);  // 16 pixels
  ASSERT_EQ(platform().labels().size(), 1u);
  EXPECT_EQ(platform().labels()[0]->font().family, "Serif");
}

// Element names are matched without regard to case ("PAD", "onpad"), but "Main Dialog" and "Main
// Web" must match exactly. A label gets a native control only when its parent resolves, which is
// why five of the nine labels do.
TEST_F(LabelTest, ParentIsAWindowOrTheControlItSitsOn) {
  Picture("pad.bmp", 50, 50);
  Load({"Object=Panel", "Name=Pad", "Bitmap=pad.bmp", "end",                //
        "Object=Label", "Name=OnMain", "Parent=Main Dialog", "end",        //
        "Object=Label", "Name=OtherCase", "Parent=main dialog", "end",     //
        "Object=Label", "Name=OnPad", "Parent=PAD", "end",                 //
        "Object=Label", "Name=OnLabel", "Parent=OnMain", "end",            //
        "Object=Label", "Name=OnPadLabel", "Parent=onpad", "end",          //
        "Object=Label", "Name=OnView", "Parent=Main Web", "end",           //
        "Object=Label", "Name=ViewCase", "Parent=main web", "end",         //
        "Object=Label", "Name=Nowhere", "Parent=Missing", "Text=x", "end"});
  EXPECT_EQ(Element<TBLabel>("OnMain").parent_window(), &builder().window());
  EXPECT_EQ(Element<TBLabel>("OtherCase").parent_window(), nullptr);
  // A panel parent puts the label on the panel's own window.
  EXPECT_EQ(Element<TBLabel>("OnPad").parent_window(), &Element<TBPanel>("Pad").window());
  // A control named as parent: the label sits over it, on its window.
  EXPECT_EQ(Element<TBLabel>("OnLabel").parent_window(), &builder().window());
  EXPECT_EQ(Element<TBLabel>("OnPadLabel").parent_window(), &Element<TBPanel>("Pad").window());
  EXPECT_EQ(Element<TBLabel>("OnView").parent_window(), &builder().window());
  // "Main Web" is matched exactly, as "Main Dialog" is.
  EXPECT_EQ(Element<TBLabel>("ViewCase").parent_window(), nullptr);
  EXPECT_EQ(Element<TBLabel>("Nowhere").parent_window(), nullptr);
  EXPECT_EQ(platform().labels().size(), 5u);
}

// The state places the label relative to the web area: 5 + 20 = 25 and 6 + 30 = 36. The height of
// 17 is the label's default, since no Height line is given.
TEST_F(LabelTest, ALabelOnTheMainViewCountsFromIt) {
  Picture("skin.bmp", 400, 300);
  const std::vector<std::string> label = {"Object=Label", "Name=L", "Left=5", "Top=6",
                                          "Width=50", "Alignment=left,top", "end"};
  std::vector<std::string> lines = {"Object=MainDialog", "Bitmap=skin.bmp", "Width=400",
                                    "Height=300", "end",
                                    "Object=Web", "Left=20", "Top=30", "Width=300", "Height=200",
                                    "end",
                                    "Object=Label", "Name=L", "Parent=Main Web", "end",
                                    "Object=State", "Name=Normal"};
  lines.insert(lines.end(), label.begin(), label.end());
  lines.push_back("endState");
  Load(lines);
  Show(0, 0, 400, 300);
  builder().SetState("Normal");
  // The parentheses keep the braced Rect from being split into separate macro arguments.
  EXPECT_EQ(Element<TBLabel>("L").bounds(), (Rect{25, 36, 50, 17}));
}

TEST_F(LabelTest, AChildOfAControlSitsInsideItAndMovesWithIt) {
  // Parent type x where its block stands in the state x how it moves when
  // the window grows: the child stays at its Left/Top inside the parent.
  Picture("skin.bmp", 400, 300);
  Picture("b.bmp", 30, 20);
  const std::map<std::string, std::vector<std::string>> parents = {
      {"Button", {"Object=Button", "Name=P", "Mask=b.bmp"}},
      {"Edit", {"Object=Edit", "Name=P", "Style=Simple"}},
      {"Toolweb", {"Object=Toolweb", "Name=P", "Width=60", "Height=50"}},
      {"Label", {"Object=Label", "Name=P", "Width=60"}},
  };
  struct Case {
    const char* parent;
    const char* child;  // "Label" or "Toolweb"
    bool parent_first;
    const char* anchors;
    // Each child starts 2 pixels inside its parent at (200, 150), which gives (202, 152). A parent
    // anchored right moves by the extra 100 and one anchored bottom by the extra 60, so
    // right,bottom yields (302, 212). The child's own left,top anchors add nothing.
    Point grown;  // the child's top-left once the window is 100 x 60 larger
  };
  const Case cases[] = {
      {"Button", "Label", true, "left,top", {202, 152}},
      {"Button", "Label", false, "left,top", {202, 152}},
      {"Button", "Label", false, "right,bottom", {302, 212}},
      {"Edit", "Label", false, "right,bottom", {302, 212}},
      {"Toolweb", "Label", false, "right,bottom", {302, 212}},
      {"Toolweb", "Label", true, "left,top", {202, 152}},
      {"Label", "Label", false, "right,top", {302, 152}},
      {"Toolweb", "Toolweb", false, "right,bottom", {302, 212}},
      {"Button", "Toolweb", true, "right,bottom", {302, 212}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " parent of a " + c.child + (c.parent_first ? ", first, " : ", last, ") +
                 c.anchors);
    std::vector<std::string> parent = parents.at(c.parent);
    parent.insert(parent.end(), {"Parent=Main Dialog", "Left=200", "Top=150", std::string("Alignment=") + c.anchors,
                                 "end"});
    const std::vector<std::string> child =
        std::string(c.child) == "Label"
            ? std::vector<std::string>{"Object=Label", "Name=C", "Parent=P", "Left=2", "Top=2", "Width=20",
                                       "Alignment=left,top", "end"}
            : std::vector<std::string>{"Object=Toolweb", "Name=C", "Parent=P", "Left=2", "Top=2", "Width=20",
                                       "Height=10", "Alignment=left,top", "end"};
    std::vector<std::string> lines = {"Object=MainDialog", "Bitmap=skin.bmp", "Width=400", "Height=300", "end"};
    lines.insert(lines.end(), parent.begin(), parent.end());
    lines.insert(lines.end(), child.begin(), child.end());
    // The declarations outside the state only create the elements. The state "Normal" repeats both
    // blocks with their positions, and parent_first varies which block the state lists first.
    lines.insert(lines.end(), {"Object=State", "Name=Normal", "Object=MainDialog", "end"});
    const auto& first = c.parent_first ? parent : child;
    const auto& second = c.parent_first ? child : parent;
    lines.insert(lines.end(), first.begin(), first.end());
    lines.insert(lines.end(), second.begin(), second.end());
    lines.push_back("endState");
    Reset();
    Load(lines);
    Show(0, 0, 400, 300);
    builder().SetState("Normal");
    // A tool web child is measured by its browser's bounds, because the placement lands on the
    // native web view.
    const auto child_corner = [&] {
      const Rect bounds = std::string(c.child) == "Label" ? Element<TBLabel>("C").bounds()
                                                          : Element<TBToolWeb>("C").browser()->bounds();
      return Point{bounds.left, bounds.top};
    };
    EXPECT_EQ(child_corner(), (Point{202, 152}));
    // The window is 100 x 60 larger than the 400 x 300 skin.
    builder().SetWindowBounds(Rect{0, 0, 500, 360});
    EXPECT_EQ(child_corner(), c.grown);
    // A state applied in the grown window places it the same way.
    builder().SetState("Normal");
    EXPECT_EQ(child_corner(), c.grown);
  }
}

TEST_F(LabelTest, AChildOfAControlOnAPanelFollowsWhenThePanelGrows) {
  // A state lays the controls out on the panel; the next gives the panel a
  // wider picture only: its right-anchored button moves, and the labels on
  // the button follow it on the panel's window, whether their "Parent" line
  // comes before or after their "Name" and when one sits on the other. A
  // label of the main window at the same place stays.
  Picture("skin.bmp", 400, 300);
  Picture("pad_a.bmp", 100, 50);
  Picture("pad_b.bmp", 160, 50);
  Picture("b.bmp", 30, 20);
  const std::vector<std::string> blocks = {
      "Object=Panel", "Name=Pad", "Bitmap=pad_a.bmp", "end",                                        //
      "Object=Button", "Name=B", "Left=60", "Top=10", "Alignment=right,top", "end",                 //
      "Object=Label", "Name=First", "Left=2", "Top=3", "Width=20", "Alignment=left,top", "end",    //
      "Object=Label", "Name=Second", "Left=1", "Top=1", "Width=10", "Alignment=left,top", "end",   //
      "Object=Label", "Name=Main", "Left=60", "Top=10", "Width=20", "Alignment=left,top", "end"};
  std::vector<std::string> lines = {
      "Object=MainDialog", "Bitmap=skin.bmp", "Width=400", "Height=300", "end",          //
      "Object=Panel", "Name=Pad", "Bitmap=pad_a.bmp", "Visible=1", "end",                 //
      "Object=Button", "Name=B", "Parent=Pad", "Mask=b.bmp", "end",                       //
      "Object=Label", "Parent=B", "Name=First", "end",                                    //
      "Object=Label", "Name=Second", "Parent=First", "end",                               //
      "Object=Label", "Name=Main", "Parent=Main Dialog", "end",                           //
      "Object=State", "Name=Narrow"};
  lines.insert(lines.end(), blocks.begin(), blocks.end());
  lines.insert(lines.end(), {"endState", "Object=State", "Name=Wide", "Object=Panel", "Name=Pad",
                             "Bitmap=pad_b.bmp", "end", "endState"});
  Load(lines);
  Show(0, 0, 400, 300);
  // In "Narrow", B sits at 60 on the 100-wide pad. First is 2 and 3 pixels inside it at (62, 13),
  // and Second is 1 and 1 inside First at (63, 14). In "Wide" the pad is 160 wide, so the
  // right-anchored B moves by 60 to 120 and both labels move by the same 60.
  builder().SetState("Narrow");
  const auto corner = [&](const char* name) {
    const Rect bounds = Element<TBLabel>(name).bounds();
    return Point{bounds.left, bounds.top};
  };
  ASSERT_EQ(Element<TBButton>("B").bounds().left, 60);
  EXPECT_EQ(corner("First"), (Point{62, 13}));
  EXPECT_EQ(corner("Second"), (Point{63, 14}));
  builder().SetState("Wide");
  EXPECT_EQ(Element<TBButton>("B").bounds().left, 120);
  EXPECT_EQ(corner("First"), (Point{122, 13}));
  EXPECT_EQ(corner("Second"), (Point{123, 14}));
  EXPECT_EQ(corner("Main"), (Point{60, 10}));
}

// The skin is 400 wide. A label not anchored left or right scales its left edge: 100 * 600 / 400 =
// 150, and 1 * 650 / 400 = 1.625 rounds to 2. Anchored both ways, its width changes by the
// window's growth: 100 + 40 or 100 - 30. Anchored right, it moves by that growth: 5 + 40 = 45. The
// dy of 20 is the 320-high window against the 300-high skin.
TEST_F(LabelTest, PlaceLabelByAnchorsAndProportion) {
  Picture("skin.bmp", 400, 300);
  Picture("pad.bmp", 50, 50);
  struct Case {
    const char* alignment;
    int left, width, window_width;
    Rect expected;
  } cases[] = {
      {"top", 100, 80, 600, {150, 10, 80, 17}},
      {"top", 100, 80, 10, {2, 10, 80, 17}},   // 2.5 goes to the even 2
      {"top", 1, 80, 650, {2, 10, 80, 17}},    // 1.625
      {"left,right,top", 5, 100, 440, {5, 10, 140, 17}},
      {"left,right,top", 5, 100, 370, {5, 10, 70, 17}},  // narrower than the skin
      {"right,top", 5, 100, 440, {45, 10, 100, 17}},
      {"left", 5, 100, 400, {5, 30, 100, 17}},  // not anchored top: moves by dy 20
  };
  for (const auto& c : cases) {
    std::vector<std::string> label = {"Object=Label", "Name=L", "Parent=Main Dialog",
                                      "Left=" + std::to_string(c.left), "Top=10",
                                      "Width=" + std::to_string(c.width),
                                      std::string("Alignment=") + c.alignment, "end"};
    std::vector<std::string> lines = {"Object=MainDialog", "Bitmap=skin.bmp", "Width=400", "end"};
    lines.insert(lines.end(), label.begin(), label.end());
    lines.insert(lines.end(), {"Object=State", "Name=Normal", "Object=MainDialog", "end"});
    lines.insert(lines.end(), label.begin(), label.end());
    lines.push_back("endState");
    Reset();
    Load(lines);
    Show(0, 0, c.window_width, 320);
    builder().SetState("Normal");
    EXPECT_EQ(Element<TBLabel>("L").bounds(), c.expected)
        << c.alignment << " left " << c.left << " window " << c.window_width;
  }
}

// Although the label sits on the 50-high pad, its top moves by the main window's growth: 95 - 80 =
// 15, and 10 + 15 = 25.
TEST_F(LabelTest, LabelOnAPanelMovesByTheMainWindowsGrowth) {
  Picture("skin.bmp", 100, 80);
  Picture("pad.bmp", 50, 50);
  std::vector<std::string> label = {"Object=Label", "Name=L", "Parent=Pad", "Left=5", "Top=10",
                                    "Width=30", "Alignment=left", "end"};
  std::vector<std::string> lines = {"Object=MainDialog", "Bitmap=skin.bmp", "Width=100", "end",
                                    "Object=Panel", "Name=Pad", "Bitmap=pad.bmp", "end"};
  lines.insert(lines.end(), label.begin(), label.end());
  lines.insert(lines.end(), {"Object=State", "Name=Normal", "Object=MainDialog", "end"});
  lines.insert(lines.end(), label.begin(), label.end());
  lines.push_back("endState");
  Load(lines);
  Show(0, 0, 100, 95);
  builder().SetState("Normal");
  EXPECT_EQ(Element<TBLabel>("L").bounds().top, 25);
}

// Only a left press starts a system move of the main window. A right press is ignored.
TEST_F(LabelTest, PressOnALabelDragsTheWindowUnderIt) {
  Load({"Object=Label", "Name=L", "Parent=Main Dialog", "end"});
  auto& label = *platform().labels()[0];
  label.input().OnMouseDown(MouseEvent{MouseButton::Right, {3, 3}});
  EXPECT_EQ(main_window().system_moves(), 0);
  label.input().OnMouseDown(MouseEvent{MouseButton::Left, {3, 3}});
  EXPECT_EQ(main_window().system_moves(), 1);
}

class EditTest : public VisualTest {};

// The box is made by "Style". "Fancy" makes none, which is why only four of the five edits have
// native boxes. A "Color" line read before the box exists leaves its background unset.
TEST_F(EditTest, StyleMakesTheBox) {
  Load({"Object=Edit", "Name=Plain", "Color=255", "Style=Simple", "Parent=Main Dialog", "end",
        "Object=Edit", "Name=Coloured", "Style=Simple", "Color=255", "Parent=Main Dialog", "end",
        "Object=Edit", "Name=Address", "Style=Addressbar Main Web", "Parent=Main Dialog", "end",
        "Object=Edit", "Name=Mine", "Style=My Addressbar Main Web", "Parent=Main Dialog", "end",
        "Object=Edit", "Name=Nothing", "Style=Fancy", "Parent=Main Dialog", "end"});
  ASSERT_EQ(platform().edits().size(), 4u);
  EXPECT_EQ(platform().edits()[0]->kind(), platform::EditKind::Simple);
  EXPECT_NE(platform().edits()[0]->background(), 255u);  // "Color" before "Style": no box yet
  EXPECT_EQ(platform().edits()[1]->background(), 255u);
  EXPECT_EQ(platform().edits()[2]->kind(), platform::EditKind::Address);
  EXPECT_EQ(platform().edits()[3]->kind(), platform::EditKind::Address);
  EXPECT_EQ(Element<TBEdit>("Nothing").kind(), TBEdit::Kind::None);

  // Only a style that begins with "Add" navigates.
  auto view = platform().CreateWebView(builder().window());
  // Links the Main Web to a new view. The address box is expected to report that view as its
  // browser.
  builder().main_web().set_browser(view.get());
  EXPECT_EQ(Element<TBEdit>("Address").linked_browser(), view.get());
  Element<TBEdit>("Address").SetEditText("http://a.example/");
  Element<TBEdit>("Mine").SetEditText("http://b.example/");
  Element<TBEdit>("Mine").NavigateFromEdit();
  Element<TBEdit>("Address").NavigateFromEdit();
  // The fake behind the view whose location the address box sets.
  auto* fake_view = platform().web_views().back();
  EXPECT_EQ(fake_view->LocationUrl(), "http://a.example/");
  // Enter in the box navigates too.
  platform().edits()[2]->Type("http://c.example/");
  platform().edits()[2]->PressEnter();
  EXPECT_EQ(fake_view->LocationUrl(), "http://c.example/");
}

// The four values are not a number, a number beyond 32 bits, an empty value, and a "$" form whose
// digits are not hex.
TEST_F(EditTest, ColorBeforeStyleIsNotRead) {
  // Without a box the line has no effect at all: a value that is no number
  // must not stop the load. After "Style" the same value does.
  struct Case {
    std::string color;
  };
  const Case cases[] = {{"red"}, {"12345678901"}, {""}, {"$zz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    Reset();
    Load({"Object=Edit", "Name=E", "Color=" + c.color, "Style=Simple", "Parent=Main Dialog", "end",
          "Object=Label", "Name=After", "Style=Custom Text", "Text=loaded", "end"});
    EXPECT_EQ(Element<TBLabel>("After").text(), "loaded");
    EXPECT_EQ(Element<TBEdit>("E").kind(), TBEdit::Kind::Simple);
  }
  Reset();
  // Once the box exists, a colour that is not a number stops the load with Error.
  EXPECT_THROW(Load({"Object=Edit", "Name=E", "Style=Simple", "Color=red", "end"}), Error);
}

TEST_F(EditTest, AddressBoxOfAToolWeb) {
  // "Addressbar:<name>" finds the tool web regardless of case and keeps the name as written after
  // the colon. An unknown name links no browser.
  Load({"Object=Toolweb", "Name=Tool1", "Parent=Main Dialog", "end",
        "Object=Edit", "Name=Address", "Style=Addressbar:tool1", "Parent=Main Dialog", "end",
        "Object=Edit", "Name=Nowhere", "Style=Addressbar:Missing", "Parent=Main Dialog", "end"});
  TBToolWeb& tool = Element<TBToolWeb>("Tool1");
  ASSERT_NE(tool.browser(), nullptr);
  EXPECT_EQ(Element<TBEdit>("Address").linked_browser(), tool.browser());
  EXPECT_EQ(Element<TBEdit>("Address").linked_web_view_name(), "tool1");
  // Without a web view, Enter and "Navigate" have nothing to do.
  EXPECT_EQ(Element<TBEdit>("Nowhere").linked_browser(), nullptr);
  platform().edits().back()->Type("http://x.example/");
  EXPECT_NO_THROW(platform().edits().back()->PressEnter());
  EXPECT_NO_THROW(Element<TBEdit>("Nowhere").NavigateFromEdit());
}

// A "Registry Buffered" box loads the stored value kept under its element's name. "Late" gets its
// name only after its box has been made.
TEST_F(EditTest, RegistryBufferedTextIsKeptUnderTheElementsName) {
  auto& settings = platform().headless_settings();
  settings.values["Search"] = "kept";
  settings.values["(Default)"] = "unnamed";
  Load({"Object=Edit", "Name=Search", "Style=Registry Buffered", "Parent=Main Dialog", "end",
        "Object=Edit", "Style=Registry Buffered", "Name=Late", "Parent=Main Dialog", "end"});
  EXPECT_EQ(Element<TBEdit>("Search").text(), "kept");
  // Named after its box was made: it shows its own value, not the unnamed one.
  EXPECT_EQ(Element<TBEdit>("Late").text(), "");

  auto& box = *platform().edits()[0];
  // Clearing the log counts only the writes from here on. The single expected write is the one
  // that typing made.
  settings.writes.clear();
  box.Type("typed");
  EXPECT_EQ(settings.values["Search"], "typed");
  // Enter and leaving the box save a text that is not saved yet; this one is.
  box.PressEnter();
  box.LoseFocus();
  EXPECT_EQ(settings.writes, std::vector<std::string>{"Search=typed"});
  // The box's text now differs from what was last saved, so losing the focus writes it even though
  // no change event came.
  box.SetText("changed unseen");  // no change event, as when one goes missing
  box.LoseFocus();
  EXPECT_EQ(settings.values["Search"], "changed unseen");
  // Setting the text from code saves it as well. The value stored under "(Default)" is never
  // touched.
  Element<TBEdit>("Search").SetEditText("set");
  EXPECT_EQ(settings.values["Search"], "set");
  EXPECT_EQ(settings.values["(Default)"], "unnamed");
}

// Two instances of one browser share the stored values. Each saves every
// buffered box when it closes (and when a box loses the focus): a box that
// still shows the text it loaded must not write it over what was typed in
// the other instance since.
TEST_F(EditTest, TwoInstancesKeepWhatWasTypedInEither) {
  const std::vector<std::string> project = {
      "Object=Edit", "Name=Notes", "Style=Registry Buffered", "Parent=Main Dialog", "end",
      "Object=Edit", "Name=Search", "Style=Registry Buffered", "Parent=Main Dialog", "end"};
  for (const bool first_closes_first : {true, false}) {
    SCOPED_TRACE(first_closes_first ? "first closes first" : "second closes first");
    Reset();
    auto& settings = platform().headless_settings();
    settings.values = {{"Notes", "old notes"}, {"Search", "old search"}};
    const std::size_t boxes_before = platform().edits().size();
    Load(project);
    TSKBuilder& first = builder();
    // The second instance: its own window on the same stored values.
    BuilderOptions options;
    options.data_dir = data_dir();
    options.executable_name = "kibrowser";
    // The second instance shares the platform, and with it the settings. It loads the same project
    // file from the data directory.
    TSKBuilder second(platform(), std::move(options));
    second.LoadProject(data_dir() + "Config.KIB");
    auto edits = platform().edits();
    ASSERT_EQ(edits.size(), boxes_before + 4);
    auto& first_notes = *edits[boxes_before];
    auto& second_search = *edits[boxes_before + 3];
    first_notes.Type("typed in the first");
    second_search.Type("typed in the second");
    first_notes.LoseFocus();
    second_search.LoseFocus();

    // What closing does: every buffered box saves.
    const auto close = [](TSKBuilder& instance) {
      // Casting to a reference makes any element that is not a TBEdit throw std::bad_cast instead
      // of returning null.
      for (const char* name : {"Notes", "Search"}) dynamic_cast<TBEdit&>(*instance.FindElement(name)).SaveEditText();
    };
    if (first_closes_first) {
      close(first);
      close(second);
    } else {
      close(second);
      close(first);
    }
    EXPECT_EQ(settings.values["Notes"], "typed in the first");
    EXPECT_EQ(settings.values["Search"], "typed in the second");
  }
}

// The state repeats the same style, so the existing box is kept: there is still one native edit,
// and the typed text survives.
TEST_F(EditTest, SameStyleAgainKeepsTheBoxAndItsText) {
  Load({"Object=Edit", "Name=E", "Style=Simple", "Parent=Main Dialog", "end",  //
        "Object=State", "Name=Again", "Object=Edit", "Name=E", "Style=Simple", "end",
        "endState"});
  platform().edits()[0]->Type("typed");
  builder().SetState("Again");
  ASSERT_EQ(platform().edits().size(), 1u);
  EXPECT_EQ(Element<TBEdit>("E").text(), "typed");
}

// An address bar without ThreeD is drawn 3 pixels out at the top left and grows by 22 x 6 (7, 2,
// 222, 26), with an item height of 20. With ThreeD it keeps its given bounds, gets a border and
// has an item height of 14. A simple box keeps its bounds and has an item height of 0.
TEST_F(EditTest, PlaceEditWithAndWithoutThreeD) {
  struct Case {
    const char* style;
    const char* three_d;
    Rect expected;
    int item_height;
  } cases[] = {
      {"Addressbar Main Web", "0", {7, 2, 222, 26}, 20},
      {"Addressbar Main Web", "1", {10, 5, 200, 20}, 14},
      {"Simple", "0", {10, 5, 200, 20}, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> edit = {"Object=Edit", "Name=E", std::string("Style=") + c.style,
                                     "Parent=Main Dialog", "Left=10", "Top=5", "Width=200",
                                     "Height=20", "Alignment=left,top",
                                     std::string("ThreeD=") + c.three_d, "end"};
    std::vector<std::string> lines = edit;
    lines.insert(lines.end(), {"Object=State", "Name=Normal"});
    lines.insert(lines.end(), edit.begin(), edit.end());
    lines.push_back("endState");
    Reset();
    Load(lines);
    builder().SetState("Normal");
    EXPECT_EQ(platform().edits().back()->bounds(), c.expected) << c.style << c.three_d;
    EXPECT_EQ(Element<TBEdit>("E").item_height(), c.item_height);
    EXPECT_EQ(platform().edits().back()->item_height(), c.item_height);
    EXPECT_EQ(platform().edits().back()->border(), std::string(c.three_d) == "1");
  }
}

// The action's target is found regardless of case. The parameter's placeholder is replaced by the
// label's text before it is set, and both the element and its native box are expected to hold the
// result.
TEST_F(EditTest, SetTextActionExpandsPlaceholders) {
  Load({"Object=Label", "Name=Source", "Style=Custom Text", "Text=from label", "end",
        "Object=Edit", "Name=Box", "Style=Simple", "Parent=Main Dialog", "end"});
  TBAction action(builder());
  action.set_target("box");
  action.set_command("Set Text");
  action.set_parameter("<_Source.text_>!");
  ExecuteAction(action);
  EXPECT_EQ(Element<TBEdit>("Box").text(), "from label!");
  EXPECT_EQ(platform().edits()[0]->text(), "from label!");
}

}  // namespace
}  // namespace kib::testing
