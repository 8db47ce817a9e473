/*
 * These tests drive the communication settings window TFParGen through a Window helper. The helper
 * gives each test its own temporary project, an App_State opened on it, and Scripted_Dialogs,
 * which records every message box and answers from its Answers list. Tests call Form_Show and
 * show, click named controls or call the OK and Cancel handlers directly. They then judge the
 * recorded messages, the geometry and state of the controls, and the ParGen.xml in the project
 * folder. Only an OK whose checks pass writes the file. Cancel, a failed check and a malformed
 * file leave it as it was.
 */
#include "settings/ui/TFParGen.h"

#include "platform/Atomic_File.h"
#include "platform/ui/Fit_Texts.h"
#include "platform/ui/Ip_Fields.h"
#include "support/Temp_Folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace weldar {

namespace {

// The window of a product type over a project folder of its own.
struct Window {
  // Members are built in declaration order, so the folder exists and the project is active before
  // the window is made. W is declared last and is destroyed first, while State and Dlg still
  // exist.
  explicit Window(int type) {
    State.Product_Type = type;
    // Activating the project sets State.Files, which ParGen() reads for the file path.
    State.Activate_Project(Dir.Path);
    W = std::make_unique<TFParGen>(State, Dlg);
  }
  // Form_Show fills the controls before the window appears, and later tests show it again after
  // hide to see what carries over.
  void Show() {
    W->Form_Show();
    W->show();
  }
  QLineEdit* Edit(const char* name) const { return W->Control_As<QLineEdit>(name); }
  QComboBox* Combo(const char* name) const { return W->Control_As<QComboBox>(name); }
  QCheckBox* Check(const char* name) const { return W->Control_As<QCheckBox>(name); }
  // The geometry is relative to the parent widget, which is what the layout numbers below compare.
  QRect Box(const char* name) const { return W->Control(name)->geometry(); }
  // Each message ends with "\n", so expected texts carry one per message and an empty string means
  // no message was shown.
  std::string Messages() const {
    std::string all;
    for (const auto& m : Dlg.Messages)
      all += m.Text + "\n";
    return all;
  }
  std::filesystem::path ParGen() const { return State.Files.ParGen; }

  Temp_Folder Dir;
  App_State State;
  Scripted_Dialogs Dlg;
  std::unique_ptr<TFParGen> W;
};

std::string Element(const std::filesystem::path& file, const char* name) {
  pugi::xml_document doc;
  Load_Xml_File(doc, file);
  // "<missing>" keeps an absent element apart from one with empty text.
  return Child_Text(Xml_Root(doc), name, "<missing>");
}

} // namespace

TEST(TFParGen, A_New_Product_Type_12_Project) {
  Window w(12);
  w.Show();
  EXPECT_EQ(w.W->windowTitle(), "Set Communication");
  EXPECT_EQ(w.W->size(), QSize(312, 733));
  EXPECT_EQ(w.Box("GB_PROFINET"), QRect(8, 70, 296, 346));
  EXPECT_EQ(w.Box("GB_Modbus_TCP_Slave"), QRect(8, 422, 296, 257));
  EXPECT_EQ(w.W->Control_As<QGroupBox>("GB_PROFINET")->title(), " PROFINET ");
  EXPECT_FALSE(w.W->Control("GB_CAN")->isVisible());

  const char* sides[][4] = {{"E_IP1", "E_IP2", "E_IP3", "E_IP4"},
                            {"E_IP1_Modbus_TCP_Slave", "E_IP2_Modbus_TCP_Slave", "E_IP3_Modbus_TCP_Slave",
                             "E_IP4_Modbus_TCP_Slave"}};
  // The four byte edits are joined with dots to compare whole addresses.
  for (const auto& side : sides)
    EXPECT_EQ(w.Edit(side[0])->text() + "." + w.Edit(side[1])->text() + "." + w.Edit(side[2])->text() + "." +
                  w.Edit(side[3])->text(),
              "192.168.0.5");
  EXPECT_EQ(w.Edit("E_PORT")->text(), "34964");
  EXPECT_FALSE(w.Edit("E_PORT")->isEnabled());
  EXPECT_EQ(w.Edit("E_Port_Modbus_TCP_Slave")->text(), "502");
  EXPECT_TRUE(w.Check("CB_Modbus_TCP_Slave_Read_IR")->isChecked());
  EXPECT_FALSE(w.W->Is_Change);

  // OK at once writes the new project's file; nothing was written before.
  EXPECT_FALSE(std::filesystem::exists(w.ParGen()));
  w.W->Btn_OK_Click();
  EXPECT_EQ(w.W->result(), QDialog::Accepted);
  // The written file must match the stored new-project file byte for byte.
  EXPECT_EQ(Read_File(w.ParGen()),
            Read_File(std::filesystem::path(WELDAR_TEST_DATA) / "settings" / "pargen_new_12.xml"));
  EXPECT_TRUE(w.Dlg.Messages.empty());
}

