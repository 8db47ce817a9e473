// The composition of the configurator: all windows, created once at start
// in this order (the main window first), and the routines of the tasks.
// Each window applies its catalog texts when it is created.
#include "Window_Set.h"

#include "app/ui/TFNew_Project.h"
#include "app/ui/TFOpenConf.h"
#include "app/ui/TFWeldareFirmWare.h"
#include "compiler/Compile_Banks.h"
#include "descriptions/Description_Tasks.h"
#include "descriptions/ui/TFProfinetFileName.h"
#include "lang/ui/TFAbout.h"
#include "lang/ui/TFSoftOptions.h"
#include "mbus/ui/TFMeter_Bus.h"
#include "mbus/ui/TFNewIDNode.h"
#include "mbus/ui/TFScanDecode.h"
#include "platform/ui/Qt_Http_Client.h"
#include "settings/ui/TFParGen.h"
#include "tables/ui/TFCAN_Rec_Frames.h"
#include "tables/ui/TFCAN_Send_Frame.h"
#include "tables/ui/TFDMXDefVal.h"
#include "tables/ui/TFDNet.h"
#include "tables/ui/TFDefOffset.h"
#include "tables/ui/TFModbus_TCP_Master_Set_Access.h"
#include "tables/ui/TFReceiveJ1939.h"
#include "tables/ui/TFReceiveNMEA.h"
#include "tables/ui/TFNodeGuard.h"
#include "tables/ui/TFReStart_Devices.h"
#include "tables/ui/TFSNMP_Trap_Access.h"
#include "tables/ui/TFSNMP_Trap_Access_MBus.h"
#include "tables/ui/TFSetAccess.h"
#include "tables/ui/TF_Rec_Info.h"
#include "tables/ui/TF_Sen_Info.h"
#include "tables/ui/TFTransmitJ1939.h"
#include "tables/ui/TFTransmitNMEA.h"
#include "tables/ui/TFSet_PDO_Access.h"
#include "tables/ui/TFSet_SDO_Client_Access.h"
#include "tables/ui/TFSet_SDO_Server_Access.h"
#include "update/Update_Check.h"
#include "update/ui/TFAdvanceFunctions.h"
#include "update/ui/TFBootTCP.h"

