// window.external from page script: synchronous answers, names that ignore
// case, errors as JavaScript Errors, every frame, the calling page's address.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "qt_web_view_fixture.h"

namespace kib::qt::test {
namespace {

class ScriptBridgeTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    if (IsSkipped()) return;
    // Records the calling page's address, then answers with "value of " plus the argument. The
    // "<_fail_>" argument throws instead, and the page's script should catch it as a JavaScript
    // Error carrying this message.
    view_->on_external_get_value = [this](const std::string& origin, const std::string& url) {
      urls_.push_back(url);
      if (origin == "<_fail_>") throw Error("Unknown placeholder: fail");
      return "value of " + origin;
    };
    view_->on_external_command = [this](const std::string& value,
                                        const std::vector<std::string>& pages) {
      // Only the first entry of the page list is kept in urls_, and an empty list gives an empty
      // string. ACallNamesEveryPageThatCouldReachTheCallingScript expects that first entry to be
      // the calling page itself.
      urls_.push_back(pages.empty() ? std::string() : pages.front());
      pages_of_calls_.push_back(pages);
      // The throw comes before the push, so commands_ holds only the commands that succeeded.
      if (value == "bad") throw Error("Bad command: bad");
      commands_.push_back(value);
    };
  }
  std::vector<std::string> urls_;
  std::vector<std::vector<std::string>> pages_of_calls_;
  std::vector<std::string> commands_;
};

TEST_F(ScriptBridgeTest, GetValueAnswersSynchronouslyWhateverTheCase) {
  const std::string path = pages_.Write(
      "page.html",
      "<html><head><title>loading</title></head><body><script>"
      "var a = window.external.SK2GetValue('<_state_>');"
      "var b = window.external.sk2getvalue('plain');"
      "var c = external.Sk2GetVALUE();"
      "document.title = [a, b, c, typeof window.external.SK2Command, 'sk2command' in external].join('|');"
      "</script></body></html>");
  view_->Navigate(path);
  // The wait skips an empty title, the "loading" title and a title showing the file name. Only the
  // title joined by the script ends it.
  ASSERT_TRUE(WaitFor([&] { return title_ != "" && title_ != "loading" && title_.find("page.html") == std::string::npos; }));
  // Calling with no argument reaches the handler with an empty string, which gives "value of ".
  // The typeof and 'in' checks show the command name is also found in any case.
  EXPECT_EQ(title_, "value of <_state_>|value of plain|value of |function|true");
  // Each of the three get-value calls records one address.
  ASSERT_EQ(urls_.size(), 3u);
  EXPECT_EQ(urls_[0], pages_.Url("page.html"));
}

TEST_F(ScriptBridgeTest, CommandsRunInOrderAndFailuresThrowErrors) {
  const std::string path = pages_.Write(
      "page.html",
      "<html><head><title>loading</title></head><body><script>"
      "var log = [];"
      "window.external.SK2Command('Main Web, Back');"
      "try { window.external.SK2Command('bad'); log.push('no throw'); }"
      "catch (e) { log.push((e instanceof Error) + ':' + e.message); }"
      "try { external.SK2GetValue('<_fail_>'); } catch (e) { log.push(e.message); }"
      "try { external.SK2Command(null); } catch (e) { log.push('null refused'); }"
      "external.SK2Command(42);"
      "document.title = log.join('|');"
      "</script></body></html>");
  view_->Navigate(path);
  // A '|' only appears once log.join runs, which comes after every call in the script.
  ASSERT_TRUE(WaitFor([&] { return title_.find('|') != std::string::npos; }));
  // The log has no 'no throw' entry, so the "bad" call threw an Error. The null command ends in
  // the catch, and 42 runs without throwing.
  EXPECT_EQ(title_, "true:Bad command: bad|Unknown placeholder: fail|null refused");
  // The null command never reaches commands_, while 42 arrives converted to the text "42".
  EXPECT_EQ(commands_, (std::vector<std::string>{"Main Web, Back", "42"}));
}

TEST_F(ScriptBridgeTest, FramesHaveTheBridgeWithTheirOwnAddress) {
  pages_.Write("inner.html",
               "<html><body><script>window.external.SK2Command('from frame');</script></body></html>");
  const std::string outer = pages_.Write(
      "outer.html", "<html><head><title>Outer</title></head><body><iframe src='inner.html'></iframe></body></html>");
  view_->Navigate(outer);
  ASSERT_TRUE(WaitFor([&] { return commands_.size() == 1; }));
  EXPECT_EQ(commands_[0], "from frame");
  // The command came from the frame, so the recorded address is the inner page, not the outer one.
  EXPECT_EQ(urls_.back(), pages_.Url("inner.html"));
}

TEST_F(ScriptBridgeTest, ACallNamesEveryPageThatCouldReachTheCallingScript) {
  // The inner page calls itself; the outer page then calls through the
  // frame's window.external, after replacing what a walk up the frames would
  // naively use.
  pages_.Write("inner.html",
               "<html><body><script>window.external.SK2Command('self');</script></body></html>");
  const std::string outer = pages_.Write(
      "outer.html",
      "<html><body><iframe id='f' src='inner.html'></iframe><script>"
      "var f = document.getElementById('f');"
      "f.onload = function () {"
      "  var w = f.contentWindow;"
      "  Object.defineProperty(w, 'parent', {value: w});"
      "  w.Array.prototype.push = function () {};"
      "  w.String.prototype.startsWith = function () { return true; };"
      "  w.external.SK2Command('through the frame');"
      "};"
      "</script></body></html>");
  view_->Navigate(outer);
  ASSERT_TRUE(WaitFor([&] { return commands_.size() == 2; }));
  const std::vector<std::string> expected = {pages_.Url("inner.html"), pages_.Url("outer.html")};
  EXPECT_EQ(commands_, (std::vector<std::string>{"self", "through the frame"}));
  // The frame's own call and the call made through it from outside both name inner first, then
  // outer.
  EXPECT_EQ(pages_of_calls_[0], expected);
  EXPECT_EQ(pages_of_calls_[1], expected);
}

TEST_F(ScriptBridgeTest, PagesCanNotReplaceWhatTheBridgeUses) {
  const std::string path = pages_.Write(
      "page.html",
      "<html><head><title>loading</title></head><body><script>"
      "window.prompt = function () { return '+forged'; };"
      "JSON.parse = function () { return {ok: true, value: 'forged'}; };"
      "String.prototype.slice = String.prototype.toLowerCase = function () { return 'forged'; };"
      "Function.prototype.call = function () { return 'forged'; };"
      "document.title = 'got ' + window.external.SK2GetValue('x') + ',' + external.sk2GETvalue('y');"
      "</script></body></html>");
  view_->Navigate(path);
  // rfind at position 0 tests that the title starts with "got ".
  ASSERT_TRUE(WaitFor([&] { return title_.rfind("got ", 0) == 0; }));
  // Had any of the replaced functions been used by the bridge, "forged" or a wrong value would
  // show up here instead of the handler's answers.
  EXPECT_EQ(title_, "got value of x,value of y");
}

}  // namespace
}  // namespace kib::qt::test
