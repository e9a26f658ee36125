#include <gtest/gtest.h>

#include "elements/edit.h"
#include "elements/global_vars.h"
#include "elements/label.h"
#include "elements/main_web.h"
#include "elements/builder_fixture.h"

namespace kib {
namespace {

class PlaceholdersTest : public ::testing::Test, public testing::BuilderFixture {
 protected:
  void SetUp() override {
    Load("h\r\nx\r\n"
         "Object=GlobalVars\r\nHome=index.htm\r\nA=<_B_>\r\nB=x\r\nstate=VAR\r\n"
         "Lang=de\r\nLang=en\r\n Pad = p \r\nnaked line\r\nend\r\n"
         "Object=Edit\r\nName=Edit1\r\nend\r\n"
         "Object=Label\r\nName=Label1\r\nend\r\n"
         "Object=Panel\r\nName=Panel1\r\nend\r\n"
         "Object=Label\r\nName=My\r\nend\r\n");
    dynamic_cast<TBEdit&>(*builder().FindElement("Edit1")).set_text("abc");
    dynamic_cast<TBLabel&>(*builder().FindElement("Label1")).set_text("Title text");
    window_ = platform().CreateWindow();
    view_ = platform().CreateWebView(*window_);
    view_->Navigate("http://example.org/page");
    builder().main_web().set_browser(view_.get());
  }

  std::string Expand(const std::string& text) { return builder().main_web().ExpandPlaceholders(text); }

  std::unique_ptr<platform::NativeWindow> window_;
  std::unique_ptr<platform::WebView> view_;
};

TEST_F(PlaceholdersTest, ExpandsNamesAsSpecified) {
  builder().set_current_state("Big");
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"Go to <_Main Web.url_>", "Go to http://example.org/page"},
      {"<_MAIN WEB.URL_>", "http://example.org/page"},
      {"<_Home_>|<_home_>", "index.htm|"},   // variable names are case-sensitive
      {"<_Lang_>", "de"},                   // the first of two lines
      {"<_ Pad _>", " p "},                 // blanks belong to name and value
      {"<_STATE_>", "Big"},
      {"<_state_>", "BigVAR"},              // variable and state name: the state name first
      {"<_currentdir_>\\x.htm", dir().path().string() + "\\x.htm"},
      {"a_>b<_x_>", "a_>b<_x_>"},           // "_>" before the first "<_": nothing expands
      {"<_nothing_>!", "!"},
      {"<_>", "naked line"},                // the empty name is the line without "="
      {"<_Label1.caption_>", ""},
      {"<_Edit1.text_>/<_edit1.TEXT_>", "abc/abc"},
      {"<_Label1.text_>", "Title text"},
      {"<_Panel1.text_>", ""},              // a panel has no text
      {"<_My.Button.text_>", ""},           // names with a dot can't be addressed
      {"<_A_>", "x"},                        // inserted text is expanded again
      {"<_.Home_>", ""},                     // a leading dot makes a simple name
      {"<_Home_> and <_B_", "index.htm and <_B_"},
      {"<_<_Home_>_>", "_>"},               // the first "_>" ends the first "<_": name "<_Home"
      {"no placeholders", "no placeholders"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Expand(c.text), c.expected) << c.text;
  }
}

TEST_F(PlaceholdersTest, StateIsEmptyBeforeAnyStateWasApplied) {
  EXPECT_EQ(Expand("[<_State_>]"), "[]");
}

TEST_F(PlaceholdersTest, SelfReferencingVariablesStopAtTheBound) {
  Reset();
  Load("h\r\nx\r\nObject=GlobalVars\r\nLoop=<_Loop_>\r\nGrow=ab<_Grow_>\r\nP=<_Q_>\r\nQ=<_P_>\r\n"
       "Big=" + std::string(100000, 'z') + "<_Big_><_Big_>\r\nend\r\n");
  EXPECT_EQ(Expand("<_Loop_>"), "<_Loop_>");
  EXPECT_EQ(Expand("<_P_>"), "<_P_>");  // an even number of steps leads back to P

  const std::string grown = Expand("<_Grow_>");
  EXPECT_EQ(grown.size(), 2u * TBKib::kMaxExpansions + 8);
  EXPECT_EQ(grown.substr(grown.size() - 8), "<_Grow_>");

  const std::string big = Expand("<_Big_>");
  EXPECT_GT(big.size(), TBKib::kMaxExpandedSize);
  EXPECT_LT(big.size(), TBKib::kMaxExpandedSize + 200000);
}

}  // namespace
}  // namespace kib
