// Writes the seed corpus of boot_protocol_fuzz: one file per valid request
// and reply of the boot protocol, as the updater and the boot loader send
// them, and their payloads alone.
#include "update/Boot_Protocol.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  using namespace weldar::boot;
  // The only argument is the output folder, which is created if needed. Files with the same names
  // are overwritten.
  if (argc != 2) {
    std::cerr << "usage: boot_protocol_fuzz_seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // Edge values are among them: an empty protection text, a Data chunk of exactly Max_Chunk bytes,
  // and End's payload built from the CRC-32 of "123456789".
  const std::vector<std::pair<Command, std::string>> payloads = {
      {Command::Hello, Payload(Hello{Processor::Main, 0x78100, "GZ001;GZ002"})},
      {Command::Hello, Payload(Hello{Processor::Second, 0x8020000, ""})},
      {Command::Begin, Payload(Begin{Processor::Main, 2, 0, 1, 0x68000, 2048, "bank.bin", "GZ001"})},
      {Command::Begin, Payload(Begin{Processor::Second, 1, 1, 0, 0x8000, 400001, "image.hex", ""})},
      {Command::Data, Payload(Data{0, std::string(16, '\x5A')})},
      {Command::Data, Payload(Data{1024, std::string(Max_Chunk, '\x01')})},
      {Command::End, Payload_End(Crc32("123456789"))},
      {Command::Read, Payload(Read{Processor::Main, 0x68000, 1024})},
      {Command::Write, Payload(Write{Processor::Main, 0x78100, std::string("\x0B", 1)})},
      {Command::Run, Payload_Run(Processor::Second)},
  };
  int n = 0;
  // A running counter prefixes each name, so names stay unique although Hello, Begin and Data
  // appear twice, e.g. "1_request_" then the command's number.
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / (std::to_string(++n) + "_" + name), std::ios::binary) << bytes;
  };
  uint16_t sequence = 1;
  for (const auto& [cmd, payload] : payloads) {
    const std::string c = std::to_string(static_cast<int>(cmd));
    write("request_" + c, Encode(Request{cmd, sequence, payload}));
    // Only Read's accepted reply carries data, eight zero bytes. The others are empty.
    write("reply_" + c, Encode(Reply{cmd, sequence, true, cmd == Command::Read ? std::string(8, '\0') : ""}));
    write("refused_" + c, Encode(Reply{cmd, sequence, false, "protection code GZ9 is not known"}));
    write("payload_" + c, payload);
    // The step spreads the sequence numbers and wraps in uint16_t: 1, 8, 57, 400, 2801, 19608,
    // then 137257 wraps to 6185.
    sequence = static_cast<uint16_t>(sequence * 7 + 1);
  }
  // Four files per payload: 10 payloads give 40 seeds.
  std::cout << n << " seeds in " << folder.string() << "\n";
  return 0;
}