// Collapsing shrinks the PROFINET box from 346 to 26 pixels, 320 less. The Modbus box keeps its
// 6-pixel gap (422 - (70 + 346) = 6) and moves up to 70 + 26 + 6 = 102. The window shrinks to 733
// - 320 = 413.
TEST(TFParGen, Collapse_And_Expand_Move_The_Boxes_Below) {
  Window w(12);
  w.Show();
  QTest::mouseClick(w.W->Control_As<QAbstractButton>("Btn_PROFINET_Collapse"), Qt::LeftButton);
  EXPECT_EQ(w.Box("GB_PROFINET").height(), 26);
  EXPECT_EQ(w.Box("GB_Modbus_TCP_Slave").top(), 70 + 26 + 6);
  EXPECT_EQ(w.W->height(), 733 - 320);
  EXPECT_FALSE(w.W->Control("Btn_PROFINET_Collapse")->isVisible());
  EXPECT_TRUE(w.W->Control("Btn_PROFINET_Expande")->isVisible());

  // The collapse state lives on into the next showing.
  w.W->hide();
  w.Show();
  EXPECT_EQ(w.Box("GB_PROFINET").height(), 26);

  QTest::mouseClick(w.W->Control_As<QAbstractButton>("Btn_PROFINET_Expande"), Qt::LeftButton);
  EXPECT_EQ(w.Box("GB_PROFINET").height(), 346);
  EXPECT_EQ(w.W->height(), 733);
}

// Cancel asks only after an edit. Answering No keeps the window and the typed text. Answering Yes
// closes it without writing a file.
TEST(TFParGen, Cancel_Asks_Only_After_An_Edit) {
  Window w(12);
  w.Show();
  w.W->Btn_Cancel_Click();
  EXPECT_TRUE(w.Dlg.Messages.empty());
  EXPECT_EQ(w.W->result(), QDialog::Rejected);
  EXPECT_FALSE(w.W->isVisible());

  w.Show();
  // keyClicks appends at the cursor, so the "512" from the new values becomes "5127".
  QTest::keyClicks(w.Edit("E_NB_IN_PROFINET"), "7");
  EXPECT_TRUE(w.W->Is_Change);
  // The scripted answer is consumed by the next message box.
  w.Dlg.Answers = {Msg_Answer::No};
  w.W->Btn_Cancel_Click();
  ASSERT_EQ(w.Dlg.Messages.size(), 1u);
  EXPECT_EQ(w.Dlg.Messages[0].Text, "Do you want to exit without saving changes?");
  EXPECT_EQ(w.Dlg.Messages[0].Buttons, Msg_Buttons::Yes_No);
  EXPECT_TRUE(w.W->isVisible());
  EXPECT_EQ(w.Edit("E_NB_IN_PROFINET")->text(), "5127");

  w.Dlg.Answers = {Msg_Answer::Yes};
  w.W->Btn_Cancel_Click();
  EXPECT_FALSE(w.W->isVisible());
  EXPECT_FALSE(std::filesystem::exists(w.ParGen()));

  // The next showing starts without changes.
  w.Show();
  EXPECT_FALSE(w.W->Is_Change);
  EXPECT_EQ(w.Edit("E_NB_IN_PROFINET")->text(), "512");
}

