#include "qt/qt_edit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "qt/qt_font.h"
#include "qt/qt_guard.h"
#include "qt/qt_text.h"

namespace kib::qt {

namespace {

// The rows of an address box's list at the height the element asks for.
class ItemHeightDelegate final : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }

 private:
  int height_;
};

}  // namespace

QtEdit::QtEdit(QWidget* parent, platform::EditKind kind) {
  if (kind == platform::EditKind::Address) {
    combo_ = new QComboBox(parent);
    combo_->setEditable(true);
    // The box records addresses itself (Remember), newest first.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setMaxCount(kHistoryLimit);
    line_ = combo_->lineEdit();
    widget_ = combo_;
    // An address chosen from the list is entered like a typed one.
    QObject::connect(combo_, &QComboBox::activated, this, [this](int index) {
      if (!combo_ || index < 0) return;
      line_->setText(combo_->itemText(index));
      Remember(line_->text());
      Raise(on_enter);
    });
  } else {
    line_ = new QLineEdit(parent);
    widget_ = line_;
  }
  line_->installEventFilter(this);
  // An editable combo box is its editor's focus proxy: keys and focus
  // changes reach the box first, which hands keys to the editor directly,
  // past any filter on the editor.
  if (combo_) combo_->installEventFilter(this);
  QObject::connect(line_, &QLineEdit::textChanged, this, [this] { Raise(on_changed); });
  ApplyLook();
  // The core gives every box its bounds: marked as sized, it is not first
  // measured for a size of its own (the box's style and font metrics).
  widget_->resize(widget_->size());
  widget_->show();
}

QtEdit::~QtEdit() { delete widget_.data(); }

bool QtEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && event->type() == QEvent::Show && look_pending_) ApplyLookNow();
  if (watched == line_ || (combo_ && watched == combo_)) {
    if (event->type() == QEvent::KeyPress) {
      const auto key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter is the box's command and goes no further.
        if (combo_) Remember(line_->text());
        Raise(on_enter);
        return true;
      }
      if (key == Qt::Key_Escape && combo_) {
        // The core puts back the address of the box's view; the key goes
        // no further (an open list of addresses closes on its own).
        Raise(on_escape);
        line_->selectAll();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      Raise(on_focus_lost);
    }
  }
  return QObject::eventFilter(watched, event);
}

void QtEdit::Remember(const QString& address) {
  if (!combo_ || address.trimmed().isEmpty()) return;
  const QString current = line_->text();
  const QSignalBlocker block_combo(combo_);
  const QSignalBlocker block_line(line_);
  const int existing = combo_->findText(address, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (existing >= 0) combo_->removeItem(existing);
  combo_->insertItem(0, address);
  while (combo_->count() > kHistoryLimit) combo_->removeItem(combo_->count() - 1);
  combo_->setCurrentIndex(-1);
  line_->setText(current);
}

void QtEdit::SetBounds(const Rect& bounds) {
  if (widget_) widget_->setGeometry(ToQRect(bounds));
}

Rect QtEdit::bounds() const { return widget_ ? FromQRect(widget_->geometry()) : Rect{}; }

void QtEdit::SetVisible(bool visible) {
  visible_ = visible;
  if (widget_) widget_->setVisible(visible);
}

bool QtEdit::visible() const { return visible_; }

void QtEdit::SetText(const std::string& text) {
  if (!widget_) return;
  const QString value = ToQString(text);
  // An address box records every address it is given (the linked view's navigations).
  if (combo_) Remember(value);
  if (line_->text() != value) line_->setText(value);
}

std::string QtEdit::text() const { return line_ ? FromQString(line_->text()) : std::string(); }

void QtEdit::SetFont(const platform::FontSpec& font) {
  if (!widget_) return;
  widget_->setFont(ToQFont(font));
  text_color_ = ToQColor(font.color);
  ApplyLook();
}

void QtEdit::SetColors(std::uint32_t background, std::uint32_t text) {
  background_ = ToQColor(background);
  text_color_ = ToQColor(text);
  ApplyLook();
}

void QtEdit::SetBorder(bool border) {
  border_ = border;
  ApplyLook();
}

void QtEdit::SetItemHeight(int pixels) {
  if (!combo_ || pixels <= 0) return;
  QAbstractItemDelegate* old = combo_->itemDelegate();
  combo_->setItemDelegate(new ItemHeightDelegate(pixels, combo_));
  if (old && old->parent() == combo_) old->deleteLater();
}

void QtEdit::ApplyLook() {
  if (!widget_) return;
  // A project sets a box's font, colours and border one key after another
  // while the window is still hidden, and each new style sheet re-polishes
  // the box: they are applied together when it first shows.
  if (!widget_->isVisible()) {
    look_pending_ = true;
    return;
  }
  ApplyLookNow();
}

void QtEdit::ApplyLookNow() {
  look_pending_ = false;
  if (combo_) {
    // Without border the drop-down button goes too, so that the box is a bare
    // line of text; style sheets are the one way to remove that button.
    QString sheet;
    if (!border_) {
      sheet = QStringLiteral("QComboBox { border: none; padding: 0px; }"
                             " QComboBox::drop-down { width: 0px; border: none; }"
                             " QComboBox::down-arrow { image: none; width: 0px; }");
      if (background_.isValid())
        sheet += QStringLiteral(" QComboBox, QComboBox QLineEdit { background: %1; }")
                     .arg(background_.name());
      if (text_color_.isValid())
        sheet += QStringLiteral(" QComboBox, QComboBox QLineEdit { color: %1; }")
                     .arg(text_color_.name());
    }
    combo_->setStyleSheet(sheet);
    combo_->setFrame(border_);
  } else {
    line_->setFrame(border_);
  }
  SetControlColors(*line_, QPalette::Base, background_, text_color_);
  if (combo_) SetControlColors(*combo_, QPalette::Base, background_, text_color_);
}

void QtEdit::BringToFront() {
  if (widget_) widget_->raise();
}

void QtEdit::TakeFocus() {
  if (!widget_ || !line_) return;
  widget_->activateWindow();
  line_->setFocus(Qt::ShortcutFocusReason);
  line_->selectAll();
}

void QtEdit::SetAccessibleName(const std::string& name) {
  const QString text = ToQString(name);
  if (widget_) widget_->setAccessibleName(text);
  if (line_) line_->setAccessibleName(text);
}

}  // namespace kib::qt
