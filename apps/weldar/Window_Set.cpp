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
#include "tables/ui/TFModbus_TCP_Master_Set_Access.h"
#include "tables/ui/TFNodeGuard.h"
#include "tables/ui/TFReStart_Devices.h"
#include "tables/ui/TFSNMP_Trap_Access.h"
#include "tables/ui/TFSetAccess.h"
#include "tables/ui/TFSet_PDO_Access.h"
#include "tables/ui/TFSet_SDO_Client_Access.h"
#include "tables/ui/TFSet_SDO_Server_Access.h"
#include "update/Update_Check.h"
#include "update/ui/TFAdvanceFunctions.h"
#include "update/ui/TFBootTCP.h"

namespace weldar {

void Create_Windows(TFWeldareFirmWare& main, App_State& state, Dialogs& dialogs) {
  auto add = [&](const char* name, Weldar_Dialog* w) { main.Register_Window(name, w); };

  add("TFNew_Project", new TFNew_Project(state, dialogs, &main));
  add("TFOpenConf", new TFOpenConf(state, dialogs, &main));
  add("TFAbout", new TFAbout(state, dialogs, &main));
  add("TFParGen", new TFParGen(state, dialogs, &main));
  add("TFBootTCP", new TFBootTCP(state, dialogs, &main));
  // TF_Rec_Info, TF_Sen_Info, TFCAN_Rec_Frames, TFCAN_Send_Frame, TFDefOffset, TFDNet
  auto* file_name = new TFProfinetFileName(state, dialogs, &main);
  add("TFProfinetFileName", file_name);
  main.Register_Task(Task::PROFINET_XML,
                     [&state, &dialogs, file_name] { return PROFINET_XML(state, dialogs, *file_name); });
  main.Register_Task(Task::Write_GSD, [&state, &dialogs] { return Write_GSD(state, dialogs); });
  main.Register_Task(Task::Build_EDS,
                     [&state, &dialogs] { return Build_EDS_File(state, dialogs, Real_Clock()); });
  main.Register_Task(Task::Write_MIB, [&state, &dialogs] { return Write_MIB(state, dialogs); });
  add("TFSetAccess", new TFSetAccess(state, dialogs, &main));
  // TFReceiveNMEA, TFTransmitNMEA, TFReceiveJ1939, TFTransmitJ1939,
  add("TFSet_PDO_Access", new TFSet_PDO_Access(state, dialogs, &main));
  add("TFSet_SDO_Client_Access", new TFSet_SDO_Client_Access(state, dialogs, &main));
  add("TFSet_SDO_Server_Access", new TFSet_SDO_Server_Access(state, dialogs, &main));
  // The editor is created before the dialog it opens for a pasted node, as
  // the program's order has it; it reaches the dialog when it needs it.
  auto* new_id = new TFNewIDNode(state, dialogs, &main);
  add("TFMeter_Bus", new TFMeter_Bus(state, dialogs, *new_id, &main));
  add("TFNewIDNode", new_id);

  auto* options = new TFSoftOptions(state, dialogs, &main);
  add("TFSoftOptions", options);
  options->Change_Language = [&main] { main.Change_Language(); };
  options->Check_Version = [&main] { return main.Check_Version() && main.Check_Version()(); };
  // The update check asks the maker's server (Update_Server.xml of the app
  // folder names it).
  static Qt_Http_Client http;
  main.Set_Version_Check([&state] { return Check_Version(state.Product_Type, state.Folders.App, http); });
  main.Download_Url = [&state] {
    return Download_Link(Read_Update_Server(state.Folders.App), state.Product_Type);
  };
  options->Download_Url = main.Download_Url;
  options->Show_Advance_Functions = [&main] {
    if (Weldar_Dialog* w = main.Window("TFAdvanceFunctions"))
      w->Show_Modal();
  };

  // Update Device: compile and write the banks; the update window opens only
  // when they were written.
  main.Register_Task(Task::Update_Device, [&state, &dialogs] {
    return Run_Update_Device(state.Product_Type, state.Files, state.Catalog, dialogs);
  });

  add("TFModbus_TCP_Master_Set_Access", new TFModbus_TCP_Master_Set_Access(state, dialogs, &main));
  add("TFAdvanceFunctions", new TFAdvanceFunctions(state, dialogs, &main));
  // TFDMXDefVal
  add("TFSNMP_Trap_Access", new TFSNMP_Trap_Access(state, dialogs, &main));
  auto* scan = new TFScanDecode(state, dialogs, Make_MBus_Udp_Link(), Real_Clock(), &main);
  add("TFScanDecode", scan);
  main.Register_Task(Task::Scan_Decode, [&state, scan] {
    scan->XML_Code_Dev = Scan_Decode_Device_Code(state.Product_Type);
    scan->FileName_MBus = state.Files.M_Bus;
    scan->Form_Type = 0;
    scan->Show_Modal();
    return true;
  });
  add("TFReStart_Devices", new TFReStart_Devices(state, dialogs, &main));
  add("TFNodeGuard", new TFNodeGuard(state, dialogs, &main));
  // TFSNMP_Trap_Access_MBus
}

} // namespace weldar
