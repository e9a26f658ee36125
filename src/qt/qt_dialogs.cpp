/*
 * Turns the project's pipe-separated file filters into the file dialog's notation, and shows modal
 * error boxes and open-file dialogs over the active window.
 */
#include "qt/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "qt/qt_text.h"

namespace kib::qt {

QString ConvertFileFilter(const std::string& filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList entries;
  // Parts are read in name/patterns pairs: a trailing name with no patterns is dropped, so
  // "A|*.a|B" gives only "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    // Trimming can leave empty patterns, as in "*.a; ;*.b", and they are removed.
    patterns.removeAll(QString());
    entries << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
  }
  return entries.join(QStringLiteral(";;"));
}

void QtDialogs::ShowError(const std::string& title, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(message), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

std::optional<std::string> QtDialogs::OpenFile(const std::string& title, const std::string& filter,
                                               const std::string& default_extension) {
  QFileDialog dialog(QApplication::activeWindow(), ToQString(title));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(ConvertFileFilter(filter));
  dialog.setDefaultSuffix(ToQString(default_extension));
  // A cancelled dialog or an empty selection gives no file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(dialog.selectedFiles().constFirst());
}

}  // namespace kib::qt
