// weldar: the configurator. Its product type is fixed when it is built.
#include "Window_Set.h"

#include "app/App_State.h"
#include "app/ui/TFWeldareFirmWare.h"
#include "platform/ui/Qt_Dialogs.h"

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
  using namespace weldar;
  // Options of our own, before Qt sees the command line.
  std::filesystem::path app_folder;
  int quit_after_ms = -1; // for the start-up benchmark: quit once the window is up
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--app-folder") == 0 && i + 1 < argc)
      app_folder = argv[++i];
    else if (std::strcmp(argv[i], "--quit-after-start") == 0)
      quit_after_ms = 0;
    else if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "weldar " << Profile_Of(WELDAR_PRODUCT_TYPE).Sw_Code << " "
                << Profile_Of(WELDAR_PRODUCT_TYPE).Version << "\n";
      return 0;
    }
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Weldar");
  QApplication::setApplicationDisplayName(
      QString::fromUtf8(Profile_Of(WELDAR_PRODUCT_TYPE).Title.data()).trimmed());

  App_State state;
  Start_App_State(state, WELDAR_PRODUCT_TYPE, Resolve_App_Folder(app_folder));
  Qt_Dialogs dialogs;
  TFWeldareFirmWare main_window(state, dialogs);
  dialogs.Parent = &main_window;
  Create_Windows(main_window, state, dialogs);
  main_window.show();
  if (quit_after_ms >= 0)
    QTimer::singleShot(quit_after_ms, &app, &QApplication::quit);
  return app.exec();
}
