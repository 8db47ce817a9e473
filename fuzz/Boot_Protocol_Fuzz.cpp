// Boot protocol datagrams come from the network, to the simulated boot
// loader (requests) and to the updater (replies): whatever the bytes,
// decoding them must stay inside them, and what decodes must encode back to
// the same bytes, so that nothing is read that the sender did not send.
#include "update/Boot_Protocol.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace weldar::boot;

void Check(bool holds) {
  if (!holds)
    __builtin_trap();
}

// The payload parsers whose layout ends in "the rest" give back every byte;
// the fixed ones give back their own bytes.
void Parse_Payload(std::string_view p) {
  if (auto h = Parse_Hello(p))
    Check(Payload(*h) == p);
  if (auto b = Parse_Begin(p))
    Check(Payload(*b) == p);
  if (auto d = Parse_Data(p))
    Check(Payload(*d) == p && d->Bytes.size() <= Max_Chunk);
  if (auto w = Parse_Write(p))
    Check(Payload(*w) == p);
  if (auto crc = Parse_End(p))
    Check(p.starts_with(Payload_End(*crc)));
  if (auto r = Parse_Read(p))
    Check(p.starts_with(Payload(*r)) && r->Length <= Max_Chunk);
  if (auto cpu = Parse_Run(p))
    Check(p.starts_with(Payload_Run(*cpu)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto request = Decode_Request(bytes)) {
    Check(Encode(*request) == bytes);
    Parse_Payload(request->Payload);
  }
  if (auto reply = Decode_Reply(bytes)) {
    // The status byte is kept only as done (0) or refused (any other).
    const std::string again = Encode(*reply);
    Check(again.size() == bytes.size() && again.substr(0, 5) == bytes.substr(0, 5) &&
          again.substr(6) == bytes.substr(6));
  }
  // The input as a bare payload, as the boot loader parses each command's.
  Parse_Payload(bytes);
  return 0;
}
