#pragma once
// The Qt message boxes and file dialogs behind the Dialogs interface.
#include "platform/Dialogs.h"

#include <QString>

class QWidget;

namespace weldar {

class Qt_Dialogs : public Dialogs {
public:
  explicit Qt_Dialogs(QWidget* parent = nullptr) : Parent(parent) {}
  Msg_Answer Message(const std::string& text, Msg_Icon icon, Msg_Buttons buttons) override;
  std::optional<std::filesystem::path> Save_File_Name(const File_Dialog_Options& options) override;
  std::optional<std::filesystem::path> Open_File_Name(const File_Dialog_Options& options) override;
  void Open_Url(const std::string& url) override;

  QWidget* Parent;
  // The title of the message boxes; the application's name when empty.
  QString Title;
};

} // namespace weldar
