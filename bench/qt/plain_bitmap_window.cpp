// The reference for the time until a skin is on the screen: the least a Qt
// program does to show one bitmap in a frameless window.
//
//   plain_bitmap_window BITMAP [X Y]

#include <QApplication>
#include <QImage>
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
    std::fprintf(stderr, "usage: plain_bitmap_window BITMAP [X Y]\n");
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
  window.show();
  return app.exec();
}
