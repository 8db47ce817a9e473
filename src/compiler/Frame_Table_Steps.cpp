// The J1939 / NMEA 2000 frame tables and the CAN frame table with its byte
// maps, encoded from their project files into the frame records.
#include "app/Common_Routines.h"
#include "compiler/Device_Records.h"
#include "compiler/Encoder_Row.h"
#include "compiler/Frame_Records.h"
#include "compiler/Table_Steps.h"
#include "platform/Weldar_Error.h"
#include "tables/CAN_Frame_Tables.h"
#include "tables/Frame_Tables.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace weldar {

namespace {

// The columns of the attributes an encoder reads, found once per grid
// rather than for every cell. The attributes are named by literals, so a
// lookup compares pointers before it compares texts.
class Column_Set {
public:
  Column_Set(const Grid_Def& grid, std::initializer_list<const char*> attributes) : Grid(grid) {
    for (const char* a : attributes) {
      const Field_Def* f = grid.Field(a);
      Known.push_back({a, f ? f->Column : -1});
    }
  }
  // The column of an attribute; throws std::out_of_range when the grid has none.
  int operator()(const char* attribute) const {
    for (const auto& [name, column] : Known)
      if (name == attribute && column >= 0)
        return column;
    return Grid.Column_Of(attribute);
  }

private:
  const Grid_Def& Grid;
  std::vector<std::pair<const char*, int>> Known;
};

// One used row of a frame file as the encoder reads it, its cells named by
// attribute. Numbers are read as the windows read them (decimal, or
// hexadecimal after "$" or "0x").
class Frame_Row {
public:
  Frame_Row(const Table_Def& def, const Column_Set& columns, Row_View cells, int line, int row,
            const std::filesystem::path& file)
      : Row(def, 0, cells, line, row, file, Number_Form::Decimal_Or_Hex), Columns(columns) {}

  std::string_view Text(const char* attribute) const { return Row.Text(Columns(attribute)); }
  bool Blank(const char* attribute) const { return Row.Blank(Columns(attribute)); }
  // A number that must convert.
  uint64_t Number(const char* attribute) const { return Row.Number(Columns(attribute)); }
  // `fallback` for an empty cell (a missing attribute), else a number that must convert.
  uint64_t Number_Or_Blank(const char* attribute, uint64_t fallback) const {
    return Row.Number_Or(Columns(attribute), fallback);
  }
  // `fallback` for any text that is not a number: cells the window saves unchecked.
  uint64_t Lenient(const char* attribute, uint64_t fallback) const {
    return Row.Lenient(Columns(attribute), fallback);
  }
  [[noreturn]] void Refuse(const char* attribute) const { Row.Refuse(Columns(attribute)); }

private:
  Encoder_Row Row;
  const Column_Set& Columns;
};

uint32_t Key(uint64_t priority, uint64_t data_page, uint64_t pgn, uint64_t source) {
  return static_cast<uint32_t>((priority << 26) + (data_page << 24) + (pgn << 8) + source);
}

} // namespace

// J1939 and NMEA 2000 frames -----------------------------------------------

void Reset_Frame_Tables(Compile_Job& job) {
  std::vector<uint8_t>& t = job.Tables.Frames;
  static constexpr auto Receive = Frame_Record::Reset_Record(false),
                        Transmit = Frame_Record::Reset_Record(true);
  t.resize(Frame_Tables_Image_Size);
  for (uint32_t r = 0; r < 2 * Frame_Record::Records; ++r) {
    const auto& reset = r < Frame_Record::Records ? Receive : Transmit;
    std::copy(reset.begin(), reset.end(), t.begin() + static_cast<std::ptrdiff_t>(r * Frame_Record::Size));
  }
}

