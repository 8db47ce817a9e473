/*
 * Turns the worker's progress reports and the decoded meters into display text. Scan_Progress_Line
 * maps a report kind and found code to a line tagged with one of the marks. Is_Error_Line later
 * finds those marks again to colour the line. The tree texts share Record_Place_Text as their
 * subunit, storage and tariff suffix.
 */
#include "mbus/MBus_Scan_Texts.h"

#include "platform/Hex_Text.h"

namespace weldar {

std::optional<std::string> Scan_Progress_Line(int kind, uint32_t value, int found, int scan_kind,
                                              const Message_Catalog& catalog) {
  // Kinds 1 and 3 give catalog messages only in a secondary scan; a primary start or end shows
  // nothing.
  const bool secondary = scan_kind == 2;
  if (kind == 1 && secondary)
    return catalog[1227];
  if (kind == 3 && secondary)
    return catalog[1228];
  if (kind != 2 && kind != 4)
    return std::nullopt;
  // Secondary values are selection digits, shown as eight uppercase hex digits so a wildcard shows
  // as F; primary addresses are decimal.
  const std::string id = "ID = " + (secondary ? Hex_Upper(value, 8) : std::to_string(value));
  if (kind == 4)
    return id + "\tread cut after " + std::to_string(found) + " telegram" + (found == 1 ? "" : "s") +
           "; the meter has more records";
  // Found codes 2 and 3 take precedence over the scan kind; any other nonzero code counts as a
  // meter read.
  if (found == 2)
    return id + "\t" + std::string(Garbled_Mark);
  if (found == 3)
    return id + "\t" + std::string(Bad_Telegram_Mark);
  if (secondary)
    return found ? id : id + "\t" + std::string(Not_Found_Mark);
  // A primary line keeps its tab even when the meter was read.
  return id + "\t" + (found ? "" : std::string(Not_Found_Mark));
}

bool Is_Error_Line(std::string_view line) {
  for (std::string_view mark : {Not_Found_Mark, Garbled_Mark, Bad_Telegram_Mark})
    if (line.find(mark) != std::string_view::npos)
      return true;
  return false;
}

std::string Slave_Tree_Text(const TSlave_MBus& s) {
  return "Primary Address = " + std::to_string(s.Primary_Addresss) +
         " - Secondary Address = " + s.Secondary_Addresss + " - Manufacturer = " + s.descManufacture + "(" +
         std::to_string(s.Manufacture) + ") - Version = " + std::to_string(s.Version) +
         " - Type = " + std::to_string(s.Medium);
}

std::string Record_Place_Text(const TVariable_MBus& r) {
  return " (U" + std::to_string(r.device) + "S" + std::to_string(r.storage_number) + "T" +
         std::to_string(r.tarif) + ")";
}

std::string Record_Tree_Text(const TVariable_MBus& r) {
  return "Value = " + r.ValueStr + " - Type = " + r.Desc_Type_Data + Record_Place_Text(r);
}

std::vector<std::string> Record_Detail_Lines(const TVariable_MBus& r) {
  return {"Storage Number = " + std::to_string(r.storage_number),
          "Tariff = " + std::to_string(r.tarif),
          "Unit = " + std::to_string(r.device),
          "Data Field = " + r.DataFieldStr,
          "Function Field = " + std::string(r.FunctionFieldStr),
          "Type = " + r.Desc_Type_Data,
          "Value = " + r.ValueStr,
          "DIF = " + r.DIF,
          "VIF = $" + Hex_Upper(r.VIF, 2),
          "DIFE = " + r.DIFE,
          "VIFE = " + r.VIFE,
          "DATA = $" + r.totdati};
}

} // namespace weldar
