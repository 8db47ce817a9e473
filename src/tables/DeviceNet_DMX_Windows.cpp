/*
 * Builds the window definitions for the DeviceNet network, the DeviceNet offsets and the DMX
 * defaults, together with two helpers. Shape_First_Safely wraps a table function so that only its
 * first call falls back to a shape function when reading throws Weldar_Error. Slave_Byte_Labels
 * numbers each offsets byte row by its place in its slave's group.
 */
#include "tables/DeviceNet_DMX_Windows.h"

#include "platform/Weldar_Error.h"
#include "tables/DMX_Default_Table.h"
#include "tables/DeviceNet_Tables.h"

#include <memory>

namespace weldar {

Project_Table_Fn Shape_First_Safely(Project_Table_Fn table, Project_Table_Fn shape) {
  // The flag sits in a shared_ptr, so every copy of the returned function shares one first-call
  // state.
  auto first = std::make_shared<bool>(true);
  return [table = std::move(table), shape = std::move(shape), first](int type, const Project_Files& files) {
    if (!*first)
      return table(type, files);
    *first = false;
    try {
      return table(type, files);
    } catch (const Weldar_Error&) {
      // Only Weldar_Error is caught. Other exceptions, and any exception thrown by `shape`,
      // escape.
      return shape(type, files);
    }
  };
}

std::vector<std::string> Slave_Byte_Labels(const Grid_Def& grid, const Grid_Content&) {
  // A negative row count gives no labels.
  std::vector<std::string> labels(static_cast<size_t>(std::max(grid.Rows, 0)));
  for (size_t r = 0; r < labels.size(); ++r)
    labels[r] = std::to_string(grid.Group_Rows.empty() ? static_cast<int>(r)
                                                       : Group_Place_Of(grid, static_cast<int>(r)).Index);
  return labels;
}

Table_Window_Def DNet_Window() {
  Table_Window_Def w;
  w.Name = "TFDNet";
  w.Caption = 546;
  w.Description = 547;
  w.Buttons = {548, 549, 550, 551, -1, -1, false, {-1, -1, -1, -1, -1, -1}};
  w.Table = [](int type, const Project_Files& files) {
    return Project_Table{DeviceNet_Network_Table(type), files.DNETM_Net};
  };
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{720, 460}; };
  return w;
}

Table_Window_Def Def_Offset_Window() {
  Table_Window_Def w;
  w.Name = "TFDefOffset";
  w.Caption = 562;
  w.Description = 563;
  w.Buttons = {564, 565, -1, -1, -1, -1, false, {-1, -1, -1, -1, -1, -1}};
  w.Table = Shape_First_Safely(
      [](int type, const Project_Files& files) {
        return Project_Table{DeviceNet_Offsets_Table(Read_DeviceNet_Offsets_Context(type, files)),
                             files.DNETM_DefOff};
      },
      [](int type, const Project_Files& files) {
        // The fallback context carries only the product type: no slaves, so both byte grids have
        // no rows.
        DeviceNet_Offsets_Context none;
        none.Product_Type = type;
        return Project_Table{DeviceNet_Offsets_Table(none), files.DNETM_DefOff};
      });
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{640, 640}; };
  w.Row_Labels = Slave_Byte_Labels;
  return w;
}

Table_Window_Def DMX_Def_Val_Window() {
  Table_Window_Def w;
  w.Name = "TFDMXDefVal";
  w.Caption = 941;
  w.Description = 942;
  w.Buttons = {943, 944, -1, -1, -1, -1, false, {-1, -1, -1, -1, -1, -1}};
  w.Table = Shape_First_Safely(
      [](int type, const Project_Files& files) {
        return Project_Table{DMX_Default_Table(type, DMX_Channel_Count(files)), files.DMX_Default_Values};
      },
      [](int type, const Project_Files& files) {
        // The fallback skips "ParGen.xml" and uses a full universe of 512 channels.
        return Project_Table{DMX_Default_Table(type, DMX_Universe_Channels), files.DMX_Default_Values};
      });
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{520, 560}; };
  return w;
}

} // namespace weldar