void Encode_Frame_Tables(Compile_Job& job) {
  namespace R = Frame_Record;
  const bool j1939 = job.Row.Family == Product_Family::J1939;
  // A data area holds at least one byte, except on the SNMP agent (32).
  const bool snmp = job.Row.SNMP_Agent();
  auto total = [&](uint32_t position) { return position == 0 && !snmp ? 1u : position; };
  std::vector<uint8_t>& t = job.Tables.Frames;
  if (t.size() < Frame_Tables_Image_Size)
    Reset_Frame_Tables(job);
  // Peer to peer: a received group is taken from any source.
  const bool peer = (job.H.Get(H::Frame_Options) & 0x1) != 0;

  // Receive: each row's data bytes follow those of the row before it in
  // the input area.
  const Frame_Table_Kind r_kind = j1939 ? Frame_Table_Kind::J1939_Receive : Frame_Table_Kind::NMEA_Receive;
  const Table_Def rd = Frame_Table(r_kind, job.Type);
  const std::filesystem::path& rp = j1939 ? job.Files.J1939_Rec_Frames : job.Files.NMEA_Rec_Frames;
  const Column_Set r_columns(rd.Grids[0], {"DP", "PGN", "SA", "Delete", "TP", "FP", "TP_Start", "TP_NByte",
                                           "OnRequest", "OnReq_Time"});
  uint32_t receive_count = 0;
  uint32_t position = 0;
  // The file's rows are the used rows, each encoded as it is read.
  Visit_Table_File(rd, rp, [&](int, int k, Row_View cells, int line) {
    if (receive_count >= R::Records)
      return;
    const uint32_t r = receive_count++;
    const Frame_Row row(rd, r_columns, cells, line, k, rp);
    const size_t at = size_t{r} * R::Size;
    const uint64_t data_page = j1939 ? row.Number_Or_Blank("DP", 0) : 0;
    Put_Field(t, at, R::Key,
              Key(0, data_page, row.Number_Or_Blank("PGN", 0), peer ? 0 : row.Number_Or_Blank("SA", 0)));
    Put_Field(t, at, R::Send_Period, 0);
    Put_Field(t, at, R::Data_Timeout, row.Text("Delete") == "Y" ? job.Frame_Timeout : 0);
    uint8_t flags = 0;
    const bool tp = row.Text("TP") == "Y";
    const bool fp = !j1939 && row.Text("FP") == "Y";
    // The row's data bytes as the GSDML module's lengths count them too.
    const std::optional<long long> count =
        Frame_Row_Bytes(r_kind, {row.Text("TP"), j1939 ? std::string_view() : row.Text("FP"),
                                 row.Text("TP_Start"), row.Text("TP_NByte")});
    if (!count)
      row.Refuse("TP_NByte");
    uint64_t first = 0;
    if (tp || fp) {
      if (!j1939)
        flags |= (tp ? R::Receive_Transport : 0) | (fp ? R::Receive_Fast_Packet : 0);
      first = row.Number_Or_Blank("TP_Start", 0);
    } else {
      // A single frame takes all eight bytes, unless both start and count are numbers.
      const auto start = Frame_Number(row.Text("TP_Start"));
      if (start && Frame_Number(row.Text("TP_NByte")))
        first = static_cast<uint64_t>(*start);
    }
    Put_Field(t, at, R::Multi_Frame, tp || fp ? 1 : 0);
    Put_Field(t, at, R::Data_Position, position);
    Put_Field(t, at, R::First_Byte, first);
    Put_Field(t, at, R::Byte_Count, static_cast<uint64_t>(*count));
    position += static_cast<uint32_t>(*count);
    if (j1939) {
      if (Cell_Is(row.Text("OnRequest"), "Y"))
        flags |= R::Receive_On_Request;
      Put_Field(t, at, R::Request_Period, row.Lenient("OnReq_Time", 0));
    }
    Put_Field(t, at, R::Flags, flags);
  });
  job.H.Set(H::Input_Bytes, total(position));
  job.H.Set(H::Frame_Receive_Count, receive_count);

  // Transmit: the same in the output area.
  const Frame_Table_Kind t_kind = j1939 ? Frame_Table_Kind::J1939_Transmit : Frame_Table_Kind::NMEA_Transmit;
  const Table_Def td = Frame_Table(t_kind, job.Type);
  const std::filesystem::path& tp_path = j1939 ? job.Files.J1939_Send_Frames : job.Files.NMEA_Send_Frames;
  const Column_Set t_columns(td.Grids[0], {"Priority", "DP", "PGN", "SA", "On_Request", "On_Data_Change",
                                           "On_Timer", "SendTimer", "TP_NByte", "FP"});
  uint32_t transmit_count = 0;
  position = 0;
  Visit_Table_File(td, tp_path, [&](int, int k, Row_View cells, int line) {
    if (transmit_count >= R::Records)
      return;
    const uint32_t r = transmit_count++;
    const Frame_Row row(td, t_columns, cells, line, k, tp_path);
    const size_t at = (size_t{R::Records} + r) * R::Size;
    Put_Field(t, at, R::Key,
              Key(row.Number("Priority"), j1939 ? row.Number("DP") : 0, row.Number("PGN"), row.Number("SA")));
    uint64_t period = 0;
    uint8_t flags = R::Transmit;
    // Older J1939 rows with T_Type were turned into the check boxes when read.
    if (Cell_Is(row.Text("On_Request"), "Y"))
      flags |= R::On_Request;
    if (Cell_Is(row.Text("On_Data_Change"), "Y"))
      flags |= R::On_Data_Change;
    if (Cell_Is(row.Text("On_Timer"), "Y")) {
      flags |= R::On_Timer;
      period = row.Number("SendTimer");
    }
    Put_Field(t, at, R::Send_Period, period);
    const std::optional<long long> bytes = Frame_Row_Bytes(t_kind, {{}, {}, {}, row.Text("TP_NByte")});
    if (!bytes)
      row.Refuse("TP_NByte");
    const auto n = static_cast<uint64_t>(*bytes);
    bool multi = n > 8;
    if (!j1939 && row.Text("FP") == "Y") {
      flags |= R::Transmit_Fast_Packet;
      multi = true;
      if (n > 233) // more than a fast packet carries: transport protocol
        flags |= R::Transmit_Transport;
    } else if (!j1939 && multi) {
      flags |= R::Transmit_Transport;
    }
    Put_Field(t, at, R::Multi_Frame, multi ? 1 : 0);
    Put_Field(t, at, R::Data_Position, position);
    Put_Field(t, at, R::First_Byte, 0);
    Put_Field(t, at, R::Byte_Count, n);
    Put_Field(t, at, R::Flags, flags);
    position += static_cast<uint32_t>(n);
  });
  job.H.Set(H::Output_Bytes, total(position));
  job.H.Set(H::Frame_Transmit_Count, transmit_count);

  if (j1939) {
    job.P.Set(P::Input_Bytes, job.H.Get(H::Input_Bytes));
    job.P.Set(P::Output_Bytes, job.H.Get(H::Output_Bytes));
    job.P.Set(P::Frame_Receive_Count, job.H.Get(H::Frame_Receive_Count));
    job.P.Set(P::Frame_Transmit_Count, job.H.Get(H::Frame_Transmit_Count));
  }
}

