/*
 * Drives the advanced-functions window against a UDP socket that plays the device. The fixture
 * writes a project whose ParGen address is the device's own loopback address, binds the window to
 * another loopback address of this process and shows it. Each test clicks a button, receives the
 * request the window sent on port 5000 and replies. Replies reach the window through the Qt event
 * loop, so Wait_Until pumps events until a grid cell or label shows them. Further tests cover a
 * second window refused on the same port and an endpoint that exists only while the window is
 * shown.
 */
#include "update/ui/TFAdvanceFunctions.h"

#include "platform/Atomic_File.h"
#include "support/Loopback_Address.h"
#include "support/Temp_Folder.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each int is cut to one char, so requests and replies can be written byte by byte, e.g. {0xB0,
// 0x01, 0x80}. Comparisons against it check length as well as every byte.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b)
    s += static_cast<char>(v);
  return s;
}

// Runs the window's events until `done` holds or a second has passed.
template <class F>
bool Wait_Until(F done) {
  // The one-second bound makes a missing reply fail the test instead of hanging it. `done` is
  // evaluated once more on return, so a change in the last slice of events still counts.
  auto end = std::chrono::steady_clock::now() + 1s;
  while (!done() && std::chrono::steady_clock::now() < end)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

} // namespace

// The window on 127.6.x.y:5000 and a device on 127.7.x.y:5000, addresses
// of this test process: tests run side by side, each with its own window and
// device on port 5000.
class Advance_Window : public Temp_Folder_Test {
protected:
  void SetUp() override {
    const std::string device = Own_Address(7);
    const size_t dot1 = device.find('.'), dot2 = device.find('.', dot1 + 1),
                 dot3 = device.find('.', dot2 + 1);
    fs::create_directories(Dir / "Plant");
    Write_File_Atomic(Dir / "Plant" / "ParGen.xml",
                      "<ParGen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP2>7</PROFINET_IP2><PROFINET_IP3>" +
                          device.substr(dot2 + 1, dot3 - dot2 - 1) + "</PROFINET_IP3><PROFINET_IP4>" +
                          device.substr(dot3 + 1) + "</PROFINET_IP4></ParGen>");
    // A single enabled Modbus read row. It is the poll expected as row 0 in both grids.
    Write_File_Atomic(
        Dir / "Plant" / "ModbusM_SetAccess.xml",
        "<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" "
        "Address=\"100\" NPoint=\"2\" Mnemonic=\"T1\"/></Modbus_Read><Modbus_Write/>"
        "</EtherNetIP_to_Modbus>");
    State.Product_Type = 4;
    State.Activate_Project(Dir / "Plant");
    // Bind_Address must be set before Form_Show, because showing is what binds port 5000, as the
    // second-window test shows.
    W = std::make_unique<TFAdvanceFunctions>(State, Dlg);
    W->Bind_Address = Own_Address(6);
    W->Form_Show();
  }
  void TearDown() override { W.reset(); }
  // Returns a cell's display text through the model, the same text the user sees.
  QString Cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
  }

  App_State State;
  Scripted_Dialogs Dlg;
  std::unique_ptr<TFAdvanceFunctions> W;
  // Member initialisers run before SetUp, so the device socket is listening before the window is
  // shown and can send.
  Udp_Socket Device{Own_Address(7), 5000};
};

TEST_F(Advance_Window, Shows_The_Project_Device_And_Its_Polls) {
  // The address field is filled from the project's ParGen, and row 0 holds the Modbus row written
  // in SetUp. Row 9 shows "10", so the grid's first column numbers rows from 1.
  EXPECT_EQ(W->E_IP_Address->text().toStdString(), Own_Address(7));
  EXPECT_EQ(Cell(W->ACG, 0, 3),
            "Read; Slave ID = 1; Type = Holding Register; Address = 100; NPoint = 2; Mnemonic = T1; ");
  EXPECT_EQ(Cell(W->ACG2, 0, 2), Cell(W->ACG, 0, 3));
  EXPECT_EQ(Cell(W->ACG, 9, 0), "10");
  EXPECT_EQ(W->ACG->model()->headerData(2, Qt::Horizontal).toString(), "Write Status");
  EXPECT_EQ(W->Pages->tabText(3), "Other Commands (B5/B6)");
  EXPECT_TRUE(Dlg.Messages.empty());
}

TEST_F(Advance_Window, Read_Status_Shows_The_Device_Reply) {
  // Read Status sends the single byte 0xB0 from the window's own bind address and port 5000.
  QTest::mouseClick(W->Btn_Read_Status, Qt::LeftButton);
  auto request = Device.Receive(1000ms);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->Bytes, Bytes({0xB0}));
  EXPECT_EQ(request->From, (Udp_Peer{Own_Address(6), 5000}));

  // A stranger's reply is ignored; the device's is shown.
  Udp_Socket stranger(Own_Address(8), 0);
  // Only a reply from the device's address changes the grid. The stranger's 0xFF would have set
  // every row.
  stranger.Send_To(request->From, Bytes({0xB0, 0xFF}));
  // The reply's two bytes are a bit per row, lowest bit first: 0x01 sets row 0 and 0x80 sets bit
  // 15, row 15. A set bit shows Disable and a clear bit Enable.
  Device.Send_To(request->From, Bytes({0xB0, 0x01, 0x80}));
  ASSERT_TRUE(Wait_Until([&] { return Cell(W->ACG, 15, 1) == "Disable"; }));
  EXPECT_EQ(Cell(W->ACG, 0, 1), "Disable");
  EXPECT_EQ(Cell(W->ACG, 1, 1), "Enable");

  // Copy puts the Read Status column into the Write Status column.
  QTest::mouseClick(W->Btn_Copy, Qt::LeftButton);
  EXPECT_EQ(Cell(W->ACG, 15, 2), "Disable");
}

