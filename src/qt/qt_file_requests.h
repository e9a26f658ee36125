#pragma once
// The web engine's requests for local files, handed to the core's decision:
// project files named with other letter case are redirected to the file on
// disk, project pages reading files outside the data directory are refused.

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <string>

class QWebEnginePage;

namespace kib::qt {

// The directory whose pages are the project's own; set before the first view.
void SetProjectDataDir(const std::string& data_dir);

// True when a page at `opener` may not open a window on `target`: the
// engine loads a new window's first page before any interceptor of ours
// sees it, so this is asked when the window is requested.
bool RefusesNewWindow(const QUrl& opener, const QUrl& target);
// Whether `folder` is the project's data directory or lies below it
// (compared by real location).
bool InsideProjectData(const QString& folder);

// One per page: the page's address tells which page a request comes from.
class FileRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
 public:
  explicit FileRequestInterceptor(QWebEnginePage& page);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  QWebEnginePage* page_;
};

}  // namespace kib::qt
