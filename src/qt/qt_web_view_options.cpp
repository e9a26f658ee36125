// The options dialog of a web view: what a user of the browser may change
// about the engine. The zoom is this view's; whether pages run scripts holds
// for every view of the browser; clearing private data empties the cache,
// the cookies and the record of visited links.

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "qt/qt_web_view.h"

namespace kib::qt {

void QtWebView::ShowOptions() {
  QWebEngineProfile& profile = BrowserProfile();
  QWebEngineSettings* settings = profile.settings();

  QDialog dialog(DialogParent());
  dialog.setWindowTitle(tr("Options"));
  auto* form = new QFormLayout;

  auto* zoom = new QSpinBox(&dialog);
  zoom->setRange(25, 500);
  zoom->setSingleStep(10);
  zoom->setSuffix(QStringLiteral(" %"));
  zoom->setValue(zoom_percent());
  form->addRow(tr("&Zoom:"), zoom);

  auto* scripts = new QCheckBox(tr("Pages may run &JavaScript"), &dialog);
  scripts->setChecked(settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
  form->addRow(scripts);

  auto* clear = new QPushButton(tr("&Clear private data"), &dialog);
  auto* cleared = new QLabel(&dialog);
  QObject::connect(clear, &QPushButton::clicked, &dialog, [&profile, clear, cleared] {
    profile.clearHttpCache();
    profile.cookieStore()->deleteAllCookies();
    profile.clearAllVisitedLinks();
    clear->setEnabled(false);
    cleared->setText(tr("Cache, cookies and visited links cleared."));
  });
  form->addRow(clear);
  form->addRow(cleared);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);

  if (dialog.exec() != QDialog::Accepted) return;
  SetZoomPercent(zoom->value());
  if (scripts->isChecked() != settings->testAttribute(QWebEngineSettings::JavascriptEnabled)) {
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, scripts->isChecked());
    // The page in view runs on its old setting until it is loaded again.
    Refresh();
  }
}

}  // namespace kib::qt
