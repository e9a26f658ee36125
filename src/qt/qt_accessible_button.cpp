#include "qt/qt_accessible_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "qt/qt_skin_widget.h"

namespace kib::qt {

namespace {

class AccessibleSkinButton final : public QAccessibleWidget {
 public:
  explicit AccessibleSkinButton(SkinWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action == pressAction()) {
      static_cast<SkinWidget*>(widget())->Activate();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction()) return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }
};

// A skinned top-level window is a window named by its title (the toolkit
// takes a plain widget for a nameless filler).
class AccessibleSkinWindow final : public QAccessibleWidget {
 public:
  explicit AccessibleSkinWindow(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}
};

QAccessibleInterface* SkinButtonFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<SkinWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (widget->isWindow()) return new AccessibleSkinWindow(widget);
  switch (widget->accessible_role()) {
    case platform::AccessibleRole::PushButton: return new AccessibleSkinButton(widget);
    // Named like a button, but with nothing to press without the pointer.
    case platform::AccessibleRole::Grip: return new QAccessibleWidget(widget, QAccessible::Button);
    case platform::AccessibleRole::None: break;
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleButtons() {
  static const bool installed = [] {
    QAccessible::installFactory(&SkinButtonFactory);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace kib::qt
