#pragma once
// The updater's parameter file "Ethernet_Update.xml": what the update window
// hands to the external updater (the device address, the boot ports, the
// protection codes and one operation per file to send), and the command line
// of the older product-specific updaters. The updater stand-in reads the file
// back through the same model.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace weldar {

constexpr const char* Update_Params_File_Name = "Ethernet_Update.xml";

// The four check boxes of the update window.
struct Update_Choice {
  bool Firmware = true;      // CB_Firmware
  bool Read_Firmware = true; // CB_Read_Firm
  bool Project = true;       // CB_Conf
  bool Read_Project = true;  // CB_Read_Conf
};

// Where the files to send lie: the MASTER folder (firmware images) and the
// active project folder (its "bin" folder holds the banks).
struct Update_Folders {
  std::filesystem::path Master;
  std::filesystem::path Project;
};

// One transfer step. Values whose meaning only the device knows are kept as
// the texts of the file (hexadecimal addresses, "0"/"1").
struct Update_Operation {
  std::string Protection_Enabled; // codes joined by ", "; empty: none
  std::string GoToBoot_Before = "0";
  std::string GoToApp_Before = "0";
  std::string IP_Address; // empty: the file's IP_Address_Dev
  std::string Port = "2008";
  std::string Port_Sec = "2007";
  std::string Erase_Memory = "0";
  std::string File_Name;
  std::string Start_Address;
  std::string Memory_Type = "0";
  std::string Bank_Type; // "1" firmware image, "2" configuration bank
  bool Read_Back = false;
  bool Write_CSS = false;
  std::string Address_CSS;
  std::string Command_CSS;
  bool Has_WID = true; // the Ope_Write_Internal_Data and Ope_WID_ elements are present
  std::string Write_Internal_Data = "0";
  std::string WID_Address = "0x78300";
  std::string WID_Command = "0x0B";
  std::string WID_Data;
  bool GoToApp_After = false;

  bool operator==(const Update_Operation&) const = default;
};

// The second processor's block of product type 12.
struct Update_Section {
  std::string Address_Protection;
  std::vector<Update_Operation> Operations;
  bool operator==(const Update_Section&) const = default;
};

struct Update_Params {
  std::string Version = "1000";
  std::string Title;
  std::string IP_Address_Dev;
  std::string Application_Port;
  std::string Boot_Port = "2008";
  std::string Boot_Port_Sec = "2007";
  std::string Address_Protection;
  std::optional<std::string> Address_Protection_Sec;
  std::vector<std::string> Protections;
  std::vector<Update_Operation> Operations;
  std::optional<Update_Section> STM32;

  bool operator==(const Update_Params&) const = default;
};

// Whether the product type hands its update over through "Ethernet_Update.xml"
// (every type but 1, 2, 3, 5, 7, 14, 22, 23, 24).
bool Uses_Parameter_File(int product_type);

// The parameter file of most product types, of the M-Bus types 10 and 21 and
// of the types with the newer boot loader (29, 31). `map_type_018` is the SNMP
// map type of the project (Get_Map_Type_018); it selects the image of types 16
// to 19.
Update_Params Compile_XML_Parameter(int product_type, const std::string& ip, const Update_Choice& choice,
                                    const Update_Folders& folders, int map_type_018);
Update_Params Compile_XML_Parameter_010(int product_type, const std::string& ip, const Update_Choice& choice,
                                        const Update_Folders& folders);
Update_Params Compile_XML_Parameter_New_Boot(int product_type, const std::string& ip,
                                             const Update_Choice& choice, const Update_Folders& folders);
// The one of the three that serves the product type.
Update_Params Build_Update_Params(int product_type, const std::string& ip, const Update_Choice& choice,
                                  const Update_Folders& folders, int map_type_018);

// The document as it is written (no declaration, no indentation).
std::string Update_Params_Xml(const Update_Params& params);
// Replaces the file atomically; throws Weldar_Error when it cannot be written.
void Write_Update_Params(const Update_Params& params, const std::filesystem::path& file);
// Reads a parameter file; throws Weldar_Error when it cannot be read or is
// not well-formed XML. Missing elements are read as empty texts.
Update_Params Read_Update_Params(const std::filesystem::path& file);

// The updater program of the product type, a file name in the program
// folder: "Ethernet_Update", "Ethernet_Update_Brelmont" (1018),
// "Ethernet_Update_Quintel" (2004) or "TCP_" + device code + "_Update".
std::string Updater_Program_Name(int product_type);

// The arguments of the product-specific updaters: the address, "2007", four
// flags ("FW"/"NO", "FR"/"NO", "PW"/"NO", "PR"/"NO"), the firmware image and
// the bank file (types 1, 2, 3, 5, 22, 23) or the "bin" folder (7, 14, 24).
// Whether the product-specific updater of the type takes its set of banks as
// the project's "bin" folder (several banks) rather than one bank file.
bool Updater_Takes_Bank_Folder(int product_type);
std::vector<std::string> Updater_Arguments(int product_type, const std::string& ip,
                                           const Update_Choice& choice, const Update_Folders& folders);
// The same as one command line text, the two paths in double quotes:
// 192.168.0.5 2007 FW FR PW PR "…/simGZ001.sim" "…/bin/bank.bin"
std::string Updater_Command_Line(const std::vector<std::string>& arguments);

} // namespace weldar
