/*
 * Puts a QLabel subclass on a skinned window and passes its mouse input to the core's input
 * handler. QtLabel owns the widget and hands itself to it as the input source, so each event goes
 * to whatever handler is set at that moment. Every setter does nothing once the widget is gone,
 * and handler calls run through RunGuarded so an exception never leaves a Qt event function.
 */
#include "qt/qt_label.h"

#include <QLabel>
#include <QMouseEvent>

#include "qt/qt_font.h"
#include "qt/qt_guard.h"
#include "qt/qt_text.h"

namespace kib::qt {

namespace {

// Reports the label's mouse input to the core like a skinned surface does.
class LabelWidget final : public QLabel {
 public:
  LabelWidget(QWidget* parent, const platform::InputSource& source) : QLabel(parent), source_(source) {
    setTextFormat(Qt::PlainText);  // page titles and status texts are never markup
    setWordWrap(false);
    setMouseTracking(true);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  // Press, release and move share Report, which turns the Qt event into the core's button and
  // position.
  void mousePressEvent(QMouseEvent* event) override { Report(&platform::InputHandler::OnMouseDown, *event); }
  void mouseReleaseEvent(QMouseEvent* event) override { Report(&platform::InputHandler::OnMouseUp, *event); }
  void mouseMoveEvent(QMouseEvent* event) override { Report(&platform::InputHandler::OnMouseMove, *event); }
  void enterEvent(QEnterEvent*) override { Send([](platform::InputHandler& h) { h.OnMouseEnter(); }); }
  void leaveEvent(QEvent*) override { Send([](platform::InputHandler& h) { h.OnMouseLeave(); }); }

 private:
  template <class Deliver>
  void Send(Deliver deliver) {
    platform::InputHandler* handler = source_.input_handler();
    // With no handler set, the event is dropped.
    if (handler == nullptr) return;
    RunGuarded([&] { deliver(*handler); });
  }

  void Report(void (platform::InputHandler::*event_handler)(const platform::MouseEvent&),
              const QMouseEvent& event) {
    platform::MouseButton button = platform::MouseButton::Left;
    // A press or release names the button that changed; a move names none, so the buttons held are
    // used instead.
    const Qt::MouseButtons buttons = event.button() != Qt::NoButton ? event.button() : event.buttons();
    // The checks run Right, Middle, Left and the last match wins: with left and right held, Left
    // is reported; with none, Left stays as the default.
    if (buttons & Qt::RightButton) button = platform::MouseButton::Right;
    if (buttons & Qt::MiddleButton) button = platform::MouseButton::Middle;
    if (buttons & Qt::LeftButton) button = platform::MouseButton::Left;
    const QPoint p = event.position().toPoint();
    const platform::MouseEvent e{button, Point{p.x(), p.y()}};
    Send([&](platform::InputHandler& h) { (h.*event_handler)(e); });
  }

  // A reference: the owning QtLabel must outlive the widget, which its destructor ensures by
  // deleting the widget.
  const platform::InputSource& source_;
};

}  // namespace

// The widget gets the parent for its lifetime and this label as its input source; it only stores
// the reference during construction.
QtLabel::QtLabel(QWidget* parent) : label_(new LabelWidget(parent, *this)) {
  // The core gives every label its bounds: marked as sized, it is not first
  // measured for a size of its own, which lays out its text and looks up
  // its font for nothing.
  label_->resize(label_->size());
  label_->show();
}

// If the parent already deleted the widget, the QPointer is null and the delete does nothing.
QtLabel::~QtLabel() { delete label_.data(); }

void QtLabel::SetBounds(const Rect& bounds) {
  if (label_) label_->setGeometry(ToQRect(bounds));
}

// Once the widget is gone, the bounds are empty, as text() then returns an empty string.
Rect QtLabel::bounds() const { return label_ ? FromQRect(label_->geometry()) : Rect{}; }

void QtLabel::SetVisible(bool visible) {
  // The flag is stored even without a widget, so visible() reports the last request, not the
  // widget's state.
  visible_ = visible;
  if (label_) label_->setVisible(visible);
}

bool QtLabel::visible() const { return visible_; }

void QtLabel::SetText(const std::string& text) {
  if (label_) label_->setText(ToQString(text));
}

std::string QtLabel::text() const { return label_ ? FromQString(label_->text()) : std::string(); }

void QtLabel::SetFont(const platform::FontSpec& font) {
  if (!label_) return;
  label_->setFont(ToQFont(font));
  // The invalid background colour leaves the Window role untouched; only the text roles take the
  // font's colour.
  SetControlColors(*label_, QPalette::Window, QColor(), ToQColor(font.color));
}

void QtLabel::SetBackground(std::uint32_t color, bool transparent) {
  if (!label_) return;
  // Transparent only stops the filling; the palette's background colour stays for a later opaque
  // call.
  label_->setAutoFillBackground(!transparent);
  if (!transparent) SetControlColors(*label_, QPalette::Window, ToQColor(color), QColor());
  label_->update();
}

void QtLabel::SetAlignment(platform::TextAlign align) {
  if (!label_) return;
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (align == platform::TextAlign::Right) horizontal = Qt::AlignRight;
  if (align == platform::TextAlign::Center) horizontal = Qt::AlignHCenter;
  // The vertical alignment is top whatever the horizontal choice.
  label_->setAlignment(horizontal | Qt::AlignTop);
}

void QtLabel::BringToFront() {
  if (label_) label_->raise();
}

}  // namespace kib::qt