std::span<const uint8_t> Frame_Tables_Image(const Compile_Job& job) { return job.Tables.Frames; }

// CAN frames ---------------------------------------------------------------

void Reset_CAN_Frames(Compile_Job& job) {
  namespace R = CAN_Frame_Record;
  std::vector<uint8_t>& t = job.Tables.CAN_Frames;
  // Every record as one: no position used.
  std::vector<uint8_t> unused(R::Size, 0);
  for (const Table_Field& f : R::Position)
    Put_Field(unused, 0, f, R::Unused_Position);
  t.resize(size_t{R::Records} * R::Size);
  for (uint32_t r = 0; r < R::Records; ++r)
    std::copy(unused.begin(), unused.end(), t.begin() + static_cast<std::ptrdiff_t>(size_t{r} * R::Size));
  job.Tables.CAN_Frame_Count = 0;
}

void Encode_CAN_Frames(Compile_Job& job) {
  namespace R = CAN_Frame_Record;
  std::vector<uint8_t>& t = job.Tables.CAN_Frames;
  if (t.size() < size_t{R::Records} * R::Size)
    Reset_CAN_Frames(job);
  uint32_t n = 0;
  for (const bool receive : {true, false}) {
    const Table_Def def = CAN_Frame_Table(receive, job.Type);
    const std::filesystem::path& path = receive ? job.Files.CAN_Rec_Frames : job.Files.CAN_Send_Frames;
    const uint32_t first = n;
    std::vector<uint64_t> dims;
    const Column_Set columns(def.Grids[0],
                             {"Cob_Id", "Type", "Dimension", "TimeOut", "Timer_Send", "Send_Type", "RTR"});
    // The file's rows are the used rows, each encoded as it is read.
    Visit_Table_File(def, path, [&](int, int r, Row_View cells, int line) {
      if (n >= R::Records)
        return;
      const Frame_Row row(def, columns, cells, line, r, path);
      const size_t at = size_t{n++} * R::Size;
      uint64_t id = row.Number("Cob_Id");
      if (Cell_Is(row.Text("Type"), CAN_Type_29_Bits))
        id |= R::Extended_Id;
      Put_Field(t, at, R::Identifier, id);
      const uint64_t dim = row.Number("Dimension");
      dims.push_back(dim);
      Put_Field(t, at, R::Dimension, dim);
      if (receive) {
        Put_Field(t, at, R::Receive_Timeout, row.Number("TimeOut"));
        return;
      }
      const uint64_t period = row.Number("Timer_Send");
      Put_Field(t, at, R::Send_Period, Cell_Is(row.Text("Send_Type"), "ON DATA CHANGE") ? 0 : period);
      Put_Field(t, at, R::Flags, R::Send_Frame | (Cell_Is(row.Text("RTR"), "Y") ? R::Remote_Frame : 0));
    });

    // The byte map rows, matched to the frames by order.
    Byte_Map_Context context;
    context.Product_Type = job.Type;
    context.Receive = receive;
    const Table_Def map_def = CAN_Byte_Map_Table(context);
    const std::filesystem::path& map_path = receive ? job.Files.CAN_Rec_Info : job.Files.CAN_Send_Info;
    static constexpr const char* Byte_Attributes[] = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"};
    const Column_Set map_columns(
        map_def.Grids[0], {Byte_Attributes[0], Byte_Attributes[1], Byte_Attributes[2], Byte_Attributes[3],
                           Byte_Attributes[4], Byte_Attributes[5], Byte_Attributes[6], Byte_Attributes[7]});
    Visit_Table_File(map_def, map_path, [&](int, int k, Row_View cells, int line) {
      if (static_cast<size_t>(k) >= dims.size())
        return;
      const Frame_Row row(map_def, map_columns, cells, line, k, map_path);
      for (uint32_t b = 1; b <= 8; ++b) {
        const uint64_t pos = dims[k] >= b ? row.Number(Byte_Attributes[b - 1]) & 0xFFFF : R::Unused_Position;
        Put_Field(t, (size_t{first} + k) * R::Size, R::Position[b - 1], pos);
      }
    });
  }
  job.Tables.CAN_Frame_Count = n;
  job.H.Set(H::CAN_Frame_Count, n);
  job.P.Set(P::CAN_Frame_Count, n);
}

std::span<const uint8_t> CAN_Frame_Image(const Compile_Job& job) {
  return std::span(job.Tables.CAN_Frames).first(size_t{job.Tables.CAN_Frame_Count} * CAN_Frame_Record::Size);
}

} // namespace weldar
