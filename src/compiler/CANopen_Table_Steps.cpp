// The CANopen tables of a compile: the SDO server, SDO client and PDO tables
// into the six tables of object records, and on the types that guard nodes
// the node guarding records and the restart bit map. The files are read
// through their table descriptions; a number that does not convert refuses
// the compile with the file, line, row and attribute, before any bank is
// written.
#include "app/Common_Routines.h"
#include "compiler/CANopen_Records.h"
#include "compiler/Device_Records.h"
#include "compiler/Encoder_Row.h"
#include "compiler/Table_Steps.h"
#include "platform/Byte_Cursor.h"
#include "platform/Weldar_Error.h"
#include "tables/CANopen_Node_Tables.h"
#include "tables/CANopen_Tables.h"

#include <initializer_list>
#include <vector>

namespace weldar {

static_assert(CANopen_Tables_Image_Size == size_t{CANopen_Object::Records} * CANopen_Object::Size);
static_assert(Node_Guard_Image_Size == size_t{Node_Guard_Record::Records} * Node_Guard_Record::Size);

namespace {

constexpr const Field* Counts_H[] = {&H::SDO_Server_Read_Count, &H::SDO_Server_Write_Count,
                                     &H::SDO_Client_Read_Count, &H::SDO_Client_Write_Count,
                                     &H::Receive_PDO_Count,     &H::Transmit_PDO_Count};
constexpr const Field* Counts_P[] = {&P::SDO_Server_Read_Count, &P::SDO_Server_Write_Count,
                                     &P::SDO_Client_Read_Count, &P::SDO_Client_Write_Count,
                                     &P::Receive_PDO_Count,     &P::Transmit_PDO_Count};
static_assert(std::size(Counts_H) == std::size(CANopen_Object::Tables));

// The columns of the attributes the encoder reads, found once per grid;
// -1 for an attribute the grid does not have.
struct Columns {
  explicit Columns(const Grid_Def& grid) {
    auto at = [&](const char* attribute) {
      const Field_Def* f = grid.Field(attribute);
      return f ? f->Column : -1;
    };
    Index = at("Index"), Sub_Index = at("SubIndex"), NByte = at("NByte"), Device_ID = at("Device_ID");
    Poll_Time = at("Poll_Time"), COB_ID = at("COB-ID"), Dimension = at("Dimension"), Time_Out = at("TimeOut");
    Send_Time = at("Send_Time"), Num_Sync = at("NumSync");
    for (int k = 0; k < Max_PDO_Dimension; ++k)
      Address[k] = at(("Address_B" + std::to_string(k + 1)).c_str());
    Node_ID = at("NodeID"), Guard_Time = at("GuardTime"), Life_Time_Factor = at("LifeTimeFactor");
  }
  int Index, Sub_Index, NByte, Device_ID, Poll_Time, COB_ID, Dimension, Time_Out, Send_Time, Num_Sync;
  int Address[Max_PDO_Dimension];
  int Node_ID, Guard_Time, Life_Time_Factor;
};

// The records of table `t` of the image, from its first.
std::span<uint8_t> Record(Compile_Job& job, size_t t, uint32_t k) {
  const CANopen_Object::Table_Span& span = CANopen_Object::Tables[t];
  return std::span(job.Tables.CANopen)
      .subspan((size_t{span.First} + k) * CANopen_Object::Size, CANopen_Object::Size);
}

// Each row of a file's grids into the next record of its table, as the file
// is read: grid g into table tables[g]. `counts` gets the records of each table.
template <class Encode>
void Encode_File(Compile_Job& job, const Table_Def& def, const std::filesystem::path& file,
                 std::initializer_list<size_t> tables, uint32_t* counts, Encode encode) {
  std::vector<Columns> columns;
  for (size_t g = 0; g < tables.size(); ++g)
    columns.emplace_back(def.Grids[g]);
  Visit_Table_File(def, file, [&](int g, int r, Row_View cells, int line) {
    if (g >= static_cast<int>(tables.size()))
      return;
    const size_t t = tables.begin()[g];
    uint32_t& count = counts[t];
    if (count >= CANopen_Object::Tables[t].Records)
      return;
    const Grid_Def& grid = def.Grids[g];
    const Encoder_Row row(def, g, cells, line, r, file, Number_Form::Decimal_Or_Hex);
    encode(g, Record(job, t, count), row, grid, columns[g]);
    ++count;
  });
}

// An SDO row: index, sub-index, size, and the addresses its size uses.
void Put_SDO(std::span<uint8_t> rec, const Encoder_Row& row, const Columns& c) {
  namespace S = CANopen_Object::SDO;
  const uint64_t nbyte = row.Number(c.NByte);
  Put_Field(rec, 0, S::Index, row.Number(c.Index));
  Put_Field(rec, 0, S::Sub_Index, row.Number(c.Sub_Index));
  Put_Field(rec, 0, S::NByte, nbyte);
  const int used = nbyte >= 4 ? 4 : nbyte >= 2 ? 2 : 1;
  for (int k = 0; k < used; ++k)
    Put_Field(rec, 0, *S::Addresses[k], row.Number(c.Address[k]));
}

// A PDO row: COB-ID, size, and the addresses of the data bytes it has.
void Put_PDO(std::span<uint8_t> rec, const Encoder_Row& row, const Columns& c) {
  namespace D = CANopen_Object::PDO;
  const uint64_t dimension = row.Number(c.Dimension);
  Put_Field(rec, 0, D::COB_ID, row.Number(c.COB_ID));
  Put_Field(rec, 0, D::Dimension, dimension);
  Put_Field(rec, 0, D::Address_B1, row.Number(c.Address[0]));
  for (uint64_t k = 2; k <= Max_PDO_Dimension && k <= dimension; ++k)
    Put_Field(rec, 0, *D::Addresses[k - 1], row.Number(c.Address[k - 1]));
}

} // namespace

void Reset_CANopen(Compile_Job& job) {
  for (size_t i = 0; i < std::size(Counts_H); ++i) {
    job.H.Set(*Counts_H[i], 0);
    job.P.Set(*Counts_P[i], 0);
  }
  job.Tables.CANopen.assign(CANopen_Tables_Image_Size, 0);
  job.Tables.Node_Guard.assign(Node_Guard_Image_Size, 0);
  if (job.Row.Has(Feature::Node_Guard_Tables)) {
    job.H.Set(H::Node_Guard_Count, 0);
    job.P.Set(P::Node_Guard_Count, 0);
  }
}

void Encode_CANopen_Tables(Compile_Job& job) {
  namespace S = CANopen_Object::SDO;
  namespace D = CANopen_Object::PDO;
  const int type = job.Type;
  const Table_Context context{type};
  job.Tables.CANopen.resize(CANopen_Tables_Image_Size, 0);
  uint32_t counts[std::size(Counts_H)] = {};

  // Each file's rows are encoded as they are read; a malformed file or a
  // number that does not convert throws, and the job is dropped unwritten.
  const Table_Def server = SDO_Server_Table(context);
  const Table_Def client = SDO_Client_Table(context);
  const Table_Def pdo = PDO_Table(context);
  const bool node_tables = job.Row.Has(Feature::Node_Guard_Tables);

  Encode_File(job, server, job.Files.SDO_Server_CANopen, {0, 1}, counts,
              [](int g, std::span<uint8_t> rec, const Encoder_Row& row, const Grid_Def&, const Columns& c) {
                Put_SDO(rec, row, c);
                Put_Field(rec, 0, S::Mode, g == 0 ? 0 : CANopen_Mode::Write);
              });
  Encode_File(
      job, client, job.Files.SDO_Client_CANopen, {2, 3}, counts,
      [](int g, std::span<uint8_t> rec, const Encoder_Row& row, const Grid_Def& grid, const Columns& c) {
        Put_SDO(rec, row, c);
        Put_Field(rec, 0, S::Device_ID, row.Number(c.Device_ID));
        Put_Field(rec, 0, S::Poll_Time, row.Number(c.Poll_Time));
        Put_Field(rec, 0, S::Mode, g == 0 ? 0 : SDO_Client_Write_Mode(row.All(), grid));
      });
  Encode_File(
      job, pdo, job.Files.PDO_CANopen, {4, 5}, counts,
      [](int g, std::span<uint8_t> rec, const Encoder_Row& row, const Grid_Def& grid, const Columns& c) {
        Put_PDO(rec, row, c);
        if (g == 0) {
          Put_Field(rec, 0, D::Time, row.Number(c.Time_Out));
          Put_Field(rec, 0, D::Mode, Receive_PDO_Mode(row.All(), grid));
          return;
        }
        // In sync mode the device sends after NumSync SYNC messages.
        const bool sync = Transmit_PDO_Sync(row.All(), grid);
        Put_Field(rec, 0, D::Time, sync ? row.Number_Or(c.Num_Sync, 0) : row.Number(c.Send_Time));
        Put_Field(rec, 0, D::Mode, Transmit_PDO_Mode(row.All(), grid));
      });
  for (size_t i = 0; i < std::size(Counts_H); ++i) {
    job.H.Set(*Counts_H[i], counts[i]);
    job.P.Set(*Counts_P[i], counts[i]);
  }

  if (!node_tables)
    return;

  job.Tables.Node_Guard.resize(Node_Guard_Image_Size, 0);
  const Table_Def guard = Node_Guard_Table(context);
  const Columns c(guard.Grids[0]);
  uint32_t used = 0;
  Visit_Table_File(guard, job.Files.NodeGuard, [&](int g, int r, Row_View cells, int line) {
    if (g != 0 || used >= Node_Guard_Record::Records)
      return;
    const Encoder_Row row(guard, 0, cells, line, r, job.Files.NodeGuard, Number_Form::Decimal_Or_Hex);
    const std::span<uint8_t> rec =
        std::span(job.Tables.Node_Guard).subspan(used * Node_Guard_Record::Size, Node_Guard_Record::Size);
    Put_Field(rec, 0, Node_Guard_Record::Node_ID, row.Decimal_Or(c.Node_ID, 0));
    Put_Field(rec, 0, Node_Guard_Record::Guard_Time, row.Decimal_Or(c.Guard_Time, 0));
    Put_Field(rec, 0, Node_Guard_Record::Life_Time_Factor, row.Decimal_Or(c.Life_Time_Factor, 0));
    ++used;
  });
  job.H.Set(H::Node_Guard_Count, used);
  job.P.Set(P::Node_Guard_Count, used);

  const Table_Def restart = Restart_Table(context);
  const Table_Content restart_rows = Load_Table_File(restart, job.Files.ReStart_CANopen);
  // A missing file is the reset table: no node is restarted.
  const std::array<uint8_t, Restart_Map_Size> map = Restart_Map(restart.Grids[0], restart_rows.Grids[0]);
  job.H.Set_Bytes(H::Restart_Map, map);
  job.P.Set_Bytes(P::Restart_Map, map);
}

std::span<const uint8_t> CANopen_Tables_Image(const Compile_Job& job) { return job.Tables.CANopen; }
std::span<const uint8_t> Node_Guard_Image(const Compile_Job& job) { return job.Tables.Node_Guard; }

} // namespace weldar
