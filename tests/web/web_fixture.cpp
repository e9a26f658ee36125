#include "web/web_fixture.h"

#include "elements/tool_web.h"

namespace kib::testing {

platform::FakeWebView* WebFixture::view_of(const std::string& tool_web) {
  auto* element = dynamic_cast<TBToolWeb*>(builder().FindElement(tool_web));
  if (element == nullptr) return nullptr;
  return static_cast<platform::FakeWebView*>(element->browser());
}

}  // namespace kib::testing
