#include "engine_files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

namespace kib {

namespace {

// The first of the engine's candidate places that exists: the environment
// variable's when it is set (then only that), else Qt's folder, else the
// application's own folder. `name` is looked for in each folder; the helper
// process's variable names the file itself. Empty when found, else the
// places tried.
QString FindEngineFile(const char* variable, bool variable_names_file, const QString& name, const QString& in_qt,
                       const QString& in_application) {
  const auto in = [&](const QString& folder) { return folder + "/" + name; };
  const QString from_environment = qEnvironmentVariable(variable);
  const QStringList candidates =
      !from_environment.isEmpty()
          ? QStringList{variable_names_file ? from_environment : in(from_environment)}
          : QStringList{in(in_qt), in(in_application)};
  for (const QString& candidate : candidates) {
    if (QFileInfo::exists(candidate)) return {};
  }
  return candidates.join(QStringLiteral(" or "));
}

}  // namespace

std::string MissingEngineFiles() {
  const QString application = QCoreApplication::applicationDirPath();
  QStringList missing;
  QStringList packages;
  const QString helper = FindEngineFile("QTWEBENGINEPROCESS_PATH", true, QStringLiteral("QtWebEngineProcess"),
                                        QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath), application);
  if (!helper.isEmpty()) {
    missing << "the web engine's helper process (" + helper + ")";
    packages << "libqt6webenginecore6-bin";
  }
  const QString resources =
      FindEngineFile("QTWEBENGINE_RESOURCES_PATH", false, QStringLiteral("qtwebengine_resources.pak"),
                     QLibraryInfo::path(QLibraryInfo::DataPath) + "/resources", application);
  // Missing locales cost only the engine's own texts (it says so itself), so
  // they don't stop a start.
  if (!resources.isEmpty()) {
    missing << "the web engine's resources (" + resources + ")";
    packages << "libqt6webengine6-data";
  }
  if (missing.isEmpty()) return {};
  return ("the browser cannot show pages: " + missing.join(QStringLiteral(" and ")) +
          (missing.size() > 1 ? " are" : " is") + " missing.\nOn Debian or Ubuntu install " +
          (packages.size() > 1 ? "them" : "it") + " with:\n  sudo apt-get install " + packages.join(' '))
      .toStdString();
}

}  // namespace kib