// The port is given 34964, which the message shows to be refused. Exactly one message appears, the
// window stays open and no file is written. The other edit keeps its text for correction.
TEST(TFParGen, A_Failed_Check_Shows_One_Message_And_Writes_Nothing) {
  Window w(12);
  w.Show();
  w.Edit("E_Port_Modbus_TCP_Slave")->setText("34964");
  w.Edit("E_NB_IN_PROFINET")->setText("0");
  w.W->Btn_OK_Click();
  ASSERT_EQ(w.Dlg.Messages.size(), 1u);
  EXPECT_EQ(w.Dlg.Messages[0].Text,
            "Error Modbus TCP Slave!! Port must be between 0 and 65535, and different from 10000 and 34964");
  EXPECT_EQ(w.Dlg.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_TRUE(w.W->isVisible());
  EXPECT_FALSE(std::filesystem::exists(w.ParGen()));
  EXPECT_EQ(w.Edit("E_NB_IN_PROFINET")->text(), "0");

  // The window edits what the file holds and writes it back.
  w.Edit("E_Port_Modbus_TCP_Slave")->setText("503");
  w.Edit("E_NB_IN_PROFINET")->setText("100");
  w.W->Btn_OK_Click();
  EXPECT_EQ(Element(w.ParGen(), "Modbus_TCP_Slave_Port"), "503");
  EXPECT_EQ(Element(w.ParGen(), "MODBUS_TCP_Slave_NB_IN"), "100");
}

// Each case builds a fresh window, so no file or message carries over between cases. Both refusals
// come from storage rules: the control character, and -1 in a delay whose box is unticked.
TEST(TFParGen, OK_Refuses_A_Text_The_File_Cannot_Hold_And_A_Number_Its_Field_Cannot) {
  struct Case {
    int Type;
    const char* Field;
    const char* Text;
    const char* Message;
  } cases[] = {
      {12, "E_Profinet_Name_Station",
       "a\x01"
       "b",
       "Error!! A text holds a character that cannot be saved: control characters and invalid characters are "
       "not "
       "allowed"},
      // The delay box is not ticked: the window's own range does not apply.
      {8, "E_NO_Delay_CANopen", "-1",
       "Error!! This value cannot be stored in the device: it must be a whole number between 0 and 4294967"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    Window w(c.Type);
    w.Show();
    // fromUtf8 carries the raw bytes into the edit so the check sees the control character.
    w.Edit(c.Field)->setText(QString::fromUtf8(c.Text));
    w.W->Btn_OK_Click();
    EXPECT_EQ(w.Messages(), std::string(c.Message) + "\n");
    EXPECT_TRUE(w.W->isVisible());
    EXPECT_FALSE(std::filesystem::exists(w.ParGen()));
  }
}

// A file without its closing root tag produces one error message naming the file. The window then
// opens on new-project values and leaves the file as it is. Cancel keeps the file; OK replaces it
// with the window's values.
TEST(TFParGen, A_File_That_Is_Not_Well_Formed_Opens_On_New_Values_And_Stays_Until_OK) {
  Window w(12);
  Write_File_Atomic(w.ParGen(), "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1>");
  w.Show();
  ASSERT_EQ(w.Dlg.Messages.size(), 1u);
  EXPECT_EQ(w.Dlg.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_NE(w.Dlg.Messages[0].Text.find("ParGen.xml"), std::string::npos);
  EXPECT_EQ(w.Edit("E_IP1")->text(), "192");
  EXPECT_TRUE(w.Check("CB_Modbus_TCP_Slave_Read_IR")->isChecked());
  EXPECT_EQ(Read_File(w.ParGen()), "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1>");

  w.W->Btn_Cancel_Click();
  EXPECT_EQ(Read_File(w.ParGen()), "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1>");
  w.Show();
  w.W->Btn_OK_Click();
  EXPECT_EQ(Element(w.ParGen(), "PROFINET_IP1"), "192");
}

TEST(TFParGen, Pass_Phrases_Are_Masked) {
  Window w(15);
  w.Show();
  for (const char* name :
       {"E_PROFI_SNMP_Auth_Pass", "E_PROFI_SNMP_Priv_Pass", "E_SNMP_Auth_Pass", "E_SNMP_Priv_Pass"})
    EXPECT_EQ(w.Edit(name)->echoMode(), QLineEdit::Password) << name;
  EXPECT_EQ(w.Edit("E_PROFI_SNMP_User")->echoMode(), QLineEdit::Normal);
}

// Choosing index 2 of the security level adds four rows of 136 pixels in all, moving the CAN box
// down by 136. The window grows by the same amount but never beyond Screen_Budget. OK stays a
// direct child of the window and within its height.
TEST(TFParGen, Product_Type_15_Grows_With_The_SNMPv3_Rows) {
  Window w(15);
  w.Show();
  EXPECT_EQ(w.W->Control_As<QGroupBox>("GB_PROFINET")->title(), " SNMP ");
  const int height = w.W->height();
  EXPECT_TRUE(w.Combo("CB_PROFI_SNMP_Secure_Lev")->isVisible());
  EXPECT_FALSE(w.Edit("E_PROFI_SNMP_Auth_Pass")->isVisible());

  // The rows below move down by the four new rows; the window, then taller
  // than the screen, scrolls them with OK and Cancel kept in view.
  const int below = w.Box("GB_CAN").top();
  QComboBox* level = w.Combo("CB_PROFI_SNMP_Secure_Lev");
  level->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
  // emits it to run the window's handler.
  emit level->activated(2);
  EXPECT_EQ(w.Box("GB_CAN").top(), below + 136);
  EXPECT_EQ(w.W->height(), std::min(height + 136, Screen_Budget(w.W.get()).height()));
  EXPECT_EQ(w.W->Control("Btn_OK")->parentWidget(), w.W.get());
  EXPECT_LE(w.W->Control("Btn_OK")->geometry().bottom(), w.W->height());
  EXPECT_TRUE(w.Edit("E_PROFI_SNMP_Priv_Pass")->isVisible());
  EXPECT_FALSE(w.Check("CB_PROFI_SNMP_Priv_Pass_Hex")->isVisible());
  EXPECT_TRUE(w.W->Is_Change);

  QComboBox* mode = w.Combo("CB_PROFI_SNMP_Priv_Mode");
  mode->setCurrentIndex(1);
  emit mode->activated(1);
  EXPECT_TRUE(w.Check("CB_PROFI_SNMP_Priv_Pass_Hex")->isVisible());
  // At 110, or right of the box where "Hex" needs more room in the font.
  const QRect hex = w.Check("CB_PROFI_SNMP_Priv_Pass_Hex")->geometry();
  // The privacy edit starts at x 110, or 3 pixels right of the Hex box when the box reaches
  // further in the current font.
  EXPECT_EQ(w.Edit("E_PROFI_SNMP_Priv_Pass")->geometry().left(), std::max(110, hex.right() + 3));

  // Ticked Hex with 7 digits: message 1801.
  QTest::mouseClick(w.Check("CB_PROFI_SNMP_Priv_Pass_Hex"), Qt::LeftButton);
  w.Edit("E_PROFI_SNMP_Auth_Pass")->setText("authpass");
  w.Edit("E_PROFI_SNMP_Priv_Pass")->setText("0123456");
  // With Hex ticked, the 7 digits of "0123456" are an odd count and raise the even-length message.
  w.W->Btn_OK_Click();
  EXPECT_EQ(w.Messages(), "Error SNMP!! Privacy Password in Hex must have an even number of characters\n");
}

TEST(TFParGen, Typing_In_The_Fields) {
  Window w(12);
  w.Show();
  // A full stop moves to the next byte of the address and is not typed.
  w.W->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.W.get()));
  w.Edit("E_IP1")->setFocus();
  QTest::keyClicks(w.Edit("E_IP1"), "10.");
  // Typing appends to "192", so "10" gives "19210". The full stop is not typed and moves focus to
  // E_IP2.
  EXPECT_EQ(w.Edit("E_IP1")->text(), "19210");
  EXPECT_TRUE(w.Edit("E_IP2")->hasFocus());
  QTest::keyClicks(w.Edit("E_GAT4"), ".");
  // On the last byte a full stop is swallowed and the text stays "1".
  EXPECT_EQ(w.Edit("E_GAT4")->text(), "1");
  // Other fields take a full stop as typed.
  QTest::keyClicks(w.Edit("E_NB_IN_PROFINET"), ".");
  EXPECT_EQ(w.Edit("E_NB_IN_PROFINET")->text(), "512.");

  // The station name: lower case, at most 31 characters typed.
  QLineEdit* name = w.Edit("E_Profinet_Name_Station");
  name->clear();
  QTest::keyClicks(name, "Press-A");
  EXPECT_EQ(name->text(), "press-a");
  QTest::keyClicks(name, QString(40, 'x'));
  EXPECT_EQ(name->text().size(), 31);
}

TEST(TFParGen, An_Address_Typed_Over_Another_Replaces_Every_Byte) {
  Window w(12);
  w.Show();
  w.W->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.W.get()));
  const char* groups[][4] = {{"E_IP1", "E_IP2", "E_IP3", "E_IP4"},
                             {"E_IP1_Modbus_TCP_Slave", "E_IP2_Modbus_TCP_Slave", "E_IP3_Modbus_TCP_Slave",
                              "E_IP4_Modbus_TCP_Slave"}};
  for (const auto& group : groups) {
    SCOPED_TRACE(group[0]);
    Select_Field(w.Edit(group[0]));
    for (char c : std::string("10.0.0.3"))
      QTest::keyClick(QApplication::focusWidget(), c);
    const char* typed[] = {"10", "0", "0", "3"};
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(w.Edit(group[k])->text(), typed[k]);
  }
}

