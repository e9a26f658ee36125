// Action lists and behaviours: block grammar, the parameter stack, the comma
// fields and the param placeholders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/action_list.h"
#include "elements/behaviour.h"
#include "elements/main_web.h"
#include "web/web_fixture.h"

namespace kib::testing {
namespace {

TEST(SplitParamFields, CutsAtCommasWithoutATrailingEmptyField) {
  struct Case {
    std::string parameter;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"red,green,blue", {"red", "green", "blue"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},
      {"", {}},
      {",", {""}},
      {" a , b ", {" a ", " b "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitParamFields(c.parameter), c.fields) << c.parameter;
  }
}

TEST(SplitParamFields, KeepsLongFieldsWhole) {
  // Long fields once lost their end and every field after them.
  struct Case {
    std::string parameter;
    std::vector<std::string> fields;
  };
  const std::string b1500(1500, 'b');
  const std::string x5000(5000, 'x');
  const Case cases[] = {
      {"a," + b1500 + ",c", {"a", b1500, "c"}},
      {b1500 + ",c", {b1500, "c"}},
      {"a," + std::string(999, 'x') + ",b," + x5000, {"a", std::string(999, 'x'), "b", x5000}},
      {"a," + x5000 + ",", {"a", x5000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitParamFields(c.parameter), c.fields) << c.parameter.size();
  }
}

// A list whose one action writes its expanded parameter into Edit1.
std::string ProjectWithProbe(const std::string& parameter) {
  return "Object=Web\n"
         "Object=Behaviour\n"
         "ActionList=Probe\nlist\n"
         "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=" +
         parameter +
         "\nend\n"
         "Object=Action\nTarget=Edit2\nCommand=Set Text\nParameter=next ran\nend\n"
         "end\nend\nend\n" +
         EditBlock("Edit1") + EditBlock("Edit2");
}

TEST(ParamPlaceholders, ReadTheFieldsOfTheRunsParameter) {
  struct Case {
    std::string placeholder;
    std::string expected;  // "(failed)" when the action must do nothing
  };
  const Case cases[] = {
      {"<_param0_>", "red"},
      {"<_param2_>", "blue"},
      {"<_param3_>", ""},
      {"<_PARAM1_>", "green"},
      {"<_param0001_>", "red"},  // only "000" is read
      {"<_param-1_>", ""},       // "-1" is a number outside the fields
      {"<_param_>", "(failed)"},
      {"<_params_>", "(failed)"},
      {"<_parameter_>", "(failed)"},
      {"[<_param1_>|<_param0_>]", "[green|red]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placeholder);
    WebFixture fixture(ProjectWithProbe(c.placeholder));
    fixture.Run("Edit1", "Set Text", "(failed)");
    fixture.Run("Main Web", "Probe", "red,green,blue");
    EXPECT_EQ(fixture.TextOf("Edit1"), c.expected);
    EXPECT_EQ(fixture.TextOf("Edit2"), "next ran");
  }
}

TEST(ParamPlaceholders, AreUnknownOutsideActionLists) {
  WebFixture fixture(ProjectWithProbe("x") + "");
  fixture.Run("Edit1", "Set Text", "[<_param0_>]");
  EXPECT_EQ(fixture.TextOf("Edit1"), "[]");
}

TEST(ActionLists, EachNestedRunSeesItsOwnParameter) {
  // Down: append "[p]" and recurse with "x" + p; back up: append "(p)". The
  // recursion ends at the nesting bound; the levels must still read their
  // own parameters on the way back.
  const std::string project =
      "Object=Web\n"
      "Object=Behaviour\n"
      "ActionList=Dive\nlist\n"
      "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=<_Edit1.text_>[<_param0_>]\nend\n"
      "Object=Action\nTarget=Main Web\nCommand=Dive\nParameter=x<_param0_>\nend\n"
      "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=<_Edit1.text_>(<_param0_>)\nend\n"
      "end\nend\nend\n" +
      EditBlock("Edit1");
  WebFixture fixture(project);
  fixture.Run("Main Web", "Dive", "p");
  const std::string text = fixture.TextOf("Edit1");
  EXPECT_TRUE(text.starts_with("[p][xp][xxp]")) << text.substr(0, 40);
  EXPECT_TRUE(text.ends_with("(xxp)(xp)(p)")) << text.substr(text.size() - 40);
  auto* list = fixture.builder().main_web().behaviour().FindActionList("dive");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->parameter_stack().empty());
}

TEST(Behaviours, TheFirstListOfANameWins) {
  const std::string project =
      "Object=Web\n"
      "Object=Behaviour\n"
      "ActionList=Twice\nlist\n"
      "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=first\nend\n"
      "end\n"
      "ActionList=TWICE\nlist\n"
      "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=second\nend\n"
      "end\n"
      "end\nend\n" +
      EditBlock("Edit1");
  WebFixture fixture(project);
  fixture.Run("Main Web", "twice");
  EXPECT_EQ(fixture.TextOf("Edit1"), "first");
  EXPECT_EQ(fixture.builder().main_web().behaviour().action_lists().size(), 2u);
}

TEST(Behaviours, TheLineAfterAnActionListLineIsNeverRead) {
  // The "Object=Action" right after the list line is its opening line, so
  // the Set Text below is no action: its "end" closes the list, and the
  // behaviour's lines go on with the next list.
  const std::string project =
      "Object=Web\n"
      "Object=Behaviour\n"
      "ActionList=Skipped\n"
      "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=ran\nend\n"
      "ActionList=Later\nlist\n"
      "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=later\nend\n"
      "end\n"
      "end\nend\n" +
      EditBlock("Edit1");
  WebFixture fixture(project);
  auto* skipped = fixture.builder().main_web().behaviour().FindActionList("Skipped");
  ASSERT_NE(skipped, nullptr);
  EXPECT_TRUE(skipped->actions().empty());
  fixture.Run("Main Web", "Skipped");
  EXPECT_EQ(fixture.TextOf("Edit1"), "");
  fixture.Run("Main Web", "Later");
  EXPECT_EQ(fixture.TextOf("Edit1"), "later");
}

}  // namespace
}  // namespace kib::testing