namespace weldar {

// Each window is given the main window as its parent and registered under its class name, the name
// that main.Window() looks it up by. state and dialogs are captured by reference in the tasks and
// callbacks, so they must outlive the main window.
void Create_Windows(TFWeldareFirmWare& main, App_State& state, Dialogs& dialogs) {
  auto add = [&](const char* name, Weldar_Dialog* w) { main.Register_Window(name, w); };

  add("TFNew_Project", new TFNew_Project(state, dialogs, &main));
  add("TFOpenConf", new TFOpenConf(state, dialogs, &main));
  add("TFAbout", new TFAbout(state, dialogs, &main));
  add("TFParGen", new TFParGen(state, dialogs, &main));
  add("TFBootTCP", new TFBootTCP(state, dialogs, &main));
  add("TF_Rec_Info", new TF_Rec_Info(state, dialogs, &main));
  add("TF_Sen_Info", new TF_Sen_Info(state, dialogs, &main));
  add("TFCAN_Rec_Frames", new TFCAN_Rec_Frames(state, dialogs, &main));
  add("TFCAN_Send_Frame", new TFCAN_Send_Frame(state, dialogs, &main));
  add("TFDefOffset", new TFDefOffset(state, dialogs, &main));
  add("TFDNet", new TFDNet(state, dialogs, &main));
  auto* file_name = new TFProfinetFileName(state, dialogs, &main);
  add("TFProfinetFileName", file_name);
  // The task keeps the pointer to the file-name window, so that window has to stay registered and
  // alive for as long as the task can run.
  main.Register_Task(Task::PROFINET_XML,
                     [&state, &dialogs, file_name] { return PROFINET_XML(state, dialogs, *file_name); });
  main.Register_Task(Task::Write_GSD, [&state, &dialogs] { return Write_GSD(state, dialogs); });
  // A fresh Real_Clock() is handed over on each run.
  main.Register_Task(Task::Build_EDS,
                     [&state, &dialogs] { return Build_EDS_File(state, dialogs, Real_Clock()); });
  main.Register_Task(Task::Write_MIB, [&state, &dialogs] { return Write_MIB(state, dialogs); });
  add("TFSetAccess", new TFSetAccess(state, dialogs, &main));
  add("TFReceiveNMEA", new TFReceiveNMEA(state, dialogs, &main));
  add("TFTransmitNMEA", new TFTransmitNMEA(state, dialogs, &main));
  add("TFReceiveJ1939", new TFReceiveJ1939(state, dialogs, &main));
  add("TFTransmitJ1939", new TFTransmitJ1939(state, dialogs, &main));
  add("TFSet_PDO_Access", new TFSet_PDO_Access(state, dialogs, &main));
  add("TFSet_SDO_Client_Access", new TFSet_SDO_Client_Access(state, dialogs, &main));
  add("TFSet_SDO_Server_Access", new TFSet_SDO_Server_Access(state, dialogs, &main));
  // The editor is created before the dialog it opens for a pasted node, as
  // the program's order has it; it reaches the dialog when it needs it.
  auto* new_id = new TFNewIDNode(state, dialogs, &main);
  // TFNewIDNode is created first but registered after TFMeter_Bus, so its place in the window
  // order comes after the editor.
  add("TFMeter_Bus", new TFMeter_Bus(state, dialogs, *new_id, &main));
  add("TFNewIDNode", new_id);

  auto* options = new TFSoftOptions(state, dialogs, &main);
  add("TFSoftOptions", options);
  options->Change_Language = [&main] { main.Change_Language(); };
  // True only when a version check has been set and it returns true. The check is read at call
  // time, so the one set below is the one used.
  options->Check_Version = [&main] { return main.Check_Version() && main.Check_Version()(); };
  // The update check asks the maker's server (Update_Server.xml of the app
  // folder names it).
  static Qt_Http_Client http;
  main.Set_Version_Check([&state] { return Check_Version(state.Product_Type, state.Folders.App, http); });
  main.Download_Url = [&state] {
    // Update_Server.xml is read again each time the link is asked for.
    return Download_Link(Read_Update_Server(state.Folders.App), state.Product_Type);
  };
  options->Download_Url = main.Download_Url;
  options->Show_Advance_Functions = [&main] {
    // Looked up by name when called, because TFAdvanceFunctions is created further down. If no
    // window is registered under that name, nothing happens.
    if (Weldar_Dialog* w = main.Window("TFAdvanceFunctions"))
      w->Show_Modal();
  };

  // Update Device: compile and write the banks; the update window opens only
  // when they were written.
  main.Register_Task(Task::Update_Device, [&state, &dialogs] {
    // The task returns whatever Run_Update_Device returns.
    return Run_Update_Device(state.Product_Type, state.Files, state.Catalog, dialogs);
  });

  add("TFAdvanceFunctions", new TFAdvanceFunctions(state, dialogs, &main));
  add("TFModbus_TCP_Master_Set_Access", new TFModbus_TCP_Master_Set_Access(state, dialogs, &main));
  add("TFDMXDefVal", new TFDMXDefVal(state, dialogs, &main));
  add("TFSNMP_Trap_Access", new TFSNMP_Trap_Access(state, dialogs, &main));
  auto* scan = new TFScanDecode(state, dialogs, Make_MBus_Udp_Link(), Real_Clock(), &main);
  add("TFScanDecode", scan);
  main.Register_Task(Task::Scan_Decode, [&state, scan] {
    // Before each showing the scan window is reset from the current state: the device code of the
    // product type, the current M-Bus file and form type 0. The task always reports success.
    scan->XML_Code_Dev = Scan_Decode_Device_Code(state.Product_Type);
    scan->FileName_MBus = state.Files.M_Bus;
    scan->Form_Type = 0;
    scan->Show_Modal();
    return true;
  });
  add("TFReStart_Devices", new TFReStart_Devices(state, dialogs, &main));
  add("TFNodeGuard", new TFNodeGuard(state, dialogs, &main));
  auto* mbus_snmp = new TFSNMP_Trap_Access_MBus(state, dialogs, &main);
  add("TFSNMP_Trap_Access_MBus", mbus_snmp);
  // The cast gives access to the editor's own hook. If the window is missing or of another type,
  // the hook is left unset.
  if (auto* editor = dynamic_cast<TFMeter_Bus*>(main.Window("TFMeter_Bus")))
    editor->Open_SNMP_Access = [mbus_snmp](std::vector<TNodo>& nodes) {
      return mbus_snmp->Edit_Network(nodes);
    };
}

} // namespace weldar
