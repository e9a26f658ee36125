#include "engine/script_bridge.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "base/text.h"
#include "elements/action.h"
#include "elements/builder.h"

namespace kib {
namespace {

TSKBuilder* g_first_window = nullptr;

constexpr std::size_t kMaxCommandText = 1000;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The local path a page address names: "file://host/path" or a plain
// absolute path; nothing for any other address.
std::optional<std::filesystem::path> LocalPathOf(std::string_view url) {
  if (url.starts_with("/")) return std::filesystem::path(std::string(url));
  if (url.size() < 7 || !SameText(url.substr(0, 7), "file://")) return std::nullopt;
  std::string_view rest = url.substr(7);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !SameText(host, "localhost")) return std::nullopt;
  rest = rest.substr(slash);
  // A query or fragment is not part of the file's name.
  const std::size_t end = rest.find_first_of("?#");
  if (end != std::string_view::npos) rest = rest.substr(0, end);
  return std::filesystem::path(PercentDecode(rest));
}

}  // namespace

BridgeCommand SplitBridgeCommand(std::string_view value) {
  BridgeCommand result;
  std::string_view rest = value;
  if (const std::size_t comma = value.find(','); comma != std::string_view::npos) {
    result.target = Trim(value.substr(0, comma));
    rest = value.substr(comma + 1);
  }
  const std::string cut = LeftCodePoints(rest, kMaxCommandText);
  if (const std::size_t comma = cut.find(','); comma != std::string::npos) {
    result.command = Trim(std::string_view(cut).substr(0, comma));
    result.parameter = Trim(std::string_view(cut).substr(comma + 1));
  } else {
    result.command = Trim(cut);
  }
  return result;
}

bool IsProjectPage(std::string_view page_url, std::string_view data_dir) {
  if (data_dir.empty()) return false;
  const auto page = LocalPathOf(page_url);
  if (!page || !page->is_absolute()) return false;
  // Compare real locations, so that neither ".." nor a symbolic link can
  // lead out of the data directory.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::weakly_canonical(*page, error);
  if (error) return false;
  std::string dir_text(data_dir);
  while (dir_text.size() > 1 && dir_text.back() == '/') dir_text.pop_back();
  const std::filesystem::path dir = std::filesystem::weakly_canonical(dir_text, error);
  if (error) return false;
  const std::filesystem::path relative = file.lexically_relative(dir);
  if (relative.empty() || relative == ".") return false;
  return *relative.begin() != "..";
}

void SK2Command(TSKBuilder& window, const std::string& value, const std::string& page_url) {
  BridgeCommand split = SplitBridgeCommand(value);
  TBAction action(window);
  action.set_target(std::move(split.target));
  action.set_command(std::move(split.command));
  action.set_parameter(std::move(split.parameter));
  if (IsProjectPage(page_url, window.data_dir())) {
    ExecuteAction(action);
  } else {
    ScopedProgramBlock block;
    ExecuteAction(action);
  }
}

std::string SK2GetValue(TSKBuilder& window, const std::string& origin) {
  TBAction action(window);
  return action.ExpandPlaceholders(origin);
}

TSKBuilder* FirstMainWindow() { return g_first_window; }
void SetFirstMainWindow(TSKBuilder* window) { g_first_window = window; }

}  // namespace kib
