#pragma once
// The frames of the wired M-Bus link layer (EN 13757-2) that a scan sends,
// the check of a meter's data answer, and the text commands of a converter's
// analyzer mode, which relays raw M-Bus frames over UDP port 10000.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

inline constexpr uint16_t Analyzer_Port = 10000;
inline constexpr uint8_t Broadcast_Address = 255; // every meter, none answers
inline constexpr uint8_t Selected_Address = 253;  // the meter selected by its secondary address
inline constexpr uint8_t Single_Ack = 0xE5;

inline constexpr std::string_view Enable_Analyzer_Command = "Norvane_Enable_Analyzer_Mode";
inline constexpr std::string_view Enable_Analyzer_Answer = "\n\rAnalyzer_Mode Enabled!\n\r";
inline constexpr std::string_view Set_Line_Prefix = "Norvane_S_M:";
inline constexpr std::string_view Set_Line_Answer = "\n\rDone!";
inline constexpr std::string_view Disable_Analyzer_Command = "Norvane_Disable_Analyzer_Mode";
inline constexpr std::string_view Disable_Analyzer_Answer = "\n\rAnalyzer_Mode Disabled!\n\r";
// What the analyzer answers when no meter matches a selection.
inline constexpr std::string_view No_Slave_Answer = "NO_SLAVE\n\r";

// "Norvane_S_M:" + baud rate (4 bytes, most significant first) + "," + the
// parity byte of the converter: parity 0 none sends 0, 1 even sends 2, 2 odd sends 1.
std::string Set_Line_Command(uint32_t baud, int parity);

struct Line_Setting {
  uint32_t Baud = 0;
  uint8_t Parity_Byte = 0;
};
// What a set-line command asks for; none when the datagram is not one.
std::optional<Line_Setting> Parse_Set_Line_Command(std::string_view datagram);

// The 8-bit sum of the bytes.
uint8_t Frame_Checksum(std::span<const uint8_t> bytes);

// SND_NKE: 10 40 A CS 16.
std::string Snd_Nke_Frame(uint8_t address);
// REQ_UD2: 10 C A CS 16 (C 0x7B or 0x5B: the frame count bit alternates).
std::string Req_Ud2_Frame(uint8_t c_field, uint8_t address);
// Application reset: 68 03 03 68 C A 50 CS 16.
std::string App_Reset_Frame(uint8_t c_field, uint8_t address);
// Selection by secondary address: 68 0B 0B 68 C FD 52 ID0..ID3 FF FF FF FF CS 16.
// digits[0] is the most significant digit; -1 is a wildcard (nibble F).
// Manufacturer, version and medium are wildcards.
std::string Select_Frame(uint8_t c_field, const std::array<int, 8>& digits);

// Why the bytes are not a valid data answer (a long frame 68 L L 68 ... CS 16
// with a good checksum, longer than 21 bytes); empty when they are.
std::string_view Data_Answer_Problem(std::span<const uint8_t> frame);
inline bool Is_Valid_Data_Answer(std::span<const uint8_t> frame) {
  return Data_Answer_Problem(frame).empty();
}

inline std::span<const uint8_t> As_Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Hexadecimal digits in pairs, whitespace anywhere ignored; empty when the
// text holds anything else or an odd number of digits.
std::optional<std::vector<uint8_t>> Parse_Hex_Bytes(std::string_view text);
// Upper-case hexadecimal, two digits per byte, no separator.
std::string Hex_Text(std::span<const uint8_t> bytes);

// Splits a byte stream into telegrams: a long frame 68 L L 68 takes L + 6
// bytes, a short frame 10 five bytes, E5 one byte; whatever does not fit is
// one last telegram of the rest.
std::vector<std::vector<uint8_t>> Split_Telegrams(std::span<const uint8_t> bytes);

} // namespace weldar