TEST_F(Advance_Window, Write_Status_Sends_The_Grid) {
  // The Write Status column accepts only Enable or Disable, and the Read Status column accepts no
  // edits.
  ASSERT_TRUE(W->ACG->model()->setData(W->ACG->model()->index(9, 2), "Disable"));
  EXPECT_FALSE(W->ACG->model()->setData(W->ACG->model()->index(8, 2), "Maybe"));
  EXPECT_FALSE(W->ACG->model()->setData(W->ACG->model()->index(8, 1), "Disable"))
      << "Read Status is read-only";
  QTest::mouseClick(W->Btn_Write_Status, Qt::LeftButton);
  auto request = Device.Receive(1000ms);
  ASSERT_TRUE(request);
  // Rows as bits again: row 9 Disabled is bit 9, byte 1 value 0x02, giving B1 00 02. The request
  // is padded with 127 zero bytes.
  EXPECT_EQ(request->Bytes, Bytes({0xB1, 0x00, 0x02}) + std::string(127, '\0'));
}

TEST_F(Advance_Window, Transparent_Mode_And_Errors) {
  W->Pages->setCurrentIndex(2);
  QTest::mouseClick(W->Btn_Read_Status_Transparent_Mode, Qt::LeftButton);
  // The label is reset to "--" when the read is sent, so the later text can only come from the
  // reply.
  EXPECT_EQ(W->L_Status_TransparenMode->text(), "--");
  auto request = Device.Receive(1000ms);
  ASSERT_TRUE(request);
  Device.Send_To(request->From, Bytes({0xB4, 0x01}));
  EXPECT_TRUE(Wait_Until([&] { return W->L_Status_TransparenMode->text() == "Transparent Mode Enable"; }));

  QTest::mouseClick(W->Btn_Read_Errors, Qt::LeftButton);
  request = Device.Receive(1000ms);
  ASSERT_TRUE(request);
  // The four 0xFF bytes must be shown as the unsigned value 4294967295 in row 1, not as -1.
  Device.Send_To(request->From, Bytes({0xB2, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(Wait_Until([&] { return Cell(W->ACG2, 1, 1) == "4294967295"; }));
}

TEST_F(Advance_Window, B5_Out_Of_Range_Sends_Nothing) {
  // 248 is one past the highest allowed Slave ID. The click gives one error dialog and nothing is
  // sent, which the 100 ms receive confirms.
  W->E_B5_IDSlave->setText("248");
  QTest::mouseClick(W->Btn_B5_Write, Qt::LeftButton);
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, "Error !! Command B5 - Slave ID must be between 1 and 247");
  EXPECT_FALSE(Device.Receive(100ms));

  W->E_B6_NumPoll->setText("12");
  W->CB_B6_EnableDisable->setCurrentIndex(1);
  QTest::mouseClick(W->Btn_B6_Write, Qt::LeftButton);
  auto request = Device.Receive(1000ms);
  ASSERT_TRUE(request);
  // The B6 request is the command, the poll number and the combo index: 12 and index 1 give B6 0C
  // 01.
  EXPECT_EQ(request->Bytes, Bytes({0xB6, 12, 1}));
}

TEST_F(Advance_Window, A_Second_Window_On_Port_5000_Is_Refused_And_Steals_Nothing) {
  Scripted_Dialogs dlg2;
  TFAdvanceFunctions second(State, dlg2);
  second.Bind_Address = W->Bind_Address;
  second.Form_Show();
  // The bind fails at Form_Show, so the second window has no endpoint. Its one error message must
  // begin with the bind failure, which rfind at position 0 checks.
  EXPECT_FALSE(second.IdUDPS1);
  ASSERT_EQ(dlg2.Messages.size(), 1u);
  EXPECT_EQ(dlg2.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_EQ(
      dlg2.Messages[0].Text.rfind("cannot bind UDP " + W->Bind_Address + ":5000: Address already in use", 0),
      0u)
      << dlg2.Messages[0].Text;

  // The first window still gets its replies.
  QTest::mouseClick(W->Btn_Read_Status, Qt::LeftButton);
  auto request = Device.Receive(1000ms);
  ASSERT_TRUE(request);
  Device.Send_To(request->From, Bytes({0xB0, 0x02}));
  EXPECT_TRUE(Wait_Until([&] { return Cell(W->ACG, 1, 1) == "Disable"; }));
}

TEST_F(Advance_Window, The_Endpoint_Is_Open_Only_While_Shown) {
  // The endpoint exists after Form_Show and is dropped by Exit, so a Read Status click afterwards
  // sends nothing.
  EXPECT_TRUE(W->IdUDPS1);
  QTest::mouseClick(W->Btn_Exit, Qt::LeftButton);
  EXPECT_FALSE(W->IdUDPS1);
  QTest::mouseClick(W->Btn_Read_Status, Qt::LeftButton); // nothing to send with
  EXPECT_FALSE(Device.Receive(50ms));

  W->E_IP_Address->setText("not an address");
  // Showing again reopens the endpoint. An address field holding a name instead of a dotted
  // address is refused with the address error dialog.
  W->Form_Show();
  W->E_IP_Address->setText("device.example");
  QTest::mouseClick(W->Btn_Read_Status, Qt::LeftButton);
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, "Error!!! Check the Ip Address");
}

} // namespace weldar
