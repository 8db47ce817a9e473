/*
 * Builds the SNMP trap-settings table over an M-Bus network. Populate_SNMP_Table turns the enabled
 * nodes and variables into rows that carry hidden node and variable indices, and Copy_SNMP_Values
 * writes edited rows back through those indices by way of Trap_Ref pointers. The table
 * description's Load reads the network from the given path and pads the grid with reset rows. Its
 * Save reads the network again, binds rows that lack indices (as a CSV import leaves them), copies
 * the values in and writes the network back. The row and cross-row checks run only while the
 * context marks the fixed map as in use.
 */
#include "tables/MBus_SNMP_Table.h"

#include "mbus/MBus_Editor.h"

#include "app/Common_Routines.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"
#include "tables/Field_Builders.h"

#include <map>

namespace weldar {

namespace {

// These are the check-box texts of the flag cells; Copy_SNMP_Values reads back only an exact "Y"
// as on.
std::string Flag_Text(bool on) { return on ? "Y" : "N"; }

// The seven trap settings of one object, wherever they live.
struct Trap_Ref {
  // Every pointer aims into the node or variable the Ref was built from, so a Ref must not outlive
  // that object or survive a reallocation of the node vector or of its Var_List.
  std::string* Community;
  bool* On_Change;
  bool* On_Timer;
  int32_t* Timer;
  std::string* Description;
  std::string* IP_Address;
  std::string* Mnemonic;
};

// The node-state settings (the NS_ fields), which Copy_SNMP_Values picks for code -1.
Trap_Ref NS_Ref(TNodo& n) {
  return {&n.NS_CommName, &n.NS_OnChange, &n.NS_OnTimer, &n.NS_Timer,
          &n.NS_Desc,     &n.NS_IP_Add,   &n.NS_Mnemonic};
}
// The identification-number settings (the IN_ fields), which Copy_SNMP_Values picks for code -2.
Trap_Ref IN_Ref(TNodo& n) {
  return {&n.IN_CommName, &n.IN_OnChange, &n.IN_OnTimer, &n.IN_Timer,
          &n.IN_Desc,     &n.IN_IP_Add,   &n.IN_Mnemonic};
}
// A variable's own settings, which Copy_SNMP_Values picks for a non-negative code indexing
// Var_List.
Trap_Ref Var_Ref(TVariabile& v) {
  return {&v.Var_CommName, &v.Var_OnChange, &v.Var_OnTimer, &v.Var_Timer,
          &v.Var_Desc,     &v.Var_IP_Add,   &v.Var_Mnemonic};
}

// A cell's index: the decimal value, -3 for any other text.
long long Index_Cell(const std::string& cell) { return Parse_Decimal(cell).value_or(-3); }

// Rows of a CSV import carry no indices (hidden cells): such rows are bound
// to the objects in the order the table lists them, and only when every row
// still names the same node and variable, so no setting reaches another
// object.
void Bind_Rows_Without_Indices(Grid_Content& grid, const std::vector<TNodo>& nodes,
                               const std::filesystem::path& file) {
  // Rebuilds the rows the network makes now, so each file row can be matched to the object at the
  // same position.
  const Grid_Content current = Populate_SNMP_Table(nodes);
  // Counts the leading rows with a non-blank node cell; the count stops at the first blank, so
  // rows after a gap are not bound.
  size_t used = 0;
  while (used < grid.Rows.size() && !Trim_Blanks(grid.Rows[used][MBus_SNMP_Col_Node]).empty())
    ++used;
  // A single used row with a blank node index is enough to bind them all; when every row has one,
  // the indices are kept as they are and Copy_SNMP_Values uses them.
  bool unbound = false;
  for (size_t r = 0; r < used; ++r)
    unbound = unbound || Trim_Blanks(grid.Rows[r][MBus_SNMP_Col_Node_Index]).empty();
  if (!unbound)
    return;
  // The counts must match exactly: 5 rows against a network of 6 objects throws, and because Save
  // calls this before copying or writing, the file stays unchanged.
  if (used != current.Rows.size())
    throw Weldar_Error(file, "the table has " + std::to_string(used) + " rows but the network makes " +
                                 std::to_string(current.Rows.size()) + " SNMP objects; nothing was changed");
  for (size_t r = 0; r < used; ++r) {
    Table_Row& row = grid.Rows[r];
    const Table_Row& now = current.Rows[r];
    // The node and variable texts are compared exactly, so a renamed node or a reordered variable
    // at row r stops the whole save.
    if (row[MBus_SNMP_Col_Node] != now[MBus_SNMP_Col_Node] ||
        row[MBus_SNMP_Col_Variable] != now[MBus_SNMP_Col_Variable])
      throw Weldar_Error(file, "row " + std::to_string(r + 1) + " names " + row[MBus_SNMP_Col_Node] + " / " +
                                   row[MBus_SNMP_Col_Variable] + " but the network's object there is " +
                                   now[MBus_SNMP_Col_Node] + " / " + now[MBus_SNMP_Col_Variable] +
                                   "; nothing was changed");
    // The indices come from the network's object at the same position, which makes the row
    // addressable by Copy_SNMP_Values.
    row[MBus_SNMP_Col_Node_Index] = now[MBus_SNMP_Col_Node_Index];
    row[MBus_SNMP_Col_Variable_Index] = now[MBus_SNMP_Col_Variable_Index];
    // The on-change flag is not shown, so the import keeps the network's.
    row[MBus_SNMP_Col_On_Change] = now[MBus_SNMP_Col_On_Change];
  }
}

} // namespace

// Select_Type_Map starts at 1 (table in use). It is set to 0 only when ParGen.xml loads and
// Is_Variable_Map accepts its SNMP_MAP child.
Table_Context MBus_SNMP_Context(int type, const Project_Files& files) {
  Table_Context c;
  c.Product_Type = type;
  c.Select_Type_Map = 1;
  try {
    pugi::xml_document doc;
    if (Load_Xml_File_If_Exists(doc, files.ParGen) && Is_Variable_Map(Child_Text(Xml_Root(doc), "SNMP_MAP")))
      c.Select_Type_Map = 0;
  } catch (const std::exception&) {
    c.Select_Type_Map = 1; // a file that cannot be read counts as missing here
  }
  return c;
}

// The lambda appends one row. Source_Lines receives a 0 for each row, so it stays the same length
// as Rows.
Grid_Content Populate_SNMP_Table(const std::vector<TNodo>& nodes) {
  Grid_Content g;
  auto add = [&](size_t node, int code, const std::string& what, const std::string& community, bool change,
                 bool timer, int32_t time, const char* size, const std::string& description,
                 const std::string& fallback, const std::string& ip, const std::string& mnemonic) {
    Table_Row row(MBus_SNMP_Columns);
    // The row number counts the rows pushed so far from 1, so the third object shows "3".
    row[MBus_SNMP_Col_Row] = std::to_string(g.Rows.size() + 1);
    row[MBus_SNMP_Col_Node_Index] = std::to_string(node);
    row[MBus_SNMP_Col_Variable_Index] = std::to_string(code);
    row[MBus_SNMP_Col_Node] = Get_Node_Desc(nodes[node]);
    row[MBus_SNMP_Col_Variable] = what;
    row[MBus_SNMP_Col_Community] = community;
    // The type is always "String", whatever the object.
    row[MBus_SNMP_Col_Type] = "String";
    row[MBus_SNMP_Col_On_Change] = Flag_Text(change);
    row[MBus_SNMP_Col_On_Timer] = Flag_Text(timer);
    row[MBus_SNMP_Col_Time] = std::to_string(time);
    row[MBus_SNMP_Col_Size] = size;
    // For an empty description, a node described as "Meter1" shows "Meter1NodeState" for its state
    // row.
    row[MBus_SNMP_Col_Description] = description.empty() ? fallback : description;
    row[MBus_SNMP_Col_IP_Address] = ip;
    row[MBus_SNMP_Col_Mnemonic] = mnemonic;
    g.Rows.push_back(std::move(row));
    g.Source_Lines.push_back(0);
  };
  // k is the position in the full vector, disabled nodes included, so the stored index addresses
  // nodes directly when the values are copied back.
  for (size_t k = 0; k < nodes.size(); ++k) {
    const TNodo& n = nodes[k];
    if (!n.Enable)
      continue;
    // The size text is fixed per kind: "3" for node state, "8" for the identification number, "20"
    // for each variable.
    if (n.Node_State)
      add(k, MBus_SNMP_Node_State_Code, "Node State", n.NS_CommName, n.NS_OnChange, n.NS_OnTimer, n.NS_Timer,
          "3", n.NS_Desc, n.Description + "NodeState", n.NS_IP_Add, n.NS_Mnemonic);
    if (n.Ident_Num)
      add(k, MBus_SNMP_Ident_Num_Code, "Identification Number", n.IN_CommName, n.IN_OnChange, n.IN_OnTimer,
          n.IN_Timer, "8", n.IN_Desc, n.Description + "IdentNum", n.IN_IP_Add, n.IN_Mnemonic);
    // j counts every variable, disabled ones too, so it matches the position in Var_List used on
    // the way back.
    for (size_t j = 0; j < n.Var_List.size(); ++j) {
      const TVariabile& v = n.Var_List[j];
      if (v.Enable)
        add(k, static_cast<int>(j), v.Description, v.Var_CommName, v.Var_OnChange, v.Var_OnTimer, v.Var_Timer,
            "20", v.Var_Desc, n.Description + v.Description, v.Var_IP_Add, v.Var_Mnemonic);
    }
  }
  return g;
}

void Copy_SNMP_Values(const Grid_Content& grid, std::vector<TNodo>& nodes) {
  for (const Table_Row& row : grid.Rows) {
    // A row shorter than the full column count is skipped instead of being read past its end.
    if (row.size() < MBus_SNMP_Columns)
      continue;
    // Text that is not a decimal number becomes -3, which lies below both codes and below every
    // node index, so such a row is skipped.
    const long long node = Index_Cell(row[MBus_SNMP_Col_Node_Index]);
    const long long code = Index_Cell(row[MBus_SNMP_Col_Variable_Index]);
    // A code below -2 (the -3 of bad text) names no object.
    if (node < 0 || node >= static_cast<long long>(nodes.size()) || code < MBus_SNMP_Ident_Num_Code)
      continue;
    TNodo& n = nodes[static_cast<size_t>(node)];
    // The negative codes always pass here, since they lie below any size; only a variable index
    // past the end of Var_List is skipped.
    if (code >= static_cast<long long>(n.Var_List.size()))
      continue;
    // -1 selects the node state, -2 the identification number, any other code the variable at that
    // position.
    const Trap_Ref to = code == MBus_SNMP_Node_State_Code  ? NS_Ref(n)
                        : code == MBus_SNMP_Ident_Num_Code ? IN_Ref(n)
                                                           : Var_Ref(n.Var_List[static_cast<size_t>(code)]);
    *to.Community = row[MBus_SNMP_Col_Community];
    *to.Description = row[MBus_SNMP_Col_Description];
    *to.IP_Address = row[MBus_SNMP_Col_IP_Address];
    *to.Mnemonic = row[MBus_SNMP_Col_Mnemonic];
    *to.On_Change = row[MBus_SNMP_Col_On_Change] == "Y";
    *to.On_Timer = row[MBus_SNMP_Col_On_Timer] == "Y";
    // A time that is not a number or does not fit in int32_t is stored as 0.
    const std::optional<long long> t = Parse_Decimal(row[MBus_SNMP_Col_Time]);
    *to.Timer = t && *t >= INT32_MIN && *t <= INT32_MAX ? static_cast<int32_t>(*t) : 0;
  }
}

// Returns the first failure found, in the order community, time, description, IP address.
Table_Check Check_MBus_SNMP_Row(const Grid_Def& grid, int row, const Table_Row& cells) {
  auto fail = [&](int column, int message) { return Row_Failure(grid, 0, row, column, message); };
  // A true result from Check_Identifier marks the cell as faulty.
  if (Check_Identifier(cells[MBus_SNMP_Col_Community], 0))
    return fail(MBus_SNMP_Col_Community, 1934);
  // The time is checked only when the on-timer flag is set, within the same 1 .. 1000000000 range
  // the field itself declares.
  if (Cell_Is(cells[MBus_SNMP_Col_On_Timer], "Y")) {
    const long long t = Cell_Number_Or(cells[MBus_SNMP_Col_Time]);
    if (t < 1 || t > 1000000000)
      return fail(MBus_SNMP_Col_Time, 1935);
  }
  if (Check_Identifier(cells[MBus_SNMP_Col_Description], 1))
    return fail(MBus_SNMP_Col_Description, 1936);
  // Only the result of the parse is used; a true result fails the address, and the bytes are
  // discarded.
  std::array<uint8_t, 4> ip{};
  if (Parse_IP_Address(cells[MBus_SNMP_Col_IP_Address], ip))
    return fail(MBus_SNMP_Col_IP_Address, 1937);
  return Table_Check::Pass();
}

// Descriptions are compared as exact text over the used rows. The second occurrence of any text
// fails with 1938, two empty descriptions included.
Table_Check Check_MBus_SNMP_Descriptions(const Grid_Def& grid, const Grid_Content& data) {
  std::map<std::string, int> seen;
  const int used = Used_Rows(grid, data);
  for (int r = 0; r < used; ++r)
    if (++seen[data.Rows[r][MBus_SNMP_Col_Description]] == 2) {
      Table_Check c;
      c.Result = Check_Result::Fail(1938);
      c.Grid = 0;
      c.Column = MBus_SNMP_Col_Description;
      return c;
    }
  return Table_Check::Pass();
}

// Columns not listed here, such as node, variable, type and size, are shown read-only.
bool MBus_SNMP_Column_Editable(int column) {
  switch (column) {
  case MBus_SNMP_Col_Row:
  case MBus_SNMP_Col_Community:
  case MBus_SNMP_Col_On_Timer:
  case MBus_SNMP_Col_Time:
  case MBus_SNMP_Col_Description:
  case MBus_SNMP_Col_IP_Address:
  case MBus_SNMP_Col_Mnemonic: return true;
  default: return false;
  }
}

// Column 1 gives 1920 and column 13 gives 1932; column 0 and anything out of range give -1.
int MBus_SNMP_Column_Hint(int column) {
  return column >= 1 && column < MBus_SNMP_Columns ? 1919 + column : -1;
}

Table_Def MBus_SNMP_Table(const Table_Context& context) {
  using namespace fields;
  const int type = context.Product_Type;
  // Select_Type_Map 1 means the fixed map, the only case in which the window checks anything.
  const bool in_use = context.Select_Type_Map == 1;

  // Read-only fields accept an empty cell (Missing ""), and the index columns are also hidden.
  auto read_only = [](Field_Def f, bool hidden = false) {
    f.Missing = "";
    f.Hidden = hidden;
    return f;
  };
  // The community offers "Public" and "Private" but also takes free text of up to 15 characters.
  Field_Def community =
      Optional(List("Community_Name", MBus_SNMP_Col_Community, 1911, {"Public", "Private"}));
  community.Free_Text = true;
  community.Max_Length = 15;
  Field_Def on_change = Check_Box("On_Change", MBus_SNMP_Col_On_Change, 1913);
  on_change.Hidden = true;

  Grid_Def g;
  g.Name = "read";
  g.Rows = MBus_SNMP_Rows;
  g.Key_Column = MBus_SNMP_Col_Node; // shown, so a CSV import keeps its rows
  g.Error_Prefix = 1933;
  // The field order follows the column enum, so column numbers and field positions agree.
  g.Fields = {Row_Number(1906),
              read_only(Text("Node_Index", MBus_SNMP_Col_Node_Index, 1907), true),
              read_only(Text("Variable_Index", MBus_SNMP_Col_Variable_Index, 1908), true),
              read_only(Text("Node", MBus_SNMP_Col_Node, 1909)),
              read_only(Text("Variable", MBus_SNMP_Col_Variable, 1910)),
              community,
              read_only(List("Type", MBus_SNMP_Col_Type, 1912, {"Int", "String"})),
              on_change,
              Check_Box("On_Timer", MBus_SNMP_Col_On_Timer, 1914),
              Optional(Integer("Time", MBus_SNMP_Col_Time, 1915, 1, 1000000000)),
              read_only(Text("Num_Bits", MBus_SNMP_Col_Size, 1916)),
              Optional(Text("Description", MBus_SNMP_Col_Description, 1917, 15)),
              Optional(Ip_Address("IP_Address", MBus_SNMP_Col_IP_Address, 1918)),
              Optional(Text("Mnemonic", MBus_SNMP_Col_Mnemonic, 1919))};

  Table_Def s;
  s.Name = "mbus-snmp";
  s.File_Name = "M_Bus.xml";
  s.Root = "M-Bus_Network";
  s.Version = std::string(MBus_File_Version);
  s.Caption = 1900;
  s.Grids = {g};
  // With the variable map the window cannot be opened: nothing to check.
  s.Check_Row = [grid = g, in_use](int, int row, const Table_Row& cells) {
    return in_use ? Check_MBus_SNMP_Row(grid, row, cells) : Table_Check::Pass();
  };
  s.Check_Across = [grid = g, in_use](const Table_Content& data) {
    return in_use ? Check_MBus_SNMP_Descriptions(grid, data.Grids[0]) : Table_Check::Pass();
  };
  // Rows beyond the network's objects, up to the grid's row count, are filled with reset rows;
  // when the network makes more objects than that, nothing is added and nothing is cut.
  s.Load = [grid = g, type](const std::filesystem::path& path) {
    Table_Content t;
    t.Grids.push_back(Populate_SNMP_Table(Load_MBus_Network(path, type)));
    Grid_Content& rows = t.Grids[0];
    const Grid_Content reset = Reset_Grid(grid);
    for (size_t r = rows.Rows.size(); r < reset.Rows.size(); ++r) {
      rows.Rows.push_back(reset.Rows[r]);
      rows.Source_Lines.push_back(0);
    }
    return t;
  };
  s.Save = [type](const Table_Content& data, const std::filesystem::path& path) {
    if (!Table_File_Exists(path))
      return; // no network: every row is stale
    std::vector<TNodo> nodes = Load_MBus_Network(path, type);
    // The grid is copied so that binding its rows does not change the caller's content.
    Grid_Content rows = data.Grids.at(0);
    // This may throw before any value is copied, so a mismatched import leaves M_Bus.xml as it
    // was.
    Bind_Rows_Without_Indices(rows, nodes, path);
    Copy_SNMP_Values(rows, nodes);
    Save_MBus_Network(path, nodes, type);
  };
  return s;
}

} // namespace weldar
