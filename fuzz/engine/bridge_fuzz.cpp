// Fuzzes the script bridge: any text a page hands to SK2Command or
// SK2GetValue must be split, expanded and run without a crash, on a project
// whose variables and lists refer to themselves. Whatever a web page sends,
// no program starts and no view runs script or opens a local file outside
// the project, even through the project's own lists and hooks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/text.h"
#include "engine/browser_window.h"
#include "engine/script_bridge.h"
#include "headless/headless_platform.h"
#include "headless/headless_services.h"
#include "headless/headless_web_view.h"

namespace {

constexpr const char* kProject =
    "KIB\nfuzz\n"
    "Object=GlobalVars\nA=<_B_>x\nB=<_A_>y\nSelf=<_Self_><_Self_>\n=empty name\nend\n"
    "Object=Web\nStartpage=start.htm\n"
    "Object=Behaviour\n"
    "ActionList=L\nlist\n"
    "Object=Action\nTarget=E\nCommand=Set Text\nParameter=<_E.text_><_param0_><_param999_>\nend\n"
    "Object=Action\nTarget=Main Web\nCommand=L\nParameter=<_param1_>,<_param0_>\nend\n"
    "end\n"
    "ActionList=P\nlist\n"
    "Object=Action\nTarget=Main Dialog\nCommand=Exec Program\nParameter=/bin/tool <_param0_>\nend\n"
    "Object=Action\nTarget=Main Web\nCommand=Exec JavaScript\nParameter=<_param0_>\nend\n"
    "Object=Action\nTarget=Main Web\nCommand=Navigate to Target\nParameter=<_param1_>\nend\n"
    "end\n"
    "end\n"
    "Object=Hooks\nHook=h\nx\nSource=URL Status\nFuzzy=1\nTarget=E\nCommand=Set Text\n"
    "Parameter=<_scan_>\nend\n"
    "Hook=x\nx\nSource=URL\nFuzzy=1\nTarget=Main Dialog\nCommand=Exec Program\n"
    "Parameter=/bin/tool\nend\nend\n"
    "end\n"
    "Object=Edit\nName=E\nParent=Main Dialog\nStyle=Simple\nend\n"
    "Object=State\nName=S\nObject=Web\nTop=1\nend\nendState\n";

struct Harness {
  std::filesystem::path dir;
  kib::platform::HeadlessPlatform platform;
  std::unique_ptr<kib::BrowserWindow> window;

  Harness() {
    dir = std::filesystem::temp_directory_path() / ("kibfuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Config.KIB", std::ios::binary) << kProject;
    kib::BuilderOptions options;
    options.data_dir = dir.string() + "/";
    platform.headless_shell().files.insert("/bin/tool");
    window = std::make_unique<kib::BrowserWindow>(platform, options);
    window->FormShow();
  }
  ~Harness() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// The headless platform records every navigation and program start; a fresh
// window now and then keeps those records (and the memory) small.
Harness& harness() {
  static std::unique_ptr<Harness> instance;
  static int uses = 0;
  if (!instance || ++uses % 500 == 0) {
    instance.reset();
    instance = std::make_unique<Harness>();
  }
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const kib::BridgeCommand split = kib::SplitBridgeCommand(text);
  // The cut keeps at most 1000 characters after the first comma.
  if (kib::CodePointLength(split.command) + kib::CodePointLength(split.parameter) > 1000) {
    std::abort();
  }
  if (split.target != kib::Trim(split.target) || split.command != kib::Trim(split.command)) {
    std::abort();
  }
  Harness& h = harness();
  kib::TSKBuilder& builder = h.window->builder();
  auto& view = static_cast<kib::platform::HeadlessWebView&>(h.window->web());
  const std::size_t calls_before = view.navigate_calls().size();
  kib::SK2Command(builder, text, {"http://fuzz.example/"});
  if (!h.platform.headless_shell().opens().empty()) std::abort();
  {
    // Judged as the web page's own request would be.
    kib::ScopedPrivilege web(kib::PagePrivilege::Web);
    for (std::size_t i = calls_before; i < view.navigate_calls().size(); ++i) {
      if (!kib::NavigationAllowed(view.navigate_calls()[i], builder.data_dir())) std::abort();
    }
  }
  (void)kib::SK2GetValue(builder, text);
  // Keep the edit's text from growing across inputs.
  kib::SK2Command(builder, "E,Set Text,", {"http://fuzz.example/"});
  return 0;
}
