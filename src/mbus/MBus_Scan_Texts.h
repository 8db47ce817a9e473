#pragma once
// What the scan window shows of a scan: the progress lines and the texts of
// the tree of found meters. weldar-cli mbus-scan prints the same.
#include "lang/Message_Catalog.h"
#include "mbus/MBus_Decode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace weldar {

// The progress line of a report of the worker, or none: "ID = 3\t",
// "ID = 4\t[NOT FOUND]", "ID = 12345678", "ID = 1FFFFFFF\t[NOT FOUND]" and
// "ID = 1FFFFFFF\t[COLLISION]" for the selections of a secondary scan,
// "ID = 6\t[BAD TELEGRAM]", "ID = 3\tread cut after 3 telegrams; the meter has more records", messages
// 1227 and 1228 at the start and end of a secondary scan.
std::optional<std::string> Scan_Progress_Line(int kind, uint32_t value, int found, int scan_kind,
                                              const Message_Catalog& catalog);
// Lines that contain this are drawn in red.
inline constexpr std::string_view Not_Found_Mark = "[NOT FOUND]";
// A selection answered by several meters at once, or by noise.
inline constexpr std::string_view Garbled_Mark = "[COLLISION]";
// A telegram with a bad checksum, a broken frame or a record cut short.
inline constexpr std::string_view Bad_Telegram_Mark = "[BAD TELEGRAM]";
// Lines drawn in red: an address without a meter, a collision, a bad
// telegram. The others (meters read) are blue.
bool Is_Error_Line(std::string_view line);

// "Primary Address = 3 - Secondary Address = 12345678 - Manufacturer = ABC(1091) - Version = 1 - Type = 7"
std::string Slave_Tree_Text(const TSlave_MBus& slave);
// "Value = 10 - Type = Volume m3 (U0S0T0)"
std::string Record_Tree_Text(const TVariable_MBus& record);
// The twelve detail lines under a record.
std::vector<std::string> Record_Detail_Lines(const TVariable_MBus& record);
// " (U" + subunit + "S" + storage number + "T" + tariff + ")"
std::string Record_Place_Text(const TVariable_MBus& record);

} // namespace weldar
