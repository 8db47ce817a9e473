// The About window says which app folder is in use, whole in its tooltip
// and shortened in the middle when it does not fit.
#include "lang/ui/TFAbout.h"

#include <gtest/gtest.h>

namespace weldar {

TEST(About_Window, Names_The_App_Folder_In_Use) {
  const std::string deep = "/home/ann/" + std::string(120, 'd') + "/.local/share/weldar";
  for (const std::string& folder : {std::string("/home/ann/.local/share/weldar"), deep}) {
    App_State state;
    state.Folders = App_Folders::Of(folder);
    Scripted_Dialogs dlg;
    TFAbout about(state, dlg);
    about.Form_Show();
    const QString text = about.Label_App_Folder->text();
    EXPECT_TRUE(text.startsWith("App Folder : ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("weldar")) << text.toStdString();
    EXPECT_EQ(about.Label_App_Folder->toolTip().toStdString(), folder);
    EXPECT_LE(about.Label_App_Folder->fontMetrics().horizontalAdvance(text), about.Label_App_Folder->width());
    EXPECT_EQ(text.contains(QString::fromStdString(folder)), folder != deep) << text.toStdString();
    EXPECT_EQ(about.size(), QSize(406, 148));
  }
}

} // namespace weldar
