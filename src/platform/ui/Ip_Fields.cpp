#include "platform/ui/Ip_Fields.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace weldar {

bool Is_Full_Stop_Key(const QEvent* event) {
  return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->text() == ".";
}

void Select_Field(QWidget* field) {
  if (!field || !field->isEnabled() || field->focusPolicy() == Qt::NoFocus ||
      !field->isVisibleTo(field->window()))
    return;
  // The tab reason is what a line edit answers by selecting its text when it
  // gains the focus; the explicit selection covers a window that is not
  // active yet (the focus then arrives later, with another reason).
  field->setFocus(Qt::TabFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(field))
    edit->selectAll();
}

bool Full_Stop_To_Next_Field(const QEvent* event, QWidget* next) {
  if (!Is_Full_Stop_Key(event))
    return false;
  Select_Field(next);
  return true;
}

} // namespace weldar
