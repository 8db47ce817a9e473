// The configurator's own windows take Return on a focused button: the main
// window's task buttons and a dialog's OK.
#include "Window_Set.h"

#include "app/ui/TFWeldareFirmWare.h"
#include "lang/ui/TFAbout.h"
#include "platform/Dialogs.h"
#include "support/Temp_Folder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace weldar {

using Return_Key_Windows = Temp_Folder_Test;

TEST_F(Return_Key_Windows, Return_Presses_The_Focused_Button) {
  App_State state;
  Start_App_State(state, 12, Dir);
  Scripted_Dialogs dialogs;
  auto main = std::make_unique<TFWeldareFirmWare>(state, dialogs);
  Create_Windows(*main, state, dialogs);
  main->show();

  // Without a project the task answers at once, without a window.
  QPushButton* task = main->Button_Of(Button::Btn_Prm_Gen);
  task->setFocus();
  QTest::keyClick(task, Qt::Key_Return);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, "Error! Project not Valid");

  auto* about = dynamic_cast<TFAbout*>(main->Window("TFAbout"));
  ASSERT_NE(about, nullptr);
  about->show();
  about->LbButton1->setFocus();
  QTest::keyClick(about->LbButton1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(about->isVisible()) << "OK closed the window";
}

} // namespace weldar
