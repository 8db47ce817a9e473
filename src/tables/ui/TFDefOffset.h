#pragma once
// "Define DeviceNet Offset": where each byte of each DeviceNet slave lies in
// the PROFINET data areas ("DNETM_DefOff.xml"). The upper grid lists the
// slaves of "DNETM_Net.xml"; the "Byte IN" and "Byte OUT" tabs show the
// bytes of the selected slave only, numbered from 0. The table itself holds
// every slave's bytes; the tabs edit the selected slave's rows of it.
#include "tables/DeviceNet_DMX_Windows.h"
#include "tables/DeviceNet_Tables.h"
#include "tables/ui/Table_Window.h"

#include <QLabel>
#include <QTableWidget>

namespace weldar {

class TFDefOffset : public Table_Window {
  Q_OBJECT
public:
  TFDefOffset(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);

  // Shows the bytes of a slave (index in the network, from 0), as a click
  // on the upper grid does.
  void ACG_DN_SlavesClick(int slave);
  // OK: the check over every slave's bytes; a byte used twice selects the
  // second use (its slave, tab and row); else the file is written.
  void Btn_OKClick();

  std::vector<DeviceNet_Slave> List_Slaves_DN;
  int Slave_Before_Select = -1; // the slave the tabs show; -1 for none

  QTableWidget* ACG_DN_Slaves = nullptr;
  QLabel* L_Select_Slave = nullptr;
  QLabel* L_Select_Position = nullptr;
  QLabel* L_None_Hint = nullptr;

protected:
  void Build_Extra_Controls() override;
  void After_Load() override;
  void Set_Lang_Extra() override;
  void Cell_Edited(int grid, int row, int column) override;
  void Apply_Size(const Table_Window_Size& size) override;
  QSize Minimum_Client_Size() const override;

private:
  // The slaves' columns as wide as their titles and texts.
  void Fit_Slave_Columns();
  // The tabs' grids: the selected slave's rows of the table's grids.
  Grid_Def Slave_Grid[2];
  Grid_Content Slave_Data[2];
  Group_Span Slave_Span[2];
};

} // namespace weldar
