/*
 * Sends a parameter set's files to the device and turns each step into a report for a view.
 * Transfer_Plan flattens the main processor's operations, then the second processor's, into items.
 * Run_Transfer pairs each item with the Update_Steps entry of the same index and hands both to
 * Send_Operation. Send_Operation reads the file and forwards each step event as a Transfer_Event
 * tagged with that index. Any exception ends the loop, and a Finished report closes both the
 * successful and the failed path. Updater_Texts picks the catalog those result texts come from.
 */
#include "Update_Transfer.h"

#include "app/App_Settings.h"
#include "platform/Atomic_File.h"
#include "platform/Printable_Text.h"
#include "platform/Udp_Socket.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"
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
  std::string bytes;
  try {
    bytes = Read_File(item.File);
  } catch (const Weldar_Error&) {
    // A file that cannot be read becomes a Transfer_Error naming it, which Run_Transfer catches
    // like any other failure.
    throw Transfer_Error(item.File + ": cannot be read");
  }
  // Each step event is copied field by field into a Transfer_Event with the item's index and
  // passed on to report.
  Send_Step_Events(params, step, bytes, [&](const Step_Event& s) {
    Transfer_Event e;
    e.Item = index;
    e.Done = s.Done;
    e.Total = s.Total;
    e.Start = s.Start;
    switch (s.What) {
    case Step_Event::Kind::Started: e.What = Transfer_Event::Kind::File_Started; break;
    case Step_Event::Kind::Written: e.What = Transfer_Event::Kind::Written; break;
    case Step_Event::Kind::Read_Back: e.What = Transfer_Event::Kind::Read_Back; break;
    case Step_Event::Kind::Identical: e.What = Transfer_Event::Kind::Identical; break;
    case Step_Event::Kind::App_Started: e.What = Transfer_Event::Kind::App_Started; break;
    }
    report(e);
  });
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

Transfer_Result Run_Transfer(const Update_Params& params, const Transfer_Callback& report,
                             const Message_Catalog& texts) {
  const std::vector<Transfer_Item> plan = Transfer_Plan(params);
  // steps is indexed by the plan's index, so Update_Steps must yield one step per plan item, in
  // the same order.
  const std::vector<Step> steps = Update_Steps(params);
  Transfer_Result result;
  // i lives outside the try so that, after a failure, it still names the item that failed; after
  // success it equals plan.size().
  size_t i = 0;
  try {
    for (; i < plan.size(); ++i)
      Send_Operation(params, steps[i], plan[i], i, report);
    // The text depends on the number of files: 2133 for none, 2134 for one, and 2135 for more,
    // with the count, for example "6", and the address.
    if (plan.empty())
      result.Text = texts[2133];
    else if (plan.size() == 1)
      result.Text = Fill_Message(texts, 2134, {params.IP_Address_Dev});
    else
      result.Text = Fill_Message(texts, 2135, {std::to_string(plan.size()), params.IP_Address_Dev});
  } catch (const std::exception& e) {
    // Transfer_Error, a socket's Weldar_Error: the transfer stops here.
    result.Exit_Code = Exit_Transfer_Failed;
    result.Reason = e.what();
    result.Text = Fill_Message(texts, 2136, {result.Reason});
  }
  // The Finished report is sent on both paths, after the result text is set.
  Transfer_Event done;
  done.Item = i;
  done.Ok = result.Exit_Code == Exit_Complete;
  done.Text = result.Text;
  report(done);
  return result;
}

Transfer_Result Parameters_Unreadable(const std::string& why, const Message_Catalog& texts) {
  return {Exit_Parameters_Unreadable, Fill_Message(texts, 2137, {why}), why};
}

Message_Catalog Updater_Texts(const std::filesystem::path& app_folder) {
  Message_Catalog texts;
  try {
    // Read only: a settings file the configurator cannot read is its to report.
    pugi::xml_document doc;
    // Without a settings file, the default App_Settings language is used.
    std::string language = Load_Xml_File_If_Exists(doc, app_folder / Settings_File_Name)
                               ? Settings_From_Xml(doc).Language
                               : App_Settings{}.Language;
    Load_Language(texts, App_Folders::Of(app_folder).Language, language);
  } catch (const Weldar_Error&) {
    texts.Build_Default_Messages(); // a file that cannot be read: the built-in texts
  }
  return texts;
}

} // namespace weldar::updater
