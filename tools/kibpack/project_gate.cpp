/*
 * Runs the browser's project check on a headless platform and prints the load failure and each
 * error-severity problem. The report is mapped to NotLoaded, Errors or Clean; warnings are not
 * printed.
 */
#include "project_gate.h"

#include "engine/check_pictures.h"
#include "engine/project_check.h"
#include "headless/headless_platform.h"

namespace kib::pack {

GateResult CheckBeforePacking(const std::string& project_dir, std::ostream& out) {
  platform::HeadlessPlatform platform;
  // Pictures are read for real, as the browser's own check reads them.
  CheckOptions options;
  // Lives until the function returns, so it exists throughout CheckProject.
  const CheckPictures pictures(platform, options);
  const ProjectReport report = CheckProject(platform, project_dir, options);
  if (!report.loaded) out << "kibpack: the project does not load: " << report.error << '\n';
  for (const auto& problem : report.problems) {
    if (problem.severity == Severity::Error) out << "kibpack: " << problem.Text() << '\n';
  }
  if (!report.loaded) return GateResult::NotLoaded;
  return report.ErrorCount() > 0 ? GateResult::Errors : GateResult::Clean;
}

}  // namespace kib::pack
