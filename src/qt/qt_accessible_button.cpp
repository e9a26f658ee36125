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

QAccessibleInterface* SkinButtonFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<SkinWidget*>(object);
  if (widget && widget->accessible_role() == platform::AccessibleRole::PushButton) {
    return new AccessibleSkinButton(widget);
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
