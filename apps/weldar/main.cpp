// weldar: the configurator. Its product type is fixed when it is built.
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

#include <cstring>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
  using namespace weldar;
  // Options of our own, before Qt sees the command line.
  std::filesystem::path app_folder;
  bool quit_after_start = false;     // for the start-up benchmark
  std::filesystem::path screenshots; // pictures of every window, for the documentation
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--app-folder") == 0 && i + 1 < argc)
      app_folder = argv[++i];
    else if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc)
      screenshots = argv[++i];
    else if (std::strcmp(argv[i], "--quit-after-start") == 0)
      quit_after_start = true;
    else if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "weldar " << Profile_Of(WELDAR_PRODUCT_TYPE).Sw_Code << " "
                << Profile_Of(WELDAR_PRODUCT_TYPE).Version << "\n";
      return 0;
    }
  }

  QApplication app(argc, argv);
  // No display name: Qt would append it to every window's title.
  QApplication::setApplicationName("Weldar");
  // The desktop matches the window to its menu entry and icon by this id.
  QApplication::setDesktopFileName(Desktop_Entry_Id);

  App_State state;
  Start_App_State(state, WELDAR_PRODUCT_TYPE, Resolve_App_Folder(app_folder));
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
  if (quit_after_start) {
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
