#include "tables/ui/TFModbus_TCP_Master_Set_Access.h"
#include "tables/ui/TFSNMP_Trap_Access.h"
#include "tables/ui/TFSetAccess.h"

#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "support/Temp_Folder.h"
#include "tables/Modbus_Master_Table.h"

#include <QTest>
#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

// A project "Plant" of the product type, active in the state.
class Table_Window_Fixture : public Temp_Folder_Test {
protected:
  void Open_Project(int type) {
    fs::create_directories(Dir / "Plant");
    State.Product_Type = type;
    State.Activate_Project(Dir / "Plant");
  }
  // Sets a cell through the grid's model, as an editor does.
  static bool Edit(Table_Window& w, int grid, int row, int column, const QString& text) {
    QAbstractItemModel* m = w.Grids[grid]->model();
    return m->setData(m->index(row - 1, column), text, Qt::EditRole);
  }
  static QString Shown(Table_Window& w, int grid, int row, int column, int role = Qt::DisplayRole) {
    return w.Grids[grid]->model()->index(row - 1, column).data(role).toString();
  }
  static void Fill_Read_Row(Table_Window& w, int row, const std::string& slave) {
    const QString cells[] = {"Y",
                             QString::fromStdString(slave),
                             "Holding Register",
                             "100",
                             "2",
                             "1000",
                             "3",
                             "0",
                             "0",
                             "N",
                             "N",
                             "",
                             "Boiler"};
    for (int c = 1; c <= 13; ++c)
      if (c != 12)
        ASSERT_TRUE(Edit(w, 0, row, c, cells[c - 1])) << c;
  }

  App_State State;
  Scripted_Dialogs Dlg;
};

using Set_Access_Window_Test = Table_Window_Fixture;

} // namespace

TEST_F(Set_Access_Window_Test, Ok_Writes_What_Was_Edited_And_The_Core_Reads_It_Back) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  ASSERT_EQ(w.Grids.size(), 2u);
  EXPECT_EQ(w.Grids[0]->model()->rowCount(), 512);
  EXPECT_EQ(Shown(w, 0, 512, 0), "512");
  EXPECT_EQ(Shown(w, 0, 1, 1, Qt::CheckStateRole).toInt(), Qt::Checked); // Enable ticked after the reset
  EXPECT_TRUE(w.Grids[0]->isColumnHidden(12)) << "no SNMP format for type 4";
  EXPECT_EQ(w.width(), 1020);
  EXPECT_EQ(w.Grids[0]->model()->headerData(2, Qt::Horizontal).toString(), "Slave ID");

  Fill_Read_Row(w, 1, "7");
  Fill_Read_Row(w, 2, "8");
  // A list takes only its items; a check box is ticked through its state.
  EXPECT_FALSE(Edit(w, 0, 2, 3, "Holding Registers"));
  QAbstractItemModel* m = w.Grids[0]->model();
  EXPECT_TRUE(m->setData(m->index(1, 10), Qt::Checked, Qt::CheckStateRole));

  w.Btn_OKClick();
  EXPECT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  EXPECT_EQ(w.result(), QDialog::Accepted);

  const Table_Def def = Modbus_Master_Table(Modbus_Master_Context(4, State.Files));
  const Table_Content back = Load_Table_File(def, State.Files.ModbusM_SetAccess);
  ASSERT_EQ(Used_Rows(def.Grids[0], back.Grids[0]), 2);
  EXPECT_EQ(back.Grids[0].Rows[0][2], "7");
  EXPECT_EQ(back.Grids[0].Rows[1][def.Grids[0].Column_Of("Swap")], "Y");
  EXPECT_EQ(back.Grids[0].Rows[1][def.Grids[0].Column_Of("Mnemonic")], "Boiler");
  EXPECT_EQ(Used_Rows(def.Grids[1], back.Grids[1]), 0);

  // Shown again: the file is read back into the grids.
  w.Form_Show();
  EXPECT_EQ(Shown(w, 0, 2, 2), "8");
  EXPECT_EQ(Shown(w, 0, 3, 2), "");
}

TEST_F(Set_Access_Window_Test, A_Failing_Check_Names_The_Row_Selects_The_Cell_And_Writes_Nothing) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  Fill_Read_Row(w, 1, "7");
  Fill_Read_Row(w, 2, "7");
  ASSERT_TRUE(Edit(w, 0, 2, 5, "126")); // a register row holds at most 125 points
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(276) + "2" + State.Msg(280) + "125");
  EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_EQ(w.Active_Grid(), 0);
  EXPECT_EQ(w.Grids[0]->currentIndex().row(), 1);
  EXPECT_EQ(w.Grids[0]->currentIndex().column(), 5);
  EXPECT_FALSE(fs::exists(State.Files.ModbusM_SetAccess));
  EXPECT_NE(w.result(), QDialog::Accepted);
}

TEST_F(Set_Access_Window_Test, A_Malformed_File_Is_Named_With_Its_Line_And_Never_Written_Over) {
  Open_Project(4);
  const std::string bad =
      "<EtherNetIP_to_Modbus>\n<Modbus_Read>\n<row Enable=\"Y\" Slave_ID=\"1\"\n</Modbus_Read>";
  Write_File_Atomic(State.Files.ModbusM_SetAccess, bad);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_NE(Dlg.Messages[0].Text.find("ModbusM_SetAccess.xml"), std::string::npos) << Dlg.Messages[0].Text;
  EXPECT_NE(Dlg.Messages[0].Text.find("line"), std::string::npos) << Dlg.Messages[0].Text;
  EXPECT_TRUE(w.Load_Failed);
  EXPECT_FALSE(Edit(w, 0, 1, 2, "5"));
  EXPECT_FALSE(w.Btn_OK->isEnabled());
  w.Btn_OKClick();
  w.Btn_InsRowClick();
  EXPECT_EQ(Read_Input_File(State.Files.ModbusM_SetAccess), bad);
}

} // namespace weldar
