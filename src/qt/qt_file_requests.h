#pragma once
// The web engine's requests for local files, handed to the core's decision:
// project files named with other letter case are redirected to the file on
// disk, project pages reading files outside the data directory are refused.

#include <QWebEngineUrlRequestInterceptor>
#include <string>

class QWebEnginePage;

namespace kib::qt {

// The directory whose pages are the project's own; set before the first view.
void SetProjectDataDir(const std::string& data_dir);

// One per page: the page's address tells which page a request comes from.
class FileRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
 public:
  explicit FileRequestInterceptor(QWebEnginePage& page);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  QWebEnginePage* page_;
};

}  // namespace kib::qt
