/*
 * Drives the PROFINET XML file-name dialog with a virtual clock and scripted dialogs. The name it
 * builds is a fixed prefix chosen by product type, the user's part and a dated suffix. Each test
 * builds a Window holder, shows the form, types into the edit field and presses OK or Cancel, then
 * reads Name_File_XML and result(). Other tests check that parts which cannot stand in a file name
 * are refused, and that the layout keeps every label whole.
 */
#include "descriptions/ui/TFProfinetFileName.h"

#include <QFontInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>

namespace weldar {
namespace {

// 9 January 2013, noon, local time.
Virtual_Clock Day_Of_Example() {
  // The zeroed tm with tm_isdst at -1 lets mktime decide daylight saving, so noon always falls on
  // the same local date and the suffix reads -20130109.
  std::tm t{};
  t.tm_year = 2013 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 9;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return Virtual_Clock(std::chrono::system_clock::from_time_t(std::mktime(&t)));
}

// The members are declared before W, so they already exist when the constructor body hands them to
// the window.
struct Window {
  explicit Window(int type) {
    State.Product_Type = type;
    W = std::make_unique<TFProfinetFileName>(State, Dialogs, nullptr, Clock);
  }
  App_State State;
  Scripted_Dialogs Dialogs;
  Virtual_Clock Clock = Day_Of_Example();
  std::unique_ptr<TFProfinetFileName> W;
};

TEST(TFProfinetFileName, Builds_The_Name_From_The_Users_Part) {
  Window w(12);
  EXPECT_EQ(w.W->windowTitle().toStdString(), "PROFINET XML File Name");
  EXPECT_EQ(w.W->L_XML_Fix1->text().toStdString(), "GSDML-V2.31-Norvane-GZ012");
  EXPECT_EQ(w.W->L_XML_Fix2->text().toStdString(), "-20130109.xml");
  EXPECT_EQ(w.W->L_UsedPart->text().toStdString(), "User Part");
  EXPECT_EQ(w.W->L_SW_Code->text().toStdString(), "CZ012");

  // An empty part adds no underscore, and a part typed with a leading underscore does not get a
  // second one.
  const std::pair<const char*, const char*> cases[] = {
      {"line1", "GSDML-V2.31-Norvane-GZ012_line1-20130109.xml"},
      {"", "GSDML-V2.31-Norvane-GZ012-20130109.xml"},
      {"_b", "GSDML-V2.31-Norvane-GZ012_b-20130109.xml"},
  };
  for (const auto& [typed, name] : cases) {
    // Each try shows the form again before typing, because OK ends the previous showing.
    w.W->Form_Show();
    w.W->E_XML_User->clear();
    QTest::keyClicks(w.W->E_XML_User, typed);
    w.W->Btn_OK->click();
    EXPECT_EQ(w.W->result(), QDialog::Accepted);
    EXPECT_EQ(w.W->Name_File_XML, name);
  }
  // The typed part stays for the next showing; Cancel gives no name.
  w.W->Form_Show();
  EXPECT_EQ(w.W->E_XML_User->text().toStdString(), "_b");
  w.W->Btn_Cancel->click();
  EXPECT_EQ(w.W->result(), QDialog::Rejected);
}

TEST(TFProfinetFileName, A_User_Part_That_Cannot_Stand_In_A_File_Name_Keeps_The_Window_Open) {
  Window w(12);
  for (const char* typed : {"x/../../escape", "a\\b", "a:b",
                            "a\x01"
                            "b"}) {
    SCOPED_TRACE(typed);
    w.W->Form_Show();
    w.W->E_XML_User->setText(QString::fromUtf8(typed));
    w.Dialogs.Messages.clear();
    // Name_File_XML is cleared first, so the check below proves that a refused click sets no name
    // rather than leaving an old one.
    w.W->Name_File_XML.clear();
    w.W->Btn_OK->click();
    ASSERT_EQ(w.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(w.Dialogs.Messages[0].Text, "Error!! The User Part cannot hold \\ / : * ? \" < > | or control "
                                          "characters, nor more than 64 characters");
    EXPECT_EQ(w.Dialogs.Messages[0].Icon, Msg_Icon::Error);
    EXPECT_NE(w.W->result(), QDialog::Accepted);
    EXPECT_EQ(w.W->Name_File_XML, "");
  }
  // The field stops typing at the limit the check applies.
  w.W->E_XML_User->clear();
  // Typing 70 characters leaves 64 in the field, and that full-length part is still accepted, so
  // the field's limit and the OK check agree.
  QTest::keyClicks(w.W->E_XML_User, QString(70, 'x'));
  EXPECT_EQ(w.W->E_XML_User->text().size(), 64);
  w.W->Btn_OK->click();
  EXPECT_EQ(w.W->result(), QDialog::Accepted);
  EXPECT_EQ(w.W->Name_File_XML, "GSDML-V2.31-Norvane-GZ012_" + std::string(64, 'x') + "-20130109.xml");
}

TEST(TFProfinetFileName, Places_The_Parts_By_Product_Type) {
  struct Case {
    int Type;
    int Width, User_Left, Suffix_Left;
    const char* Prefix;
  };
  // Types 25 and 29 widen the window by 10 pixels and move the user part and suffix with it, while
  // type 36 uses a shorter prefix that ends at the dash.
  const Case cases[] = {
      {12, 540, 179, 447, "GSDML-V2.31-Norvane-GZ012"},
      {25, 550, 189, 457, "GSDML-V2.31-Norvane-GZ025"},
      {29, 550, 189, 457, "GSDML-V2.31-Norvane-GZ029"},
      {36, 540, 179, 447, "GSDML-V2.25-Norvane-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    Window w(c.Type);
    EXPECT_EQ(w.W->width(), c.Width);
    EXPECT_EQ(w.W->height(), 205);
    EXPECT_EQ(w.W->L_UsedPart->x(), c.User_Left);
    EXPECT_EQ(w.W->E_XML_User->x(), c.User_Left);
    EXPECT_EQ(w.W->L_FixPart_2->x(), c.Suffix_Left);
    EXPECT_EQ(w.W->L_XML_Fix2->x(), c.Suffix_Left);
    EXPECT_EQ(w.W->L_XML_Fix1->text().toStdString(), c.Prefix);
  }
}

TEST(TFProfinetFileName, Every_Part_Of_The_Name_Shows_Whole) {
  for (int type : {12, 25, 29, 36}) {
    SCOPED_TRACE(type);
    Window w(type);
    for (QLabel* l : {w.W->L_XML_Fix1, w.W->L_XML_Fix2, w.W->L_FixPart_1, w.W->L_UsedPart, w.W->L_FixPart_2,
                      w.W->L_Select_Name}) {
      SCOPED_TRACE(l->text().toStdString());
      // A label narrower than its size hint would clip its text, and a right edge past the window
      // width would be cut off.
      EXPECT_GE(l->width(), l->sizeHint().width());
      EXPECT_LE(l->geometry().right(), w.W->width());
    }
    // The prefix ends before the user part; neither fixed part is shrunk
    // below a readable size.
    EXPECT_LT(w.W->L_XML_Fix1->geometry().right(), w.W->E_XML_User->x());
    EXPECT_GE(QFontInfo(w.W->L_XML_Fix1->font()).pixelSize(), 9);
    EXPECT_GE(QFontInfo(w.W->L_XML_Fix2->font()).pixelSize(), 9);
  }
}

} // namespace
} // namespace weldar
