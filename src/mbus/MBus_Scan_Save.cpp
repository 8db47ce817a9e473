#include "mbus/MBus_Scan_Save.h"

#include "mbus/MBus_Scan_Texts.h"
#include "mbus/TMBusScanDecode.h"

#include <algorithm>
#include <limits>

namespace weldar {

namespace {

// Type index of a record whose unit is plain text.
constexpr int VIF_Is_ASCII_Type = 21;
constexpr int Variable_Length_Code = 0xD;

// The identification number's eight digits as a number; none when a digit
// is not decimal (an error display or a meter that does not code it in BCD).
std::optional<int32_t> Decimal_Ident(const std::string& digits) {
  if (digits.empty() || digits.size() > 8)
    return std::nullopt;
  int32_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

} // namespace

int Scan_Dimension(int data_field) {
  switch (data_field) {
  case 0x1:
  case 0x9: return 0;
  case 0x2:
  case 0xA: return 1;
  case 0x3:
  case 0xB: return 4;
  case 0x4:
  case 0xC: return 2;
  case 0x5: return 6;
  case 0x6:
  case 0xE: return 5;
  case 0x7: return 3;
  case Variable_Length_Code: return Variable_Length_Dimension;
  default: return -1;
  }
}

int Scan_Function_Field(int record_function) {
  switch (record_function) {
  case 1: return 2;
  case 2: return 1;
  default: return record_function;
  }
}

TVariabile Scan_Variable(const TVariable_MBus& r, int position, bool check_bcd) {
  TVariabile v;
  v.Enable = r.Enable;
  // Positions past the box's range keep the highest the field holds.
  v.Position = static_cast<uint8_t>(std::clamp(position, 1, 255));
  v.Description = r.Desc_Type_Data + Record_Place_Text(r);
  v.Type_Of_Data = r.type_data;
  if (r.type_data == VIF_Is_ASCII_Type)
    v.VIF_ASCII = r.VIF_ASCII;
  v.Function_Field = Scan_Function_Field(r.function_fild);
  const int dim = Scan_Dimension(r.dimension);
  // A code without a dimension keeps the stored value the compiler knows
  // as none (any other index counts 2 bytes in the image).
  v.Dimension = dim < 0 ? 255 : dim;
  v.Length = r.dimension == Variable_Length_Code ? r.nbyte : 0;
  v.Unita = r.device;
  // The storage number of ten DIFEs can pass 32 bits; the file holds 32.
  v.Storage_Number =
      static_cast<uint32_t>(std::min<uint64_t>(r.storage_number, std::numeric_limits<uint32_t>::max()));
  v.Tariff = static_cast<int32_t>(r.tarif);
  v.VIFE = static_cast<uint8_t>(std::clamp(r.Type_Data_Vife, 0, 255));
  v.BCDtoINT = r.Is_BCD && check_bcd;
  v.SWAP = 0;
  return v;
}

TNodo Scan_Node(const TSlave_MBus& s, const Scan_Save_Options& o) {
  TNodo n;
  n.Enable = s.Enable;
  n.Node_ID_Primary = s.Primary_Addresss;
  if (std::optional<int32_t> id = Decimal_Ident(s.Secondary_Addresss)) {
    n.Node_ID_Secondary = *id;
  } else {
    // No secondary address selects this meter: polled by one, the node
    // would read another meter or none, so it is kept but not polled.
    n.Node_ID_Secondary = 1;
    n.Enable = false;
  }
  n.Node_ID_Type = o.Secondary ? 1 : 0;
  n.Description = s.descManufacture;
  n.Send_SNK = o.SND_NKE ? 1 : 0;
  n.Reset_App = o.App_Reset ? 1 : 0;
  // The node stores the index of its "Cut after" entry: frames = index + 1,
  // so the converter reads as many telegrams as the scan did.
  n.Cut_After = static_cast<uint8_t>(std::clamp(o.Cut_After, Min_Cut_After, Max_Cut_After) - 1);
  int position = 0;
  for (const TVariable_MBus& r : s.List_Var)
    n.Var_List.push_back(Scan_Variable(r, ++position, o.Check_BCD));
  return n;
}

int Save_Scan_Configuration(const std::filesystem::path& file, const std::vector<TSlave_MBus>& slaves,
                            const Scan_Save_Options& options, Scan_Save_Mode mode, int product_type) {
  if (slaves.empty())
    return 0;
  // Read in both modes: a file that is not a network is never overwritten.
  std::vector<TNodo> nodes = Load_MBus_Network(file, product_type);
  if (mode == Scan_Save_Mode::Replace)
    nodes.clear();
  for (const TSlave_MBus& s : slaves)
    nodes.push_back(Scan_Node(s, options));
  Save_MBus_Network(file, nodes, product_type);
  return static_cast<int>(slaves.size());
}

} // namespace weldar
