/*
 * Looks up a tool web element by name and returns its browser as the headless platform's fake web
 * view.
 */
#include "web/web_fixture.h"

#include "elements/tool_web.h"

namespace kib::testing {

platform::HeadlessWebView* WebFixture::view_of(const std::string& tool_web) {
  auto* element = dynamic_cast<TBToolWeb*>(builder().FindElement(tool_web));
  // An unknown name, or an element that is not a tool web, gives null.
  if (element == nullptr) return nullptr;
  // The fixture always builds on HeadlessPlatform, so the browser can be cast down without a
  // check.
  return static_cast<platform::HeadlessWebView*>(element->browser());
}

}  // namespace kib::testing
