// The headless platform is what every core test stands on: its time and its web
// view must behave like the real ones in the ways the core relies on.

#include "headless/headless_platform.h"

#include <gtest/gtest.h>

namespace kib::platform {
namespace {

TEST(HeadlessClock, FiresDueTimersInTimeOrder) {
  HeadlessPlatform platform;
  auto fast = platform.CreateTimer();
  auto slow = platform.CreateTimer();
  auto never = platform.CreateTimer();
  std::vector<std::string> fired;
  fast->on_timeout = [&] { fired.push_back("fast@" + std::to_string(platform.clock().NowMs())); };
  slow->on_timeout = [&] {
    fired.push_back("slow@" + std::to_string(platform.clock().NowMs()));
    fast->Stop();  // a handler may stop another timer
  };
  never->on_timeout = [&] { fired.push_back("never"); };
  fast->Start(30);
  slow->Start(70);
  never->Start(0);
  platform.headless_clock().Advance(100);
  EXPECT_EQ(fired, (std::vector<std::string>{"fast@30", "fast@60", "slow@70"}));
  EXPECT_EQ(platform.clock().NowMs(), 100);
  slow.reset();  // a deleted timer is forgotten by the clock and the platform
  platform.headless_clock().Advance(100);
  EXPECT_EQ(platform.timers().size(), 2u);
}

TEST(HeadlessWebView, RaisesBeforeNavigateAndKeepsHistory) {
  HeadlessPlatform platform;
  platform.RecordCalls();
  auto window = platform.CreateWindow();
  auto view = platform.CreateWebView(*window);
  std::vector<std::string> asked;
  view->on_before_navigate = [&](const std::string& url, const std::string&, bool& cancel) {
    asked.push_back(url);
    cancel = url.find("blocked") != std::string::npos;
  };
  bool back_enabled = false;
  view->on_command_state_change = [&](int command, bool enabled) {
    if (command == 2) back_enabled = enabled;
  };
  view->Navigate("a");
  view->Navigate("blocked");
  EXPECT_EQ(view->LocationUrl(), "a");
  EXPECT_FALSE(back_enabled);
  platform.web_views()[0]->SimulateLinkClick("b");
  EXPECT_TRUE(back_enabled);
  view->GoBack();
  EXPECT_EQ(view->LocationUrl(), "a");
  EXPECT_EQ(asked, (std::vector<std::string>{"a", "blocked", "b", "a"}));
  EXPECT_TRUE(platform.Logged("web2 Cancelled blocked"));
}

}  // namespace
}  // namespace kib::platform
