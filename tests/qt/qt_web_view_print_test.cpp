// Printing and saving the page through the real dialogs, answered from the
// event loop they run as a person would, and checked by the files they leave:
// the printed PDF's pages and paper, and the saved page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "qt_web_view_fixture.h"

namespace kib::qt::test {
namespace {

// Answers the first modal dialog that opens from now on; the dialog's own
// event loop runs the answer.
class DialogWatch {
 public:
  // `ready` holds back the answer until the dialog shows what it is to show.
  explicit DialogWatch(std::function<void(QDialog&)> answer,
                       std::function<bool(QDialog&)> ready = nullptr) {
    QObject::connect(&timer_, &QTimer::timeout, [this, answer, ready] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || (ready && !ready(*dialog))) return;
      timer_.stop();
      seen_ = dialog->metaObject()->className();
      answer(*dialog);
    });
    timer_.start(50);
  }
  // The class of the dialog answered, empty when none opened.
  const std::string& seen() const { return seen_; }

 private:
  QTimer timer_;
  std::string seen_;
};

template <typename T>
T* Child(QDialog& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  if (!child) ADD_FAILURE() << dialog.metaObject()->className() << " has no " << name;
  return child;
}

// In the print dialog: the PDF file printer, writing to `path`, then Print.
void PrintToFile(QDialog& dialog, const QString& path) {
  auto* printers = Child<QComboBox>(dialog, "printers");
  auto* file_name = Child<QLineEdit>(dialog, "filename");
  const int pdf = printers ? printers->findText(QStringLiteral("PDF"), Qt::MatchContains) : -1;
  if (pdf < 0 || !file_name) {
    ADD_FAILURE() << "the print dialog offers no PDF file";
    dialog.reject();
    return;
  }
  printers->setCurrentIndex(pdf);
  file_name->setText(path);
  dialog.accept();
}

struct Paper {
  double width = 0;
  double height = 0;
};

// What a PDF file holds, read from its page objects.
struct PdfFile {
  bool is_pdf = false;
  std::vector<Paper> pages;
};

PdfFile ReadPdf(const QString& path) {
  QFile file(path);
  PdfFile pdf;
  if (!file.open(QIODevice::ReadOnly)) return pdf;
  const QByteArray bytes = file.readAll();
  pdf.is_pdf = bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
  const std::string text = bytes.toStdString();
  static const std::regex page(R"(/Type\s*/Page[^s][\s\S]*?/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), page); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    pdf.pages.push_back({std::stod(m[3]) - std::stod(m[1]), std::stod(m[4]) - std::stod(m[2])});
  }
  return pdf;
}

bool Landscape(const PdfFile& pdf) {
  return !pdf.pages.empty() && std::all_of(pdf.pages.begin(), pdf.pages.end(),
                                           [](const Paper& p) { return p.width > p.height; });
}
bool Portrait(const PdfFile& pdf) {
  return !pdf.pages.empty() && std::all_of(pdf.pages.begin(), pdf.pages.end(),
                                           [](const Paper& p) { return p.height > p.width; });
}

class WebViewPrintTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    if (IsSkipped()) return;
    QObject::connect(view_->view(), &QWebEngineView::printFinished,
                     [this](bool ok) { printed_.push_back(ok); });
  }
  // A page of three sheets, whatever the paper.
  bool LoadThreeSheets() {
    const std::string page = pages_.Write(
        "sheets.html",
        "<html><head><title>Sheets</title></head><body>"
        "<div style='break-after: page'>one</div><div style='break-after: page'>two</div>"
        "<div>three</div></body></html>");
    return LoadAndWaitForTitle(page, "Sheets") && WaitFor([&] { return completes_ > 0; });
  }
  QString OutFile(const QString& name) const { return QDir(out_.path()).filePath(name); }
  // Runs a command that may open a dialog (its loop answers the watch), then
  // waits for the print it started.
  bool PrintedAfter(platform::DocumentCommand command) {
    const std::size_t before = printed_.size();
    view_->ExecDocumentCommand(command);
    return WaitFor([&] { return printed_.size() > before; }, 60000) && printed_.back();
  }

  QTemporaryDir out_;
  std::vector<bool> printed_;
};

