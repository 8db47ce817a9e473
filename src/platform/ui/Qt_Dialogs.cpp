/*
 * Shows message boxes and file dialogs and opens links through Qt, for the project's dialog
 * interface. Each dialog takes the open modal window as its parent when there is one, and
 * otherwise Parent. File filters come in the "Name|pattern" pairs of the project's options and are
 * rewritten into Qt's ";;" form.
 */
#include "platform/ui/Qt_Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace weldar {

namespace {

// "Name (*.x)|*.x|Other (*.y)|*.y" -> "Name (*.x);;Other (*.y)"
QString Qt_Filter(const std::string& filter) {
  // Parts are read in pairs: "Images|*.png;*.jpg" becomes "Images (*.png *.jpg)", because a name
  // without "(" gets its pattern appended with each ';' turned into a space. An odd last part is
  // dropped, unless it is the only part, which is then kept as it stands.
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    if (!name.contains('('))
      name += " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    out << name;
  }
  if (parts.size() == 1)
    out << parts[0];
  return out.join(";;");
}

QString Suffix(const std::string& default_ext) {
  QString s = QString::fromStdString(default_ext);
  // "*.xml" becomes "xml", since Qt's default suffix is taken without the dot.
  while (s.startsWith('*') || s.startsWith('.'))
    s.remove(0, 1);
  return s;
}

QWidget* Active_Parent(QWidget* parent) {
  // A box opened over a modal window takes it as parent, so that the box stands above that window
  // and not behind it.
  if (QWidget* w = QApplication::activeModalWidget())
    return w;
  return parent;
}

} // namespace

Msg_Answer Qt_Dialogs::Message(const std::string& text, Msg_Icon icon, Msg_Buttons buttons) {
  QMessageBox box(Active_Parent(Parent));
  box.setText(QString::fromStdString(text));
  // Without a Title of its own, the box shows the application's name.
  box.setWindowTitle(Title.isEmpty() ? QApplication::applicationName() : Title);
  switch (icon) {
  case Msg_Icon::Error: box.setIcon(QMessageBox::Critical); break;
  case Msg_Icon::Warning: box.setIcon(QMessageBox::Warning); break;
  case Msg_Icon::Information: box.setIcon(QMessageBox::Information); break;
  case Msg_Icon::Confirmation: box.setIcon(QMessageBox::Question); break;
  case Msg_Icon::None: break;
  }
  switch (buttons) {
  case Msg_Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
  case Msg_Buttons::Yes_No: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
  case Msg_Buttons::Yes_No_Cancel:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    break;
  case Msg_Buttons::Ok_Cancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
  }
  // Any other result of the box is reported as Cancel.
  switch (box.exec()) {
  case QMessageBox::Yes: return Msg_Answer::Yes;
  case QMessageBox::No: return Msg_Answer::No;
  case QMessageBox::Ok: return Msg_Answer::Ok;
  default: return Msg_Answer::Cancel;
  }
}

std::optional<std::filesystem::path> Qt_Dialogs::Save_File_Name(const File_Dialog_Options& o) {
  QFileDialog dlg(Active_Parent(Parent), QString::fromStdString(o.Title),
                  QString::fromStdString(o.Start_Folder.string()), Qt_Filter(o.Filter));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix(Suffix(o.Default_Ext));
  // The overwrite question, where a writer has one, is the writer's own.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!o.File_Name.empty())
    dlg.selectFile(QString::fromStdString(o.File_Name));
  // A dialog that was cancelled, or that returns no file, gives no path.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return std::nullopt;
  return std::filesystem::path(dlg.selectedFiles().first().toStdString());
}

std::optional<std::filesystem::path> Qt_Dialogs::Open_File_Name(const File_Dialog_Options& o) {
  QString f =
      QFileDialog::getOpenFileName(Active_Parent(Parent), QString::fromStdString(o.Title),
                                   QString::fromStdString(o.Start_Folder.string()), Qt_Filter(o.Filter));
  // Qt answers a cancelled open dialog with an empty name.
  if (f.isEmpty())
    return std::nullopt;
  return std::filesystem::path(f.toStdString());
}

void Qt_Dialogs::Open_Url(const std::string& url) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

} // namespace weldar
