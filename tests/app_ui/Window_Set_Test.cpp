// The configurator's composition: every window a task button of any product
// type shows is created at start, so no button of any type answers "This
// function is not available in this build".
#include "Window_Set.h"

#include "app/Main_Layout.h"
#include "app/Product_Profile.h"
#include "app/ui/TFWeldareFirmWare.h"
#include "platform/Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace weldar {

using Window_Set = Temp_Folder_Test;

TEST_F(Window_Set, Every_Button_Of_Every_Type_Has_Its_Window) {
  for (int type : All_Product_Types()) {
    SCOPED_TRACE(type);
    App_State state;
    Start_App_State(state, type, Dir / std::to_string(type));
    Scripted_Dialogs dialogs;
    auto main = std::make_unique<TFWeldareFirmWare>(state, dialogs);
    Create_Windows(*main, state, dialogs);
    for (int b = 0; b < Button_Count; ++b) {
      const auto button = static_cast<Button>(b);
      if (!Has_Button(type, button))
        continue;
      const Dispatch d = Dispatch_Button(type, button, true);
      if (!d.Window.empty()) {
        EXPECT_NE(main->Window(std::string(d.Window)), nullptr) << d.Window << " of button " << b;
      }
    }
  }
}

} // namespace weldar
