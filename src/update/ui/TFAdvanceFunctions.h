#pragma once
// "Advance Functions": the poll state of a Modbus master converter over UDP
// port 5000 (requests 0xB0 to 0xB6). The decisions live in
// update/Advance_Functions.h; the window shows the two grids and moves the
// datagrams.
#include "app/App_State.h"
#include "platform/Dialogs.h"
#include "platform/Udp_Socket.h"
#include "platform/ui/Title_Panel.h"
#include "platform/ui/Weldar_Dialog.h"
#include "update/Advance_Functions.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTableView>

#include <memory>

namespace weldar {

// The poll grids over the rows of Advance_Functions: ACG (status) and ACG2
// (error counters).
class Poll_Grid_Model : public QAbstractTableModel {
  Q_OBJECT
public:
  enum class Grid { ACG, ACG2 };
  enum Column { Col_N, Col_Value, Col_Write_Status, Col_Description }; // ACG2 has no Col_Write_Status
  Poll_Grid_Model(Advance_Functions& f, Grid grid, const App_State& state, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void Refresh();
  // The column of a header column number of this grid.
  Column Column_Of(int column) const;

private:
  Advance_Functions& F;
  Grid Kind;
  const App_State& State;
};

class TFAdvanceFunctions : public Weldar_Dialog {
  Q_OBJECT
public:
  TFAdvanceFunctions(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TFAdvanceFunctions() override;
  void Set_Lang() override;
  void Form_Show() override;
  void FormClose();

  void IdUDPS1UDPRead();
  void Btn_Read_StatusClick();
  void Btn_Write_StatusClick();
  void Btn_CopyClick();
  void Btn_Read_ErrorsClick();
  void Btn_Write_Status_Transparent_ModeClick();
  void Btn_Read_Status_Transparent_ModeClick();
  void Btn_B5_WriteClick();
  void Btn_B6_WriteClick();

  Advance_Functions F;
  // The local address of the endpoint on port 5000: all interfaces, as the
  // device expects; tests use a loopback address of their own.
  std::string Bind_Address = "0.0.0.0";
  std::unique_ptr<Udp_Socket> IdUDPS1; // open exactly while the window is shown

  Title_Panel Title;
  QLabel* L_IP_Address;
  QLineEdit* E_IP_Address;
  QTabWidget* Pages;
  QWidget* TS_B0_B1;
  QWidget* TS_B2;
  QWidget* TS_B3_B4;
  QWidget* TS_B5_B6;
  QPushButton* Btn_Read_Status;
  QPushButton* Btn_Write_Status;
  QPushButton* Btn_Copy;
  QTableView* ACG;
  Poll_Grid_Model* ACG_Model;
  QPushButton* Btn_Read_Errors;
  QTableView* ACG2;
  Poll_Grid_Model* ACG2_Model;
  QLabel* L_Read_Transparent;
  QPushButton* Btn_Read_Status_Transparent_Mode;
  QLabel* L_Status_TransparenMode;
  QLabel* L_Write_Transparent;
  QComboBox* CB_WS_TransparentMode;
  QPushButton* Btn_Write_Status_Transparent_Mode;
  QLabel* L_B5_Title;
  QLabel* L_B5_IDSlave;
  QLineEdit* E_B5_IDSlave;
  QComboBox* CB_B5_EnableDisable;
  QPushButton* Btn_B5_Write;
  QLabel* L_B6_Title;
  QLabel* L_B6_NumPoll;
  QLineEdit* E_B6_NumPoll;
  QComboBox* CB_B6_EnableDisable;
  QPushButton* Btn_B6_Write;
  QPushButton* Btn_Exit;

protected:
  void done(int result) override;

private:
  // The controls are built when the window is first shown: only the Modbus
  // master products ever open it.
  void Build_Controls() override;
  void Send(const std::string& datagram);
  // B5 and B6: the number is checked first; a bad one is shown, not sent.
  using Checked_Request = Check_Result (Advance_Functions::*)(std::string_view, bool, std::string&);
  void Send_Checked(Checked_Request request, QLineEdit* number, QComboBox* state);
  void Refresh();
  App_State& State;
  Dialogs& Dlg;
  std::unique_ptr<QSocketNotifier> Notifier;
};

} // namespace weldar
