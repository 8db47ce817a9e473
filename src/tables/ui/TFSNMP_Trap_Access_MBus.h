#pragma once
// "Set SNMP Trap Access" of the M-Bus agent: the trap settings of the SNMP
// objects the M-Bus network makes (node states, identification numbers,
// variables). The network editor's "SNMP Access" opens it over the network
// it holds; OK copies the grid back into those nodes.
#include "tables/MBus_SNMP_Window.h"
#include "tables/ui/Table_Window.h"

class QIdentityProxyModel;

namespace weldar {

class TFSNMP_Trap_Access_MBus : public Table_Window {
  Q_OBJECT
public:
  TFSNMP_Trap_Access_MBus(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);

  // Shows the window modally over the nodes; true when it closed with OK,
  // the nodes then holding the grid's settings.
  bool Edit_Network(std::vector<TNodo>& nodes);
  // The network the next Form_Show fills the grid from and OK copies into;
  // nullptr for the project's "M_Bus.xml".
  void Bind_Network(std::vector<TNodo>* nodes) { *Network = nodes; }

protected:
  void Build_Extra_Controls() override;

private:
  TFSNMP_Trap_Access_MBus(App_State& state, Dialogs& dialogs, MBus_SNMP_Network network, QWidget* parent);
  MBus_SNMP_Network Network;
};

} // namespace weldar
