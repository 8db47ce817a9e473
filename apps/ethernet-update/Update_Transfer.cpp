#include "Update_Transfer.h"

#include "platform/Atomic_File.h"
#include "platform/Printable_Text.h"
#include "platform/Udp_Socket.h"
#include "platform/Weldar_Error.h"
#include "update/Boot_Client.h"
#include "update/Protection_Codes.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace weldar::updater {

namespace {

using namespace boot;

using Step = Update_Step;

void Send_Operation(const Update_Params& params, const Step& step, const Transfer_Item& item, size_t index,
                    const Transfer_Callback& report) {
  const Update_Operation& op = *step.Op;
  const std::string& file = item.File;
  const Processor cpu = item.Cpu;
  std::string bytes;
  try {
    bytes = Read_File(file);
  } catch (const Weldar_Error&) {
    throw Transfer_Error(file + ": cannot be read");
  }
  if (bytes.size() > Max_File_Size)
    throw Transfer_Error(file + ": too large for the device (" + std::to_string(bytes.size()) + " bytes)");
  const uint32_t start = Number(op.Start_Address, "start address");
  Transfer_Event e;
  e.What = Transfer_Event::Kind::File_Started;
  e.Item = index;
  e.Total = bytes.size();
  e.Start = start;
  report(e);

  Boot_Client client;
  client.Open(
      item.Device, Port(op.Port, "port"), Port(op.Port_Sec, "second port"),
      Hello{cpu, Number(*step.Protection_Address, "protection address"), Join_Codes(params.Protections)});

  Begin begin{cpu,
              static_cast<uint8_t>(Number(op.Bank_Type, "bank type")),
              static_cast<uint8_t>(Number(op.Memory_Type.empty() ? "0" : op.Memory_Type, "memory type")),
              static_cast<uint8_t>(op.Erase_Memory == "1"),
              start,
              static_cast<uint32_t>(bytes.size()),
              std::filesystem::path(file).filename().string(),
              op.Protection_Enabled};
  client.Must(Command::Begin, Payload(begin), file);
  for (size_t at = 0; at < bytes.size(); at += Max_Chunk) {
    client.Must(Command::Data, Payload(Data{static_cast<uint32_t>(at), bytes.substr(at, Max_Chunk)}), file);
    e.What = Transfer_Event::Kind::Written;
    e.Done = at + std::min(Max_Chunk, bytes.size() - at);
    report(e);
  }
  client.Must(Command::End, Payload_End(Crc32(bytes)), file);

  if (op.Read_Back) {
    for (size_t at = 0; at < bytes.size(); at += Max_Chunk) {
      auto length = static_cast<uint16_t>(std::min(Max_Chunk, bytes.size() - at));
      Reply r =
          client.Must(Command::Read, Payload(Read{cpu, start + static_cast<uint32_t>(at), length}), file);
      if (r.Payload != bytes.substr(at, length))
        throw Transfer_Error(file + ": read-back differs at byte " + std::to_string(at));
      e.What = Transfer_Event::Kind::Read_Back;
      e.Done = at + length;
      report(e);
    }
    e.What = Transfer_Event::Kind::Identical;
    report(e);
  }
  auto command = [&](const std::string& addr, const std::string& data, const char* what) {
    auto b = Parse_Byte_List(data);
    if (!b)
      throw Transfer_Error(std::string(what) + " '" + data + "' is not a list of bytes");
    client.Must(Command::Write, Payload(Write{cpu, Number(addr, what), *b}), file);
  };
  if (op.Write_CSS)
    command(op.Address_CSS, op.Command_CSS, "CSS command");
  if (op.Has_WID && op.Write_Internal_Data == "1")
    command(op.WID_Address, op.WID_Command + (op.WID_Data.empty() ? "" : ", " + op.WID_Data),
            "internal data");
  if (op.GoToApp_After) {
    client.Must(Command::Run, Payload_Run(cpu), file);
    e.What = Transfer_Event::Kind::App_Started;
    report(e);
  }
}

} // namespace

std::vector<Transfer_Item> Transfer_Plan(const Update_Params& params) {
  std::vector<Transfer_Item> plan;
  auto add = [&](const Update_Operation& op, Processor cpu) {
    plan.push_back(
        {op.File_Name, op.IP_Address.empty() ? params.IP_Address_Dev : op.IP_Address, cpu, op.Read_Back});
  };
  for (const auto& op : params.Operations)
    add(op, Processor::Main);
  if (params.STM32)
    for (const auto& op : params.STM32->Operations)
      add(op, Processor::Second);
  return plan;
}

Transfer_Result Run_Transfer(const Update_Params& params, const Transfer_Callback& report) {
  const std::vector<Transfer_Item> plan = Transfer_Plan(params);
  const std::vector<Step> steps = Update_Steps(params);
  Transfer_Result result;
  size_t i = 0;
  try {
    for (; i < plan.size(); ++i)
      Send_Operation(params, steps[i], plan[i], i, report);
    if (plan.empty())
      result.Text = "Nothing to transfer";
    else
      result.Text = "Update complete: " + std::to_string(plan.size()) +
                    (plan.size() == 1 ? " file" : " files") + " sent to " + params.IP_Address_Dev;
  } catch (const std::exception& e) {
    // Transfer_Error, a socket's Weldar_Error: the transfer stops here.
    result.Exit_Code = Exit_Transfer_Failed;
    result.Reason = e.what();
    result.Text = "Update failed: " + result.Reason;
  }
  Transfer_Event done;
  done.Item = i;
  done.Ok = result.Exit_Code == Exit_Complete;
  done.Text = result.Text;
  report(done);
  return result;
}

Transfer_Result Parameters_Unreadable(const std::string& why) {
  return {Exit_Parameters_Unreadable, "Update failed: the parameters cannot be read: " + why, why};
}

} // namespace weldar::updater
