#pragma once
// The frames of the wired M-Bus link layer (EN 13757-2) that a scan sends,
// the check of a meter's data answer, and the text commands of a converter's
// analyzer mode, which relays raw M-Bus frames over UDP port 10000.
#include <array>
#include <cstdint>
#include <functional>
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

// Parse_Hex_Bytes for a text that comes piece by piece (a pair of digits may
// be split between two pieces).
class Hex_Text_Reader {
public:
  // Appends the bytes of the piece to `out`; false at the first character
  // that is neither a hexadecimal digit nor whitespace (the bytes before it
  // are appended).
  bool Feed(std::string_view text, std::vector<uint8_t>& out);
  // Whether the text so far holds whole pairs of digits.
  bool Complete() const { return High_Nibble < 0; }

private:
  int High_Nibble = -1;
};

// A rest of the stream that is no frame is kept by this many of its first
// bytes: they are all that tell why it is not a data answer (too short, not
// 68 L L 68, or two different lengths), so Data_Answer_Problem finds the
// same fault in them as in the whole rest.
inline constexpr size_t Unframed_Kept = 22;

// Splits a byte stream into telegrams as the bytes come, holding at most one
// telegram (a long frame has at most 261 bytes), so a stream of any length
// is split in constant memory. A long frame 68 L L 68 takes L + 6 bytes, a
// short frame 10 five bytes, E5 one byte. Whatever does not fit is one last
// telegram of the rest: a frame cut short by the end of the stream whole,
// bytes that start no frame (or a long frame whose header is broken) by
// their first Unframed_Kept bytes.
class Telegram_Splitter {
public:
  using Handler = std::function<void(std::span<const uint8_t> telegram)>;
  explicit Telegram_Splitter(Handler on_telegram) : On_Telegram(std::move(on_telegram)) {}
  void Feed(std::span<const uint8_t> bytes);
  // The end of the stream: hands over the rest, if any.
  void End();

private:
  void Feed_Byte(uint8_t b);
  void Hand_Over();
  Handler On_Telegram;
  std::vector<uint8_t> Pending;
  bool Unframed = false;
};

// All the telegrams of a byte stream, as Telegram_Splitter hands them over.
std::vector<std::vector<uint8_t>> Split_Telegrams(std::span<const uint8_t> bytes);

} // namespace weldar
