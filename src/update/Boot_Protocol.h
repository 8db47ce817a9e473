#pragma once
// The transfer protocol between the updater and a converter's boot loader on
// UDP ports 2008 (first) and 2007 (second boot port, for boot loaders that do
// not answer on the first). Our own small protocol, spoken by the updater
// stand-in (apps/ethernet-update) and the converter simulator (weldar-sim).
//
// Every request is one datagram, every reply one datagram to the sender:
//
//   request  "WB" | command u8        | sequence u16 | payload
//   reply    "WB" | command u8 | 0x80 | sequence u16 | status u8 | payload
//
// Integers are little-endian. Status 0 means done; any other status means
// refused, and the payload is the reason as text. The updater sends one
// request at a time and repeats it, with the same sequence number, when no
// reply comes; the boot loader answers a repeated request again without
// doing it twice.
//
//   0x01 Hello  processor u8 | protection address u32 | codes (text)
//               Opens a session: the codes of the parameter file's
//               `Protections` must be the boot loader's own, the address
//               its protection address. Reply payload: the device code.
//   0x02 Begin  processor u8 | bank type u8 | memory type u8 | erase u8 |
//               start u32 | size u32 | name length u8 | name | codes (text)
//               Starts a file at a memory address; the step's codes
//               (`Ope_Protection_Enabled`, may be empty) must all be known
//               to the boot loader.
//   0x03 Data   offset u32 | at most 1024 bytes; offsets in order.
//   0x04 End    CRC-32 (IEEE 802.3) u32 of the whole file. The boot loader
//               checks it and, for a configuration bank that is one 2,048-byte
//               block image, the block checksum; then it keeps the file.
//   0x05 Read   processor u8 | address u32 | length u16 (at most 1024)
//               Reply payload: the bytes kept there (read-back), fewer
//               where the file kept there ends; refused where no file is
//               kept, and before a hello for that processor.
//   0x06 Write  processor u8 | address u32 | bytes: a command word to the
//               boot loader (the CSS command, internal data).
//   0x07 Run    processor u8: leave the boot loader, start the application.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace weldar::boot {

constexpr uint16_t Boot_Port = 2008;
constexpr uint16_t Boot_Port_Sec = 2007;
constexpr size_t Max_Chunk = 1024;
// The largest file a boot loader takes (the largest bank is 400,001 bytes).
constexpr uint32_t Max_File_Size = 4 * 1024 * 1024;

enum class Command : uint8_t { Hello = 1, Begin = 2, Data = 3, End = 4, Read = 5, Write = 6, Run = 7 };
// The main processor and the second one (product type 12's STM32 block).
enum class Processor : uint8_t { Main = 0, Second = 1 };

struct Request {
  Command Cmd{};
  uint16_t Sequence = 0;
  std::string Payload;
};

struct Reply {
  Command Cmd{};
  uint16_t Sequence = 0;
  bool Done = true;
  std::string Payload; // the reason when refused
};

std::string Encode(const Request& r);
std::string Encode(const Reply& r);
std::optional<Request> Decode_Request(std::string_view datagram);
std::optional<Reply> Decode_Reply(std::string_view datagram);

struct Hello {
  Processor Cpu = Processor::Main;
  uint32_t Protection_Address = 0;
  std::string Codes;
};
struct Begin {
  Processor Cpu = Processor::Main;
  uint8_t Bank_Type = 0, Memory_Type = 0, Erase = 0;
  uint32_t Start = 0, Size = 0;
  std::string Name;
  std::string Codes;
};
struct Data {
  uint32_t Offset = 0;
  std::string Bytes;
};
struct Read {
  Processor Cpu = Processor::Main;
  uint32_t Address = 0;
  uint16_t Length = 0;
};
struct Write {
  Processor Cpu = Processor::Main;
  uint32_t Address = 0;
  std::string Bytes;
};

std::string Payload(const Hello& h);
std::string Payload(const Begin& b);
std::string Payload(const Data& d);
std::string Payload_End(uint32_t crc);
std::string Payload(const Read& r);
std::string Payload(const Write& w);
std::string Payload_Run(Processor cpu);

std::optional<Hello> Parse_Hello(std::string_view payload);
std::optional<Begin> Parse_Begin(std::string_view payload);
std::optional<Data> Parse_Data(std::string_view payload);
std::optional<uint32_t> Parse_End(std::string_view payload);
std::optional<Read> Parse_Read(std::string_view payload);
std::optional<Write> Parse_Write(std::string_view payload);
std::optional<Processor> Parse_Run(std::string_view payload);

uint32_t Crc32(std::string_view bytes);

// "0x78100" (hexadecimal) or "5000" (decimal) as a 32-bit number.
std::optional<uint32_t> Parse_Number(std::string_view text);
// "0x00, 0x00, 0x00, 0x01" as bytes; empty text, no bytes.
std::optional<std::string> Parse_Byte_List(std::string_view text);

} // namespace weldar::boot