TEST(TFParGen, After_A_Failed_Check_The_Field_Is_Selected) {
  Window w(12);
  w.Show();
  w.W->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.W.get()));
  // Form_Show at each pass reloads the values, so the previous field's 99999 does not fail first.
  // Focus is moved away before OK to prove the check itself selects the failing field.
  for (const char* field : {"E_IP4", "E_SM2", "E_NB_OUT_PROFINET"}) {
    SCOPED_TRACE(field);
    w.W->Form_Show();
    w.Edit(field)->setText("99999");
    w.Edit("E_NB_IN_PROFINET")->setFocus();
    w.W->Btn_OK_Click();
    EXPECT_TRUE(w.Edit(field)->hasFocus());
    EXPECT_EQ(w.Edit(field)->selectedText(), "99999");
  }
  // One message per failing field, three in all.
  EXPECT_EQ(w.Dlg.Messages.size(), 3u);
}

// Type 10 is given a saved file with both Single Slave Mode and automatic byte counting ticked,
// together with an M-Bus network file. Showing the window reports the conflict, switches to Normal
// mode, and computes the byte count into a disabled field. None of this counts as a change.
TEST(TFParGen, Product_Type_10_Working_Mode_And_Byte_Count) {
  Window w(10);
  Write_File_Atomic(
      w.State.Files.M_Bus,
      R"(<M-Bus_Network><Nodo Node_State="1"><Variabile Enable="1" Dim="3"/></Nodo></M-Bus_Network>)");
  ParGen_Fields f = ParGen_New_Values(10);
  f.Set_Flag("CB_Auto_Calc_Bytes", true);
  f.Set_Flag("RB_WM_Single_Slave_Mbus", true);
  f.Set("E_NB_OUT_PROFINET", "100");
  Save_ParGen_File(10, f, w.ParGen());

  w.Show();
  EXPECT_EQ(
      w.Messages(),
      "Error!! The Single Slave Mode can be enable only if The Auto Calculation of Bytes Used is disable\n");
  EXPECT_TRUE(w.W->Control_As<QRadioButton>("RB_WM_Normal_Mbus")->isChecked());
  EXPECT_EQ(w.Edit("E_NB_OUT_PROFINET")->text(), "9");
  EXPECT_FALSE(w.Edit("E_NB_OUT_PROFINET")->isEnabled());
  EXPECT_FALSE(w.W->Is_Change);

  // Unticking gives the field back; ticking in Single Slave Mode is undone.
  QTest::mouseClick(w.Check("CB_Auto_Calc_Bytes"), Qt::LeftButton);
  EXPECT_TRUE(w.Edit("E_NB_OUT_PROFINET")->isEnabled());
  QTest::mouseClick(w.W->Control_As<QRadioButton>("RB_WM_Single_Slave_Mbus"), Qt::LeftButton);
  QTest::mouseClick(w.Check("CB_Auto_Calc_Bytes"), Qt::LeftButton);
  EXPECT_FALSE(w.Check("CB_Auto_Calc_Bytes")->isChecked());
  EXPECT_NE(w.Messages().find("can be used only in Normal Mode"), std::string::npos);
}

} // namespace weldar
