// The reference for the time until a skin is on the screen: the least a Qt
// program does to show one bitmap in a frameless window. With LABELS and
// EDITS, the window holds that many labels and edit boxes as well (the
// first edit box an editable combo box, as an address box is): what the
// toolkit alone spends on a skin's text controls.
//
//   plain_bitmap_window BITMAP [X Y [LABELS EDITS]]

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <string>

namespace {

class BitmapWindow final : public QWidget {
 public:
  explicit BitmapWindow(QImage image) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), image_(std::move(image)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(image_.size());
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

 private:
  QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: plain_bitmap_window BITMAP [X Y [LABELS EDITS]]\n");
    return 2;
  }
  QApplication app(argc, argv);
  QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) {
    std::fprintf(stderr, "plain_bitmap_window: cannot read %s\n", argv[1]);
    return 1;
  }
  BitmapWindow window(image);
  if (argc >= 4) window.move(std::stoi(argv[2]), std::stoi(argv[3]));
  const int labels = argc >= 6 ? std::stoi(argv[4]) : 0;
  const int edits = argc >= 6 ? std::stoi(argv[5]) : 0;
  // In a column over the bitmap, clear of the pixel the benchmark watches.
  int y = 60;
  for (int i = 0; i < labels; ++i, y += 24) {
    auto* label = new QLabel(QStringLiteral("Label %1").arg(i + 1), &window);
    label->setGeometry(40, y, 200, 20);
  }
  for (int i = 0; i < edits; ++i, y += 24) {
    QWidget* edit = nullptr;
    if (i == 0) {
      auto* address = new QComboBox(&window);
      address->setEditable(true);
      address->addItem(QStringLiteral("file:///start.htm"));
      edit = address;
    } else {
      edit = new QLineEdit(QStringLiteral("Edit %1").arg(i + 1), &window);
    }
    edit->setGeometry(40, y, 240, 22);
  }
  window.show();
  return app.exec();
}
