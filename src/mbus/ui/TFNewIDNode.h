#pragma once
// "New Node ID": the address type and address of a pasted node. OK closes
// only when the address is in range and no node of the same type has it.
#include "app/App_State.h"
#include "mbus/MBus_Network.h"
#include "platform/Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace weldar {

class TFNewIDNode : public Weldar_Dialog {
  Q_OBJECT
public:
  TFNewIDNode(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);
  void Set_Lang() override;
  // Presets the dialog and names the nodes the address must not collide with.
  void Preset(const std::vector<TNodo>* nodes, int node_id_type, int32_t primary, int32_t secondary);
  void Btn_OKClick();

  int Node_ID_Type() const { return RB_Secondary->isChecked() ? 1 : 0; }
  int32_t Primary() const { return E_Primary->text().toInt(); }
  int32_t Secondary() const { return E_Secondary->text().toInt(); }

  QLabel* L_Select;
  QRadioButton* RB_Primary;
  QRadioButton* RB_Secondary;
  QLineEdit* E_Primary;
  QLineEdit* E_Secondary;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;

private:
  App_State& State;
  Dialogs& Dlg;
  const std::vector<TNodo>* Nodes = nullptr;
};

} // namespace weldar
