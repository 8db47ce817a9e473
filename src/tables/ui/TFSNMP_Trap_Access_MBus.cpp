/*
 * Sets up the M-Bus SNMP trap window. A proxy placed over the first grid's model keeps the
 * object-naming columns from taking edits and adds column hints to their titles. Network is a
 * shared pointer cell that is also handed to the window definition, so Bind_Network changes what
 * the definition fills from and copies into without rebuilding the window. Edit_Network binds a
 * node vector only for the length of one modal showing.
 */
#include "tables/ui/TFSNMP_Trap_Access_MBus.h"

#include "tables/MBus_SNMP_Table.h"

#include <QIdentityProxyModel>

namespace weldar {

namespace {

// The grid as the window shows it: the columns that name the object are
// read-only, and the column titles carry their hints.
class MBus_SNMP_Grid_Proxy : public QIdentityProxyModel {
public:
  MBus_SNMP_Grid_Proxy(const Message_Catalog& catalog, QObject* parent)
      : QIdentityProxyModel(parent), Catalog(catalog) {}

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    // Clearing both flags covers text and check-box columns alike, so neither an editor nor a
    // click opens on those columns.
    if (!MBus_SNMP_Column_Editable(index.column()))
      f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    // Writes are refused here as well as through the flags, so a setData call that ignores flags
    // cannot change those columns either; the && stops before the source model is touched.
    return MBus_SNMP_Column_Editable(index.column()) && QIdentityProxyModel::setData(index, value, role);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
      // A negative hint number means the column has none, and the empty variant then shows no
      // tooltip.
      const int hint = MBus_SNMP_Column_Hint(section);
      return hint >= 0 ? QVariant(QString::fromStdString(Catalog[hint])) : QVariant();
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

private:
  const Message_Catalog& Catalog;
};

} // namespace

TFSNMP_Trap_Access_MBus::TFSNMP_Trap_Access_MBus(App_State& state, Dialogs& dialogs, QWidget* parent)
    : TFSNMP_Trap_Access_MBus(state, dialogs, std::make_shared<std::vector<TNodo>*>(nullptr), parent) {}

TFSNMP_Trap_Access_MBus::TFSNMP_Trap_Access_MBus(App_State& state, Dialogs& dialogs,
                                                 MBus_SNMP_Network network, QWidget* parent)
    : Table_Window(state, dialogs, SNMP_Trap_Access_MBus_Window(network), parent),
      Network(std::move(network)) {}

void TFSNMP_Trap_Access_MBus::Build_Extra_Controls() {
  // The proxy is parented to the view, so it lives as long as the grid. Table_Window connects its
  // shaping and widening slots to whatever model each view shows after Build_Extra_Controls, so
  // they follow this proxy.
  auto* proxy = new MBus_SNMP_Grid_Proxy(State.Catalog, Grids[0]);
  proxy->setSourceModel(Models[0]);
  Grids[0]->setModel(proxy);
}

bool TFSNMP_Trap_Access_MBus::Edit_Network(std::vector<TNodo>& nodes) {
  // Bound only while the modal loop runs; clearing afterwards leaves the window holding no pointer
  // to the caller's nodes.
  Bind_Network(&nodes);
  const int result = Show_Modal();
  Bind_Network(nullptr);
  return result == QDialog::Accepted;
}

} // namespace weldar
