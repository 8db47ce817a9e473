/*
 * Builds the parameter set that the Ethernet updater reads, as Update_Params with a list of
 * operations, from the product family table, the protection code table and the user's choice of
 * firmware and project. It writes that set as an "Ethernet_Update" XML document and reads it back.
 * Build_Update_Params picks one of three builders: one for the M-Bus family, one for types with
 * the new boot loader, and one for the rest; each starts from Root for the common header.
 * Operation_Elements fixes the element names and their order for both writing and reading. For
 * types driven by product-specific updaters, Updater_Arguments and Updater_Command_Line give a
 * command line instead.
 */
#include "update/Update_Params.h"

#include "app/Maker_Identity.h"
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "platform/Xml_Doc.h"
#include "update/Protection_Codes.h"

#include <algorithm>
#include <initializer_list>

namespace weldar {

namespace {

// Parts are appended in order with /=, and the result is rendered in the platform's native path
// form.
std::string Path_Text(const std::filesystem::path& folder, std::initializer_list<const char*> parts) {
  std::filesystem::path p = folder;
  for (const char* part : parts)
    p /= part;
  return p.string();
}

// The project's bank files live in its "bin" subfolder.
std::string Bank(const Update_Folders& f, const char* name) { return Path_Text(f.Project, {"bin", name}); }

// The device code that names a product type's firmware images. The builds
// for other firms send the images of the types they are made from.
std::string Image_Device_Code(int type) {
  const Private_Label* label = Private_Label_Of(type);
  // Private_Label_Of gives null for the maker's own types, which then use their own device code.
  return std::string(Profile_Of(label ? label->Made_From : type).Device_Code);
}

std::string Image(const Update_Folders& f, int type, const std::string& suffix) {
  // Example: a device code "ABC" with suffix "_K64.sim" names MASTER/"SimABC_K64.sim".
  return Path_Text(f.Master, {("Sim" + Image_Device_Code(type) + suffix).c_str()});
}

// Every firmware step writes bank type "1" from 0x8000. GoToApp_After is set only when no project
// is sent, so with both ticked, a bank step ends the sequence.
Update_Operation Firmware_Step(std::string codes, std::string file, const Update_Choice& c) {
  Update_Operation op;
  op.Protection_Enabled = std::move(codes);
  op.File_Name = std::move(file);
  op.Start_Address = "0x8000";
  op.Bank_Type = "1";
  op.Read_Back = c.Read_Firmware;
  op.Write_CSS = true;
  op.Address_CSS = "0x78100";
  op.Command_CSS = "0x0B";
  op.GoToApp_After = !c.Project;
  return op;
}

Update_Operation Bank_Step(std::string codes, std::string file, std::string start, bool go_to_app,
                           const Update_Choice& c) {
  // Write_CSS keeps its default here. Callers decide go_to_app per bank, depending on whether more
  // banks follow.
  Update_Operation op;
  op.Protection_Enabled = std::move(codes);
  op.File_Name = std::move(file);
  op.Start_Address = std::move(start);
  op.Bank_Type = "2";
  op.Read_Back = c.Read_Project;
  op.Address_CSS = "0x50100";
  op.Command_CSS = "0x0B";
  op.GoToApp_After = go_to_app;
  return op;
}

std::string Title_Of(int type) {
  const Private_Label* label = Private_Label_Of(type);
  // Example: the maker's name, " - ", the profile's Sw_Code, then " Ethernet Update".
  const std::string maker(label ? label->Firm : Maker().Name);
  return maker + " - " + std::string(Profile_Of(type).Sw_Code) + " Ethernet Update";
}

// The types with a second firmware image ("_K64") send a bank for it too;
// their file names a second protection address.
Update_Params Root(int type, const std::string& ip) {
  const Product_Family_Row& row = Family_Row(type);
  Update_Params p;
  p.Title = Title_Of(type);
  p.IP_Address_Dev = ip;
  // The application port is "5000" or "10000". The protection address depends on whether the type
  // has the new boot loader.
  p.Application_Port = row.Has(Feature::Application_Port_5000) ? "5000" : "10000";
  p.Address_Protection = row.Has(Feature::New_Boot) ? "0x07800" : "0x78000";
  // Only types with a second image get the optional second protection address, so only their file
  // contains that element.
  if (row.Has(Feature::Second_Image))
    p.Address_Protection_Sec = "0x07800";
  p.Protections = Protection_Codes(type);
  return p;
}

} // namespace

// A number outside the product types, or a type driven by its own updater's arguments, gets no
// parameter file.
bool Uses_Parameter_File(int type) {
  return Is_Product_Type(type) && !Has_Feature(type, Feature::Updater_Arguments);
}

Update_Params Compile_XML_Parameter(int type, const std::string& ip, const Update_Choice& c,
                                    const Update_Folders& f, int map_type_018) {
  const Product_Family_Row& row = Family_Row(type);
  const bool second_image = row.Has(Feature::Second_Image);
  const bool second_side = row.Has(Feature::Second_Side_Bank);
  Update_Params p = Root(type, ip);
  // Every row of the code table has at least one code, so back() has an element. Example: type 0
  // gives code1 "0x3A" and code2 "0x1C4"; type 1 gives code1 "" and code2 "0x51"; type 10 gives
  // its first and third codes.
  const auto codes = Protection_Codes(type);
  // Types with a single code leave the first code's place empty; a type that
  // updates only its second processor gives its only code where the others
  // give their second.
  const std::string code1 = codes.size() >= 2 ? codes[0] : "";
  const std::string code2 = codes.back();
  auto& ops = p.Operations;

  if (c.Firmware) {
    if (!row.Has(Feature::Second_Processor_Only)) {
      // Any map type other than 1, including 0, selects the "_FixMap" image for types with that
      // feature.
      bool fix_map = row.Has(Feature::Fixed_Map_Firmware) && map_type_018 != 1;
      ops.push_back(Firmware_Step(code1, Image(f, type, fix_map ? "_FixMap.sim" : ".sim"), c));
    }
    if (second_image) {
      Update_Operation op = Firmware_Step(code2, Image(f, type, "_K64.sim"), c);
      // The second image's step uses its own CSS address and command instead of the first image's.
      op.Address_CSS = "0x7A00";
      op.Command_CSS = "0x02";
      ops.push_back(op);
    }
  }
  if (c.Project) {
    const std::span<const Bank_File_Entry> banks = row.Bank_Files;
    // A set of three or more banks without a second side ends with the bank
    // of the second processor at 0x80000.
    const bool last_bank = second_image && !second_side && banks.size() >= 3;
    if (!row.Has(Feature::Second_Processor_Only)) {
      // The first bank's file is bank1.bin when a second side follows and bank.bin otherwise. Its
      // start address is 0x62000 or 0x68000, depending on the row's feature.
      ops.push_back(Bank_Step(code1, Bank(f, second_side ? "bank1.bin" : "bank.bin"),
                              row.Has(Feature::First_Bank_At_0x62000) ? "0x62000" : "0x68000", !second_side,
                              c));
    }
    if (second_image) {
      // The second processor's bank: its "_K64" file where the set has one.
      const auto k64 = std::find_if(banks.begin(), banks.end(), [](const Bank_File_Entry& e) {
        return e.Name.find("_K64") != e.Name.npos;
      });
      // Precedence: bank3.bin when there is a second side, otherwise the set's first "_K64" entry,
      // otherwise bank1.bin.
      const std::string file = second_side          ? "bank3.bin"
                               : k64 != banks.end() ? std::string(k64->Name)
                                                    : "bank1.bin";
      // GoToApp_After stays off when a last bank or a second side's bank is still to be sent after
      // this one.
      ops.push_back(Bank_Step(code2, Bank(f, file.c_str()), "0x07000", !last_bank && !second_side, c));
    }
    if (last_bank)
      ops.push_back(Bank_Step(code2, Bank(f, std::string(banks.back().Name).c_str()), "0x80000", true, c));
    if (second_side) {
      // J1939, NMEA 2000 and Modbus TCP master start the second side's bank at 0x58000, CANopen at
      // 0x56000, and every other family keeps 0x50000.
      const char* start = "0x50000";
      switch (row.Family) {
      case Product_Family::J1939:
      case Product_Family::NMEA_2000:
      case Product_Family::Modbus_TCP_Master: start = "0x58000"; break;
      case Product_Family::CANopen: start = "0x56000"; break;
      case Product_Family::CAN:
      case Product_Family::DeviceNet_Master:
      case Product_Family::DeviceNet_Slave:
      case Product_Family::Profibus_Slave:
      case Product_Family::Modbus_Master:
      case Product_Family::Modbus_Slave:
      case Product_Family::Serial:
      case Product_Family::MBus:
      case Product_Family::Modbus_TCP_Slave:
      case Product_Family::EtherNetIP:
      case Product_Family::PROFINET_SNMP:
      case Product_Family::DMX:
      case Product_Family::Ethernet: break;
      }
      // This bank carries the first code only for types with a second image; for the others its
      // protection text is empty.
      ops.push_back(Bank_Step(second_image ? code1 : "", Bank(f, "bank2.bin"), start, true, c));
    }
    // For CANopen this step sends bank4.bin. For the other families it sends bank2.bin again, at
    // 0x80000.
    if (second_image && second_side)
      ops.push_back(Bank_Step(code2,
                              Bank(f, row.Family == Product_Family::CANopen ? "bank4.bin" : "bank2.bin"),
                              "0x80000", true, c));
  }

  if (row.Has(Feature::STM32_Image)) {
    // The STM32 section has its own protection address and gives its steps no protection codes.
    Update_Section stm32{"0x08020000", {}};
    if (c.Firmware) {
      Update_Operation op = Firmware_Step("", Path_Text(f.Master, {"SimGZ012_STM32.sim"}), c);
      op.Start_Address = "0x08040000";
      op.Address_CSS = "0x08020400";
      op.Command_CSS = "0x02";
      // Has_WID false makes Add_Operations leave out the four internal-data elements for this
      // step.
      op.Has_WID = false;
      stm32.Operations.push_back(op);
    }
    if (c.Project) {
      Update_Operation op = Bank_Step("", Bank(f, "bank1.bin"), "0x08020800", true, c);
      op.WID_Address = "0x07810";
      op.WID_Command = "0x02";
      op.WID_Data = "0x00, 0x00, 0x00, 0x01";
      stm32.Operations.push_back(op);
    }
    p.STM32 = stm32;
  }
  return p;
}

Update_Params Compile_XML_Parameter_010(int type, const std::string& ip, const Update_Choice& c,
                                        const Update_Folders& f) {
  Update_Params p = Root(type, ip);
  const auto all = MBus_Step_Codes(type);
  // first(n) joins the first n codes of the M-Bus list. Example: type 21's list "0x15B", "0x2BB",
  // "0x3CB" gives "0x15B, 0x2BB" for n = 2, and n = 1 gives "0x15B".
  auto first = [&](size_t n) {
    return Join_Codes(std::vector<std::string>(all.begin(), all.begin() + std::min(n, all.size())));
  };
  if (c.Firmware) {
    Update_Operation a = Firmware_Step(first(3), Image(f, type, ".sim"), c);
    // Only the first firmware step sets an internal-data address.
    a.WID_Address = "0x78200";
    p.Operations.push_back(a);
    p.Operations.push_back(Firmware_Step(first(2), Image(f, type, "_B244.sim"), c));
  }
  if (c.Project) {
    p.Operations.push_back(Bank_Step(first(3), Bank(f, "bank.bin"), "0x50000", true, c));
    // This bank does not go to the application, because bank2.bin always follows it.
    p.Operations.push_back(Bank_Step(first(2), Bank(f, "bank1.bin"), "0x68000", false, c));
    const bool snmp = Is_SNMP_Type(type); // 21
    // For the SNMP type, bank3.bin still follows, so bank2.bin hands over to it instead of to the
    // application.
    p.Operations.push_back(Bank_Step(first(2), Bank(f, "bank2.bin"), "0x50800", !snmp, c));
    if (snmp)
      p.Operations.push_back(Bank_Step(first(1), Bank(f, "bank3.bin"), "0x80000", true, c));
  }
  return p;
}

Update_Params Compile_XML_Parameter_New_Boot(int type, const std::string& ip, const Update_Choice& c,
                                             const Update_Folders& f) {
  Update_Params p = Root(type, ip);
  // Every new-boot step drops its protection codes and uses the same CSS and internal-data values,
  // whatever builder settings it started with.
  auto new_boot = [](Update_Operation op) {
    op.Protection_Enabled.clear();
    op.Address_CSS = "0x07A00";
    op.Command_CSS = "0x02";
    op.WID_Address = "0x07810";
    op.WID_Command = "0x02";
    op.WID_Data = "0x00, 0x00, 0x00, 0x01";
    return op;
  };
  if (c.Firmware)
    p.Operations.push_back(new_boot(Firmware_Step("", Image(f, type, ".sim"), c)));
  if (c.Project) {
    // Every bank of the set: the first at 0x07000, a second one at 0x68800.
    const std::span<const Bank_File_Entry> banks = Family_Row(type).Bank_Files;
    // At most two banks are sent. A bank gets GoToApp_After only when it is the set's last, so a
    // set of one or two ends in the application.
    for (size_t k = 0; k < banks.size() && k < 2; ++k)
      p.Operations.push_back(new_boot(Bank_Step("", Bank(f, std::string(banks[k].Name).c_str()),
                                                k == 0 ? "0x07000" : "0x68800", k + 1 == banks.size(), c)));
  }
  return p;
}

Update_Params Build_Update_Params(int type, const std::string& ip, const Update_Choice& c,
                                  const Update_Folders& f, int map_type_018) {
  // The M-Bus family is tested first, so an M-Bus type also flagged New_Boot still goes to the
  // M-Bus builder.
  if (Family_Of(type) == Product_Family::MBus)
    return Compile_XML_Parameter_010(type, ip, c, f);
  if (Has_Feature(type, Feature::New_Boot))
    return Compile_XML_Parameter_New_Boot(type, ip, c, f);
  return Compile_XML_Parameter(type, ip, c, f, map_type_018);
}

namespace {

// The elements of an operation, in file order: each a text or a flag; the
// four internal-data elements are absent from some steps.
struct Operation_Element {
  const char* Name;
  // Each row sets exactly one of Text and Flag. The writer and the reader both choose the
  // element's form by whether Text is null.
  std::string Update_Operation::*Text = nullptr;
  bool Update_Operation::*Flag = nullptr;
  bool Internal_Data = false;
};

// This order is the element order in the written file. The reader looks elements up by name, so it
// does not depend on the order.
const Operation_Element Operation_Elements[] = {
    {"Ope_Protection_Enabled", &Update_Operation::Protection_Enabled},
    {"Ope_GoToBoot_Before", &Update_Operation::GoToBoot_Before},
    {"Ope_GoToApp_Before", &Update_Operation::GoToApp_Before},
    {"Ope_IP_Address", &Update_Operation::IP_Address},
    {"Ope_Port", &Update_Operation::Port},
    {"Ope_Port_Sec", &Update_Operation::Port_Sec},
    {"Ope_Erase_Memory", &Update_Operation::Erase_Memory},
    {"Ope_FileName", &Update_Operation::File_Name},
    {"Ope_Start_Address", &Update_Operation::Start_Address},
    {"Ope_Memory_Type", &Update_Operation::Memory_Type},
    {"Ope_Bank_Type", &Update_Operation::Bank_Type},
    {"Ope_Read_Back", nullptr, &Update_Operation::Read_Back},
    {"Ope_Write_CSS", nullptr, &Update_Operation::Write_CSS},
    {"Ope_Address_CSS", &Update_Operation::Address_CSS},
    {"Ope_Command_CSS", &Update_Operation::Command_CSS},
    {"Ope_Write_Internal_Data", &Update_Operation::Write_Internal_Data, nullptr, true},
    {"Ope_WID_Address", &Update_Operation::WID_Address, nullptr, true},
    {"Ope_WID_Command", &Update_Operation::WID_Command, nullptr, true},
    {"Ope_WID_Data", &Update_Operation::WID_Data, nullptr, true},
    {"Ope_GoToApp_After", nullptr, &Update_Operation::GoToApp_After},
};

void Add_Operations(pugi::xml_node parent, const std::vector<Update_Operation>& ops) {
  pugi::xml_node list = parent.append_child("Operations");
  for (const auto& op : ops) {
    pugi::xml_node o = list.append_child("Operation");
    for (const auto& e : Operation_Elements) {
      // Steps without internal data omit all four internal-data elements together.
      if (e.Internal_Data && !op.Has_WID)
        continue;
      if (e.Text)
        Add_Text_Child(o, e.Name, op.*e.Text);
      else
        Add_Flag_Child(o, e.Name, op.*e.Flag);
    }
  }
}

std::vector<Update_Operation> Read_Operations(pugi::xml_node parent) {
  std::vector<Update_Operation> ops;
  for (pugi::xml_node o : parent.child("Operations").children("Operation")) {
    Update_Operation op;
    // Has_WID is recovered from whether Ope_Write_Internal_Data is present, so writing and then
    // reading keeps the flag.
    op.Has_WID = static_cast<bool>(o.child("Ope_Write_Internal_Data"));
    for (const auto& e : Operation_Elements) {
      if (e.Internal_Data && !op.Has_WID)
        continue;
      if (e.Text)
        op.*e.Text = Child_Text(o, e.Name);
      else
        op.*e.Flag = Child_Flag(o, e.Name);
    }
    ops.push_back(op);
  }
  return ops;
}

void Fill_Document(pugi::xml_document& doc, const Update_Params& p) {
  pugi::xml_node root = doc.append_child("Ethernet_Update");
  Add_Text_Child(root, "Version", p.Version);
  Add_Text_Child(root, "Title", p.Title);
  Add_Text_Child(root, "IP_Address_Dev", p.IP_Address_Dev);
  Add_Text_Child(root, "Application_Port", p.Application_Port);
  Add_Text_Child(root, "Boot_Port", p.Boot_Port);
  Add_Text_Child(root, "Boot_Port_Sec", p.Boot_Port_Sec);
  Add_Text_Child(root, "Address_Protection", p.Address_Protection);
  // The element exists only when the optional holds a value; Read_Update_Params tests for the
  // element the same way.
  if (p.Address_Protection_Sec)
    Add_Text_Child(root, "Address_Protection_Sec", *p.Address_Protection_Sec);
  pugi::xml_node protections = root.append_child("Protections");
  for (const auto& code : p.Protections)
    Add_Text_Child(protections, "Protection", code);
  Add_Operations(root, p.Operations);
  if (p.STM32) {
    pugi::xml_node stm32 = root.append_child("STM32");
    Add_Text_Child(stm32, "Address_Protection", p.STM32->Address_Protection);
    Add_Operations(stm32, p.STM32->Operations);
  }
}

} // namespace

// Builds the same document as Write_Update_Params, but returns it as text instead of saving it.
std::string Update_Params_Xml(const Update_Params& params) {
  pugi::xml_document doc;
  Fill_Document(doc, params);
  return Xml_To_String(doc);
}

void Write_Update_Params(const Update_Params& params, const std::filesystem::path& file) {
  pugi::xml_document doc;
  Fill_Document(doc, params);
  Save_Xml_File(doc, file);
}

Update_Params Read_Update_Params(const std::filesystem::path& file) {
  pugi::xml_document doc;
  Load_Xml_File(doc, file);
  pugi::xml_node root = Xml_Root(doc);
  Update_Params p;
  p.Version = Child_Text(root, "Version");
  p.Title = Child_Text(root, "Title");
  p.IP_Address_Dev = Child_Text(root, "IP_Address_Dev");
  p.Application_Port = Child_Text(root, "Application_Port");
  p.Boot_Port = Child_Text(root, "Boot_Port");
  p.Boot_Port_Sec = Child_Text(root, "Boot_Port_Sec");
  p.Address_Protection = Child_Text(root, "Address_Protection");
  // Testing for the element keeps an absent second address apart from an empty one.
  if (root.child("Address_Protection_Sec"))
    p.Address_Protection_Sec = Child_Text(root, "Address_Protection_Sec");
  for (pugi::xml_node c : root.child("Protections").children("Protection"))
    p.Protections.emplace_back(c.text().get());
  p.Operations = Read_Operations(root);
  if (pugi::xml_node stm32 = root.child("STM32"))
    p.STM32 = Update_Section{Child_Text(stm32, "Address_Protection"), Read_Operations(stm32)};
  return p;
}

std::string Updater_Program_Name(int type) {
  // A private label's updater takes precedence over both other names, whatever form of input the
  // type uses.
  if (const Private_Label* label = Private_Label_Of(type))
    return "Ethernet_Update_" + std::string(label->Firm);
  if (Uses_Parameter_File(type))
    return "Ethernet_Update";
  return "TCP_" + std::string(Profile_Of(type).Device_Code) + "_Update";
}

bool Updater_Takes_Bank_Folder(int type) {
  // Only argument-driven types with more than one bank file hand over a folder.
  return Has_Feature(type, Feature::Updater_Arguments) && Family_Row(type).Bank_Files.size() > 1;
}

std::vector<std::string> Updater_Arguments(int type, const std::string& ip, const Update_Choice& c,
                                           const Update_Folders& f) {
  const std::string code(Profile_Of(type).Device_Code);
  // Positions: 0 the address, 1 the port "2007", 2 to 5 the four flags, 6 the image, 7 the bank
  // file or folder. Files_To_Send reads entries 6 and 7. The image here is named with a lowercase
  // "sim", unlike Image.
  return {ip, "2007", c.Firmware ? "FW" : "NO", c.Read_Firmware ? "FR" : "NO", c.Project ? "PW" : "NO",
          c.Read_Project ? "PR" : "NO", Path_Text(f.Master, {("sim" + code + ".sim").c_str()}),
          // A set of several banks is handed over as its folder.
          Updater_Takes_Bank_Folder(type) ? Path_Text(f.Project, {"bin"}) : Bank(f, "bank.bin")};
}

std::string Updater_Command_Line(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    // Only the image and bank paths, from index 6 on, are wrapped in double quotes, so paths with
    // blanks stay single arguments. Example: ip 2007 FW NO NO NO "image" "bank".
    bool quoted = i >= 6;
    line += quoted ? "\"" + args[i] + "\"" : args[i];
    if (i + 1 < args.size())
      line += " ";
  }
  return line;
}

} // namespace weldar
