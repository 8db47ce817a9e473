// weldar: the configurator. Its product type is fixed when it is built.
#include "Command_Line.h"
#include "Window_Set.h"

#include "app/App_State.h"
#include "app/ui/TFWeldareFirmWare.h"
#include "platform/Atomic_File.h"
#include "platform/ui/Qt_Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QTimer>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  using namespace weldar;
  // Our own options are read before Qt sees the command line; Qt gets only
  // its own.
  const Weldar_Command_Line line = Parse_Weldar_Command_Line(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.What) {
  case Weldar_Command_Line::Action::Help: std::cout << Weldar_Usage(); return 0;
  case Weldar_Command_Line::Action::Version:
    std::cout << "weldar " << Profile_Of(WELDAR_PRODUCT_TYPE).Sw_Code << " "
              << Profile_Of(WELDAR_PRODUCT_TYPE).Version << "\n";
    return 0;
  case Weldar_Command_Line::Action::Refuse: std::cerr << "weldar: " << line.Problem << "\n"; return 1;
  case Weldar_Command_Line::Action::Run: break;
  }
  const std::filesystem::path& app_folder = line.App_Folder;
  const std::filesystem::path& screenshots =
      line.Screenshots; // pictures of every window, for the documentation
  std::vector<std::string> qt_arguments{argv[0]};
  qt_arguments.insert(qt_arguments.end(), line.Qt_Arguments.begin(), line.Qt_Arguments.end());
  std::vector<char*> qt_argv;
  for (std::string& a : qt_arguments)
    qt_argv.push_back(a.data());
  qt_argv.push_back(nullptr);
  int qt_argc = static_cast<int>(qt_arguments.size());

  QApplication app(qt_argc, qt_argv.data());
  // No display name: Qt would append it to every window's title.
  QApplication::setApplicationName("Weldar");
  // The desktop matches the window to its menu entry and icon by this id.
  QApplication::setDesktopFileName(Desktop_Entry_Id);

  App_State state;
  Start_App_State(state, WELDAR_PRODUCT_TYPE, Resolve_App_Folder(app_folder), Program_Language_Folder());
  Qt_Dialogs dialogs;
  dialogs.Title = QString::fromUtf8(Profile_Of(WELDAR_PRODUCT_TYPE).Title.data()).trimmed();
  TFWeldareFirmWare main_window(state, dialogs);
  dialogs.Parent = &main_window;
  Create_Windows(main_window, state, dialogs);
  main_window.show();
  if (!screenshots.empty()) {
    // Each window as it shows itself for the active project (files read,
    // nothing written), saved as <name>.png; then the program ends.
    std::filesystem::create_directories(screenshots);
    auto save = [&](QWidget* w, const std::string& name) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      w->grab().save(&buffer, "PNG");
      Write_File_Atomic(screenshots / (name + ".png"), std::string_view(png.constData(), png.size()));
    };
    save(&main_window, "TFWeldareFirmWare");
    for (const std::string& name : main_window.Windows_In_Order()) {
      Weldar_Dialog* w = main_window.Window(name);
      w->Form_Show();
      w->show();
      QApplication::processEvents();
      save(w, name);
      w->hide();
    }
    return 0;
  }
  if (line.Quit_After_Start) {
    // The start-up benchmark: quit once the main window has been painted.
    struct Quit_On_Paint : QObject {
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
          QTimer::singleShot(0, qApp, &QApplication::quit);
        return false;
      }
    };
    main_window.installEventFilter(new Quit_On_Paint);
  }
  return app.exec();
}
