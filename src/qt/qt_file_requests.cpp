#include "qt/qt_file_requests.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEnginePage>

#include "base/file_request.h"
#include "qt/qt_guard.h"
#include "qt/qt_text.h"

namespace kib::qt {

namespace {

std::string& DataDir() {
  static std::string dir;
  return dir;
}

FileRequestKind KindOf(const QWebEngineUrlRequestInfo& info) {
  if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
    return FileRequestKind::Subresource;
  }
  // The engine names no initiator for loads the browser itself starts
  // (addresses it is given, history); a page's own navigations carry its origin.
  return info.initiator().isEmpty() ? FileRequestKind::EngineNavigation
                                    : FileRequestKind::PageNavigation;
}

}  // namespace

void SetProjectDataDir(const std::string& data_dir) {
  if (data_dir.empty()) {
    DataDir().clear();
    return;
  }
  QString dir = QDir(ToQString(data_dir)).absolutePath();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  DataDir() = FromQString(dir);
}

bool RefusesNewWindow(const QUrl& opener, const QUrl& target) {
  if (!target.isLocalFile() || DataDir().empty()) return false;
  // The opener keeps a handle on the new window and can read what it shows,
  // as if it had loaded the file itself.
  const std::string opener_path = opener.isLocalFile() ? FromQString(opener.toLocalFile()) : "";
  const FileRequestDecision decision = DecideFileRequest(
      DataDir(), FromQString(target.toLocalFile()), opener_path, FileRequestKind::Subresource);
  if (decision.action != FileRequestAction::Block) return false;
  VerboseLog("refused a new window on " + FromQUrl(target) + " to " +
             (opener_path.empty() ? std::string("a page without a file") : opener_path));
  return true;
}

bool InsideProjectData(const QString& folder) {
  if (DataDir().empty()) return false;
  const QString data = QFileInfo(ToQString(DataDir())).canonicalFilePath();
  const QString place = QFileInfo(folder).canonicalFilePath();
  if (data.isEmpty() || place.isEmpty()) return false;
  return place == data || place.startsWith(data + QLatin1Char('/'));
}

FileRequestInterceptor::FileRequestInterceptor(QWebEnginePage& page)
    : QWebEngineUrlRequestInterceptor(&page), page_(&page) {}

void FileRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  if (!url.isLocalFile() || DataDir().empty()) return;
  // The page shown in the view until the request's navigation commits.
  const QUrl page_url = page_->url();
  const std::string page_path = page_url.isLocalFile() ? FromQString(page_url.toLocalFile()) : "";
  const FileRequestKind kind = KindOf(info);
  const FileRequestDecision decision =
      DecideFileRequest(DataDir(), FromQString(url.toLocalFile()), page_path, kind);
  switch (decision.action) {
    case FileRequestAction::Allow:
      break;
    case FileRequestAction::Redirect: {
      QUrl target = QUrl::fromLocalFile(ToQString(decision.path));
      target.setQuery(url.query());
      target.setFragment(url.fragment());
      info.redirect(target);
      break;
    }
    case FileRequestAction::Block:
      VerboseLog("refused " + FromQUrl(url) + " to " +
                 (page_path.empty() ? std::string("a page without a file") : page_path));
      info.block(true);
      break;
  }
}

}  // namespace kib::qt
