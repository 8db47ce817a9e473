#include "platform/ui/Return_Key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace weldar {

namespace {

class Return_Key_Filter : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
      return false;
    // Key events reach the focused widget first: a button here is the one
    // the user is on. Check boxes and radio buttons leave Return to their
    // window.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
        !button->isEnabled() || !button->isVisible())
      return false;
    // A held key presses once, as Space does.
    if (!key->isAutoRepeat())
      button->click();
    return true;
  }
};

} // namespace

void Return_Presses_Buttons() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->property("weldar_return_presses_buttons").toBool())
    return;
  app->setProperty("weldar_return_presses_buttons", true);
  app->installEventFilter(new Return_Key_Filter(app));
}

} // namespace weldar