TEST_F(WebViewPrintTest, PrintSetupPrintsThePageWhereTheDialogSays) {
  ASSERT_TRUE(LoadThreeSheets());
  const QString pdf = OutFile("page.pdf");

  // Cancelled: nothing is printed.
  {
    DialogWatch cancel([](QDialog& dialog) { dialog.reject(); });
    view_->ExecDocumentCommand(platform::DocumentCommand::PrintSetup);
    EXPECT_EQ(cancel.seen(), "QPrintDialog");
    Spin(1000);
    EXPECT_TRUE(printed_.empty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
  }

  DialogWatch accept([&](QDialog& dialog) { PrintToFile(dialog, pdf); });
  ASSERT_TRUE(PrintedAfter(platform::DocumentCommand::PrintSetup));
  EXPECT_EQ(accept.seen(), "QPrintDialog");
  const PdfFile file = ReadPdf(pdf);
  EXPECT_TRUE(file.is_pdf);
  EXPECT_EQ(file.pages.size(), 3u);
  EXPECT_TRUE(Portrait(file));
}

TEST_F(WebViewPrintTest, PageSetupHoldsForTheFollowingPrintsWhichNeedNoDialogOnceSetUp) {
  ASSERT_TRUE(LoadThreeSheets());
  // The page setup opens on the view's own settings: portrait, 19.05 mm all round.
  {
    DialogWatch setup([](QDialog& dialog) {
      auto* portrait = Child<QRadioButton>(dialog, "portrait");
      EXPECT_TRUE(portrait && portrait->isChecked());
      for (const char* side : {"topMargin", "leftMargin", "rightMargin", "bottomMargin"}) {
        auto* margin = Child<QDoubleSpinBox>(dialog, side);
        if (margin) {
          EXPECT_NEAR(margin->value(), 19.05, 0.01) << side;
        }
      }
      if (auto* landscape = Child<QRadioButton>(dialog, "landscape")) landscape->click();
      dialog.accept();
    });
    view_->ExecDocumentCommand(platform::DocumentCommand::PageSetup);
    EXPECT_EQ(setup.seen(), "QPageSetupDialog");
  }
  // A cancelled page setup changes nothing.
  {
    DialogWatch setup([](QDialog& dialog) {
      auto* landscape = Child<QRadioButton>(dialog, "landscape");
      EXPECT_TRUE(landscape && landscape->isChecked());
      if (auto* portrait = Child<QRadioButton>(dialog, "portrait")) portrait->click();
      dialog.reject();
    });
    view_->ExecDocumentCommand(platform::DocumentCommand::PageSetup);
    EXPECT_EQ(setup.seen(), "QPageSetupDialog");
  }

  const QString pdf = OutFile("landscape.pdf");
  {
    DialogWatch print([&](QDialog& dialog) { PrintToFile(dialog, pdf); });
    ASSERT_TRUE(PrintedAfter(platform::DocumentCommand::PrintSetup));
    EXPECT_EQ(print.seen(), "QPrintDialog");
    const PdfFile file = ReadPdf(pdf);
    EXPECT_TRUE(file.is_pdf);
    EXPECT_EQ(file.pages.size(), 3u);
    EXPECT_TRUE(Landscape(file));
  }

  // Print prints again at once, to the same file on the same paper.
  ASSERT_TRUE(QFile::remove(pdf));
  DialogWatch none([](QDialog& dialog) { dialog.reject(); });
  const std::size_t before = printed_.size();
  view_->ExecDocumentCommand(platform::DocumentCommand::Print);
  ASSERT_EQ(none.seen(), "");
  ASSERT_TRUE(WaitFor([&] { return printed_.size() > before; }, 60000));
  EXPECT_TRUE(printed_.back());
  const PdfFile again = ReadPdf(pdf);
  EXPECT_TRUE(again.is_pdf);
  EXPECT_EQ(again.pages.size(), 3u);
  EXPECT_TRUE(Landscape(again));
}

TEST_F(WebViewPrintTest, PrintPreviewShowsThePagesAndPrintsNothing) {
  ASSERT_TRUE(LoadThreeSheets());
  int pages = -1;
  DialogWatch preview(
      [&](QDialog& dialog) {
        pages = dialog.findChild<QPrintPreviewWidget*>()->pageCount();
        dialog.reject();
      },
      [](QDialog& dialog) {
        auto* widget = dialog.findChild<QPrintPreviewWidget*>();
        return widget && widget->pageCount() > 0;
      });
  view_->ExecDocumentCommand(platform::DocumentCommand::PrintPreview);
  EXPECT_EQ(preview.seen(), "QPrintPreviewDialog");
  EXPECT_EQ(pages, 3);
  EXPECT_TRUE(QDir(out_.path()).isEmpty());

  // The engine is free again: a print still works afterwards.
  DialogWatch print([&](QDialog& dialog) { PrintToFile(dialog, OutFile("after.pdf")); });
  ASSERT_TRUE(PrintedAfter(platform::DocumentCommand::PrintSetup));
  EXPECT_EQ(ReadPdf(OutFile("after.pdf")).pages.size(), 3u);
}

TEST_F(WebViewPrintTest, AViewClosedWhilePrintingFinishesThePrintFirst) {
  ASSERT_TRUE(LoadThreeSheets());
  const QString pdf = OutFile("closed.pdf");
  DialogWatch print([&](QDialog& dialog) { PrintToFile(dialog, pdf); });
  view_->ExecDocumentCommand(platform::DocumentCommand::PrintSetup);
  ASSERT_EQ(print.seen(), "QPrintDialog");
  // The engine has only just started.
  ASSERT_TRUE(printed_.empty());
  QPointer<QWebEngineView> engine_view = view_->view();
  view_.reset();
  host_.reset();
  ASSERT_TRUE(WaitFor([&] { return engine_view.isNull(); }, 60000));
  const PdfFile file = ReadPdf(pdf);
  EXPECT_TRUE(file.is_pdf);
  EXPECT_EQ(file.pages.size(), 3u);
}

// The save dialog's choice of form decides what lands on disk.
struct SaveCase {
  const char* file;
  int filter;  // the save dialog's filter, in its order
  const char* holds;
  bool folder;  // the page's parts beside it, in "<name>_files"
};

TEST_F(WebViewPrintTest, SaveAsWritesThePageInTheChosenForm) {
  pages_.Write("look.css", "body { color: rgb(1, 2, 3) }");
  const std::string page = pages_.Write(
      "saved.html",
      "<html><head><title>Saved</title><link rel=stylesheet href='look.css'></head>"
      "<body><p>kept words</p><script>document.body.append('written ' + 'by script')</script></body></html>");
  ASSERT_TRUE(LoadAndWaitForTitle(page, "Saved"));
  // Saving a page that is still loading stops it where it is.
  ASSERT_TRUE(WaitFor([&] { return completes_ > 0; }));

  std::vector<QPointer<QWebEngineDownloadRequest>> saves;
  const auto connection = QObject::connect(
      &BrowserProfile(), &QWebEngineProfile::downloadRequested,
      [&](QWebEngineDownloadRequest* request) { saves.emplace_back(request); });

  const SaveCase cases[] = {
      // The page as it stands, scripts' work included.
      {"complete.html", 0, "written by script", true},
      {"only.html", 1, "kept words", false},
      {"archive.mhtml", 2, "rgb(1, 2, 3)", false},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = OutFile(QString::fromLatin1(c.file));
    DialogWatch save([&](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      ASSERT_NE(files, nullptr);
      files->selectNameFilter(files->nameFilters().value(c.filter));
      if (auto* name = Child<QLineEdit>(dialog, "fileNameEdit")) name->setText(path);
      dialog.accept();
    });
    const std::size_t before = saves.size();
    view_->ExecDocumentCommand(platform::DocumentCommand::SaveAs);
    EXPECT_EQ(save.seen(), "QFileDialog");
    ASSERT_TRUE(WaitFor([&] { return saves.size() > before && (!saves.back() || saves.back()->isFinished()); }));
    ASSERT_TRUE(saves.back());
    EXPECT_EQ(saves.back()->state(), QWebEngineDownloadRequest::DownloadCompleted);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(c.holds));
    const QString folder = OutFile(QFileInfo(path).completeBaseName() + QStringLiteral("_files"));
    EXPECT_EQ(QFileInfo(folder).isDir(), c.folder);
  }

  // Cancelled: nothing is saved.
  DialogWatch cancel([](QDialog& dialog) { dialog.reject(); });
  view_->ExecDocumentCommand(platform::DocumentCommand::SaveAs);
  EXPECT_EQ(cancel.seen(), "QFileDialog");
  Spin(500);
  EXPECT_EQ(saves.size(), std::size(cases));
  QObject::disconnect(connection);
}

}  // namespace
}  // namespace kib::qt::test
