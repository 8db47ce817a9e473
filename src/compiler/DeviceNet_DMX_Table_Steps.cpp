// The DeviceNet master's slave table and byte maps, and the DMX channel
// defaults: the table steps of those product types (declared in
// Table_Steps.h).
#include "app/Common_Routines.h"
#include "compiler/DeviceNet_DMX_Records.h"
#include "compiler/Device_Records.h"
#include "compiler/Table_Steps.h"
#include "platform/Weldar_Error.h"
#include "tables/DMX_Default_Table.h"
#include "tables/DeviceNet_Tables.h"

#include <algorithm>

namespace weldar {

namespace {

// Where a row of a table file lies, for a refusal: its line and its row.
std::string Row_Place(int line, const std::string& where) {
  return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + where;
}
std::string Row_Place(const Grid_Content& data, int row, const std::string& where) {
  return Row_Place(row < static_cast<int>(data.Source_Lines.size()) ? data.Source_Lines[row] : 0, where);
}

// A cell that must hold a decimal number from `min` to `max`; anything else
// stops the compile with the file, the row (`where()`, built only then) and
// the attribute.
template <class Where>
uint32_t Number_In(const std::filesystem::path& file, int line, const Where& where, const char* attribute,
                   std::string_view text, long long min, long long max) {
  const auto v = Cell_Number(text);
  if (v && *v >= min && *v <= max)
    return static_cast<uint32_t>(*v);
  const std::string place = Row_Place(line, where()) + ": the attribute " + attribute + " holds ";
  if (!v)
    throw Weldar_Error(file, place + "\"" + std::string(text) + "\", which is not a number");
  throw Weldar_Error(file, place + std::string(text) + ", which is not from " + std::to_string(min) + " to " +
                               std::to_string(max));
}

} // namespace

// DeviceNet ----------------------------------------------------------------

void Reset_DeviceNet(Compile_Job& job) {
  std::vector<uint8_t>& t = job.Tables.DeviceNet;
  t.assign(DeviceNet_Image_Size, 0);
  std::fill(t.begin() + DeviceNet_Layout::Input_Map_At, t.end(), 0xFF); // unused entries 0xFFFF 0xFFFF
  job.H.Set(H::DeviceNet_Slave_Count, 0);
  job.H.Set(H::DeviceNet_Input_Map_Count, 0);
  job.H.Set(H::DeviceNet_Output_Map_Count, 0);
}

void Encode_DeviceNet(Compile_Job& job) {
  namespace S = DeviceNet_Slave_Record;
  namespace M = DeviceNet_Map_Entry;
  std::vector<uint8_t>& image = job.Tables.DeviceNet;
  image.resize(std::max<size_t>(image.size(), DeviceNet_Image_Size), 0);

  // The slaves. The window keeps every number in its range; a file edited
  // by hand that leaves one stops the compile rather than wrapping it.
  const Table_Def network = DeviceNet_Network_Table(job.Type);
  const Table_Content net = Load_Table_File(network, job.Files.DNETM_Net);
  const Grid_Def& slaves_grid = network.Grids[0];
  const Grid_Content& net_rows = net.Grids[0];
  const int slaves = Used_Rows(slaves_grid, net_rows);
  std::vector<uint32_t> ids;
  uint32_t input_start = 0, output_start = 0;
  const int id_column = slaves_grid.Column_Of("ID"), nb_in_column = slaves_grid.Column_Of("NB_IN"),
            nb_out_column = slaves_grid.Column_Of("NB_OUT"),
            reset_devicenet_column = slaves_grid.Column_Of("Reset_DeviceNet"),
            reset_profinet_column = slaves_grid.Column_Of("Reset_PROFINET");
  for (int r = 0; r < slaves; ++r) {
    const Table_Row& cells = net_rows.Rows[r];
    auto where = [r] { return "row " + std::to_string(r + 1); };
    auto number = [&](const char* attribute, int column, long long max) {
      return Number_In(job.Files.DNETM_Net, net_rows.Source_Lines[r], where, attribute, cells[column], 0,
                       max);
    };
    const uint32_t id = number("ID", id_column, 63), nb_in = number("NB_IN", nb_in_column, 65535),
                   nb_out = number("NB_OUT", nb_out_column, 65535);
    // The start of a slave's bytes is a 16-bit field.
    if (input_start > 0xFFFF || output_start > 0xFFFF)
      throw Weldar_Error(job.Files.DNETM_Net,
                         Row_Place(net_rows, r, where()) + ": the slaves before it have " +
                             std::to_string(input_start) + " input and " + std::to_string(output_start) +
                             " output bytes; the device counts at most 65535 in each direction");
    const size_t at = DeviceNet_Layout::Slaves_At + size_t(r) * S::Size;
    Put_Field(image, at, S::ID, id);
    Put_Field(image, at, S::NB_IN, nb_in);
    Put_Field(image, at, S::NB_OUT, nb_out);
    uint16_t flags = 0;
    if (Cell_Is(cells[reset_devicenet_column], "Y"))
      flags |= S::Reset_On_DeviceNet;
    if (Cell_Is(cells[reset_profinet_column], "Y"))
      flags |= S::Reset_On_PROFINET;
    Put_Field(image, at, S::Flags, flags);
    Put_Field(image, at, S::Input_Start, input_start);
    Put_Field(image, at, S::Output_Start, output_start);
    input_start += nb_in;
    output_start += nb_out;
    ids.push_back(id);
  }

  // The byte maps: the k-th group of the offsets file belongs to slave k;
  // bytes without a place ("None") take no entry.
  DeviceNet_Offsets_Context context;
  context.Product_Type = job.Type;
  context.Area_In = context.Area_Out = 0; // the Offset lists are the windows' business
  context.Slaves = DeviceNet_Slaves(network, net);
  const Table_Def offsets = DeviceNet_Offsets_Table(context);
  const int columns[2] = {offsets.Grids[0].Column_Of("Offset"), offsets.Grids[1].Column_Of("Offset")};
  uint32_t counts[2] = {0, 0};
  // The file's rows as they are read: a byte of a slave's group after the
  // bytes before it, input and output counted apart. Rows the file leaves
  // out hold no place and take no entry.
  std::vector<Group_Cursor> groups;
  for (const Grid_Def& grid : offsets.Grids)
    groups.emplace_back(grid);
  Visit_Table_File(offsets, job.Files.DNETM_DefOff, [&](int g, int row, Row_View cells, int line) {
    const Grid_Def& grid = offsets.Grids[g];
    const Group_Place place = groups[static_cast<size_t>(g)](row);
    const int k = place.Group, i = place.Index;
    if (k < 0 || k >= slaves)
      return;
    const std::string_view text = cells[columns[g]];
    auto where = [&] {
      return "byte " + std::to_string(i) + " of " + grid.Section + " of " + offsets.Group_Element + " " +
             std::to_string(k + 1);
    };
    uint32_t offset;
    if (const auto v = Cell_Number(text); v && *v >= 0 && *v <= 0xFFFF)
      offset = static_cast<uint32_t>(*v);
    else if (Cell_Is(text, DeviceNet_No_Offset) || Trim_Blanks(text).empty())
      return;
    else
      offset = Number_In(job.Files.DNETM_DefOff, line, where, "Offset", text, 0, 0xFFFF);
    uint32_t& n = counts[g];
    if (n >= M::Records)
      throw Weldar_Error(job.Files.DNETM_DefOff,
                         Row_Place(line, where()) + ": more than " + std::to_string(M::Records) + " " +
                             (g == 0 ? "input" : "output") + " bytes are placed; the device maps at most " +
                             std::to_string(M::Records));
    const size_t map_at = g == 0 ? DeviceNet_Layout::Input_Map_At : DeviceNet_Layout::Output_Map_At;
    const size_t at = map_at + size_t(n) * M::Size;
    Put_Field(image, at, M::Slave_Byte, ids[k] * DeviceNet_Slave_Byte_Limit + uint32_t(i));
    Put_Field(image, at, M::Offset, offset);
    ++n;
  });

  job.H.Set(H::DeviceNet_Slave_Count, static_cast<uint32_t>(slaves));
  job.H.Set(H::DeviceNet_Input_Map_Count, counts[0]);
  job.H.Set(H::DeviceNet_Output_Map_Count, counts[1]);
}

std::span<const uint8_t> DeviceNet_Image(const Compile_Job& job) { return job.Tables.DeviceNet; }

// DMX ----------------------------------------------------------------------

void Reset_DMX(Compile_Job& job) { job.Tables.DMX.assign(DMX_Image_Size, 0); }

void Encode_DMX_Defaults(Compile_Job& job) {
  // The first 512 rows of the file, whatever the window's channel count:
  // the image holds one universe.
  const Table_Def def = DMX_Default_Table(job.Type, static_cast<int>(DMX_Image_Size));
  const int column = def.Grids[0].Column_Of("Default_Value");
  std::vector<uint8_t>& image = job.Tables.DMX;
  image.assign(DMX_Image_Size, 0); // a channel the file leaves out: 0
  Visit_Table_File(def, job.Files.DMX_Default_Values, [&](int, int k, Row_View cells, int line) {
    if (k >= static_cast<int>(DMX_Image_Size))
      return;
    image[k * DMX_Channel::Size + DMX_Channel::Default_Value.Offset] = static_cast<uint8_t>(Number_In(
        job.Files.DMX_Default_Values, line, [k] { return "row " + std::to_string(k + 1); }, "Default_Value",
        cells[column], 0, 255));
  });
}

std::span<const uint8_t> DMX_Image(const Compile_Job& job) { return job.Tables.DMX; }

} // namespace weldar
