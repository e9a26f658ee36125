#include "project_gate.h"

#include "engine/check_pictures.h"
#include "engine/project_check.h"
#include "headless/headless_platform.h"

namespace kib::pack {

bool CheckBeforePacking(const std::string& project_dir, std::ostream& out) {
  platform::HeadlessPlatform platform;
  // Pictures are read for real, as the browser's own check reads them.
  CheckOptions options;
  const CheckPictures pictures(platform, options);
  const ProjectReport report = CheckProject(platform, project_dir, options);
  if (!report.loaded) {
    out << "kibpack: the project does not load: " << report.error
        << "\nkibpack: nothing packed (--no-check packs it all the same)\n";
    return false;
  }
  for (const auto& problem : report.problems) {
    if (problem.severity == Severity::Error) out << "kibpack: " << problem.Text() << '\n';
  }
  if (report.ErrorCount() > 0) {
    out << "kibpack: packing the project with " << report.ErrorCount()
        << (report.ErrorCount() == 1 ? " error" : " errors") << " (kibrowser --check "
        << project_dir << " tells more)\n";
  }
  return true;
}

}  // namespace kib::pack
