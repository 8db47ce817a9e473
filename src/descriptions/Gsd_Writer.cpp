/*
 * Produces the PROFIBUS GSD text for the converter types and reads the two lengths it needs from
 * the project's ParGen file. Read_GSD_Lengths and Check_GSD_Lengths both load ParGen through
 * Read_ParGen, which throws when the file is absent. Build_GSD turns the input and output lengths
 * into DI and DO modules of up to 64 bytes with one slot per module, placed among fixed header,
 * parameter and keyword blocks. The SNMP-agent PROFIBUS slave gets the Type_23 texts and every
 * other type the Type_3 texts; Write_GSD_File writes the built lines to the path.
 */
#include "descriptions/Gsd_Writer.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"

#include "app/Maker_Identity.h"
#include "descriptions/Length_Check.h"
#include "descriptions/Text_Format.h"
#include "platform/Ansi_Text.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

namespace weldar {

namespace {

// Every line of the comment box closes with "*" as its 85th character.
constexpr size_t Box_Width = 85;

// Pads to 84 characters and adds "*"; a text of 84 or more characters gets the "*" appended
// untrimmed, so the line ends up longer than 85.
std::string Box_Line(std::string text) {
  if (text.size() < Box_Width - 1)
    text.append(Box_Width - 1 - text.size(), ' ');
  return text + "*";
}

// A module covers at most 64 bytes.
constexpr long long Module_Bytes = 64;

// Rounds up to whole modules: 64 bytes give 1, 65 give 2, 130 give 3; zero or a negative length
// gives none.
long long Module_Count(long long length) { return length > 0 ? (length - 1) / Module_Bytes + 1 : 0; }

// The module number is one byte of the configuration.
constexpr long long Max_Modules = 255;

struct Gsd_Texts {
  const char* Title;
  const char* Function;
  const char* Code;
  const char* Info;
};

// Title and Function are written as given, not through Box_Line, so their width is fixed in the
// text itself.
const Gsd_Texts Type_23{
    ";******************** PROFIBUS Slave / SNMP Agent - Converter ***********************",
    ";* Function:       PROFIBUS Slave / SNMP Agent - Converter                          *",
    "GZ023",
    "PROFIBUS Slave / SNMP Agent - Converter",
};
const Gsd_Texts Type_3{
    ";********************* PROFINET / PROFIBUS Slave - Converter ************************",
    ";* Function:       PROFINET / PROFIBUS Slave - Converter                            *",
    "GZ003",
    "PROFINET / PROFIBUS Slave - Converter",
};

// The PROFIBUS slave with an SNMP agent (23).
bool Is_PROFIBUS_SNMP(int type) {
  return Is_SNMP_Type(type) && Family_Of(type) == Product_Family::Profibus_Slave;
}

void Add_Modules(std::vector<std::string>& lines, const char* kind, const char* first_byte, long long length,
                 long long first_number) {
  long long count = Module_Count(length);
  for (long long k = 0; k < count; ++k) {
    long long m = first_number + k;
    // Every module but the last holds 64 bytes and the last takes the rest: length 130 gives 64,
    // 64 and 2.
    long long bytes = k + 1 < count ? Module_Bytes : length - Module_Bytes * (count - 1);
    // The module line carries the byte count less one and the module number, each as a two-digit
    // hex byte; it is followed by the number alone and EndModule.
    lines.push_back(std::string("Module=\"") + kind + "  (PORT" + std::to_string(m) + ")    \" " +
                    first_byte + "," + Hex_0x(static_cast<unsigned long long>(bytes - 1), 2) + ",0x00," +
                    Hex_0x(static_cast<unsigned long long>(m), 2));
    lines.push_back(std::to_string(m));
    lines.push_back("EndModule");
  }
}

} // namespace

namespace {

// The project's parameters; the GSD needs the file.
ParGen_Values Read_ParGen(int product_type, const std::filesystem::path& pargen) {
  ParGen_Values values(product_type, pargen);
  // ParGen_Values is built even for an absent file; this test turns that into an error naming the
  // path.
  if (!values.File_Exists())
    throw Weldar_Error(pargen, "cannot be read: No such file or directory");
  return values;
}

} // namespace

Gsd_Lengths Read_GSD_Lengths(int product_type, const std::filesystem::path& pargen) {
  const ParGen_Values values = Read_ParGen(product_type, pargen);
  // An absent element reads as 0, which gives no module in that direction.
  long long nb_in = values.Number("PROFIBUS_SLAVE_NB_IN", 0);
  long long nb_out = values.Number("PROFIBUS_SLAVE_NB_OUT", 0);
  // Only the PROFINET / PROFIBUS slave (3) counts from the converter's side.
  if (Find_Family_Row(product_type) && Family_Of(product_type) == Product_Family::Profibus_Slave &&
      !Is_SNMP_Type(product_type))
    return {nb_in, nb_out};
  // For every other type the two values are swapped relative to the branch above.
  return {nb_out, nb_in};
}

Check_Result Check_GSD_Lengths(int product_type, const std::filesystem::path& pargen) {
  const ParGen_Values values = Read_ParGen(product_type, pargen);
  std::vector<Taken_Length> taken;
  // Only elements that give a number are checked; an absent one adds nothing here, while
  // Read_GSD_Lengths counts it as 0.
  for (const char* element : {"PROFIBUS_SLAVE_NB_IN", "PROFIBUS_SLAVE_NB_OUT"})
    if (std::optional<long long> n = ParGen_Number(values, element))
      taken.push_back({element, *n});
  return Check_Taken_Lengths(product_type, taken);
}

std::vector<std::string> Build_GSD(int product_type, long long input_length, long long output_length) {
  const long long ni = Module_Count(input_length), no = Module_Count(output_length);
  long long data_length = 0;
  // Checked before any text: more than 255 modules in all, or an input plus output sum that
  // overflows long long, throws. Example: 8192 input and 8192 output bytes need 128 + 128 = 256
  // modules and are refused. On success data_length holds the sum.
  if (ni + no > Max_Modules || __builtin_add_overflow(input_length, output_length, &data_length))
    throw Weldar_Error("the GSD file holds at most " + std::to_string(Max_Modules) + " modules of " +
                       std::to_string(Module_Bytes) + " bytes; input length " + std::to_string(input_length) +
                       " and output length " + std::to_string(output_length) + " need " +
                       std::to_string(ni + no));
  const Gsd_Texts& t = Is_PROFIBUS_SNMP(product_type) ? Type_23 : Type_3;
  const std::string code = t.Code;
  const std::string maker(Maker().Name);
  const std::string blank_box = Box_Line(";*");
  const std::string rule_box =
      ";* ================================================================================ *";
  const std::string sep86 =
      ";=====================================================================================";
  const std::string sep79 = ";==============================================================================";

  std::vector<std::string> l = {";", t.Title, rule_box, blank_box, Box_Line(";* Vendor:   " + maker)};
  // One boxed line per contact entry of the maker identity, indented under the vendor line.
  for (std::string_view contact : Maker().Gsd_Contact)
    l.push_back(Box_Line(";*           " + std::string(contact)));
  l.insert(l.end(),
           {blank_box, rule_box, blank_box, t.Function, blank_box, blank_box,
            Box_Line(";* Order Number : " + code + "-A1"), blank_box, blank_box,
            ";************************************************************************************"});
  l.insert(l.end(), {"", "", "#Profibus_DP", "", ""});

  l.insert(l.end(),
           {";====================================================================================",
            ";==== Prm-Text-Def-List =============================================================",
            ";====================================================================================", ""});
  l.insert(l.end(), {"PrmText=1", "Text(0)=\"disable\"", "Text(1)=\"enable\"", "EndPrmText", ""});
  l.insert(l.end(),
           {"PrmText  = 2", "Text(0)  = \"clock up\"", "Text(1)  = \"clock down\"", "EndPrmText", ""});
  l.insert(l.end(), {"PrmText  = 3", "Text(1)  = \"10\"", "Text(2)  = \"20\"", "Text(3)  = \"30\"",
                     "Text(4)  = \"40\"", "Text(5)  = \"50\"", "EndPrmText", "", ""});

  l.insert(l.end(),
           {sep86, ";==== Ext-User-Prm-Data-Def-List =====================================================",
            sep86, ""});
  struct Prm {
    const char* Head;
    const char* Type;
    const char* Text_Ref;
  };
  // Each entry is written as its head, its type line, the text reference when Text_Ref is not
  // null, then EndExtUserPrmData and an empty line.
  const Prm prms[] = {
      {"ExtUserPrmData=1 \"[SlotNumber]\"", "Unsigned8 0 0-32", nullptr},
      {"ExtUserPrmData=2 \"Diagnostic Alarm\"", "Bit(0) 0 0-1", "Prm_Text_Ref=1"},
      {"ExtUserPrmData=3 \"Process Alarm\"", "Bit(1) 0 0-1", "Prm_Text_Ref=1"},
      {"ExtUserPrmData=4 \"Counter mode\"", "Unsigned8 0 0-1", "Prm_Text_Ref=2"},
      {"ExtUserPrmData=5 \"Counter timebase (ms)\"", "Unsigned8 1 1-5", "Prm_Text_Ref=3"},
      {"ExtUserPrmData=6 \"Counter high-limit\"", "Unsigned16 65535 0-65535", nullptr},
      {"ExtUserPrmData=7 \"Counter low-limit\"", "Unsigned16 0 0-65535", nullptr},
  };
  for (const Prm& p : prms) {
    l.push_back(p.Head);
    l.push_back(p.Type);
    if (p.Text_Ref)
      l.push_back(p.Text_Ref);
    l.push_back("EndExtUserPrmData");
    l.push_back("");
  }
  l.push_back("");

  l.insert(l.end(),
           {sep86, ";==== General DP Keywords ============================================================",
            sep86, ""});
  // Model_Name uses the device code of the chosen texts; Ident_Number is Profibus_Ident_Number for
  // this type as four hex digits.
  l.insert(l.end(),
           {"GSD_Revision = 5", "Vendor_Name = \"" + maker + "\"", "Model_Name = \"" + code + "\"",
            "Revision = \"1.00\"", "Ident_Number = " + Hex_0x(Profibus_Ident_Number(product_type), 4),
            "Protocol_Ident = 0", "Station_Type = 0", "FMS_supp = 0", "Hardware_Release = \"V1.00\"",
            "Software_Release = \"V1.00\"", "Redundancy = 0", "Repeater_Ctrl_Sig = 2", "24V_Pins = 0", "",
            ""});

  l.insert(l.end(), {sep79, ";==== Supported baudrates =====================================================",
                     sep79, ""});
  l.insert(l.end(), {"9.6_supp = 1", "19.2_supp = 1", "45.45_supp = 1", "93.75_supp = 1", "187.5_supp = 1",
                     "500_supp = 1", "1.5M_supp = 1", "3M_supp = 1", "6M_supp = 1", "12M_supp = 1", ""});
  l.insert(l.end(),
           {"MaxTsdr_9.6=15", "MaxTsdr_19.2=15", "MaxTsdr_45.45=15", "MaxTsdr_93.75=15", "MaxTsdr_187.5=15",
            "MaxTsdr_500=15", "MaxTsdr_1.5M=20", "MaxTsdr_3M=35", "MaxTsdr_6M=50", "MaxTsdr_12M=95", "", ""});

  l.insert(l.end(), {sep79, ";==== Slave specific values ===================================================",
                     sep79, ""});
  l.insert(l.end(), {"OrderNumber=\"" + code + "\"", "Slave_Family = 9@" + maker + "@" + code,
                     "Implementation_Type = \"VPC3+\"", "Info_Text=\"" + maker + ": " + t.Info + "\"",
                     "Bitmap_Device = \"DPV0_1N\"", "Bitmap_SF=\"DPV0_1S\"", ""});
  l.insert(l.end(), {"Freeze_Mode_supp=1", "Sync_Mode_supp=1", "Fail_Safe=1", "Auto_Baud_supp=1",
                     "Set_Slave_Add_supp=0", ""});
  l.insert(l.end(), {"Min_Slave_Intervall=6", ""});
  // Max_Module counts input and output modules together and Max_Data_Len is the sum checked above:
  // input 100 and output 10 give Max_Module=3 and Max_Data_Len=110.
  l.insert(l.end(), {"Modular_Station=1", "Max_Module=" + std::to_string(ni + no), "Modul_Offset=1",
                     "Max_Input_Len=" + std::to_string(input_length),
                     "Max_Output_Len=" + std::to_string(output_length),
                     "Max_Data_Len=" + std::to_string(data_length), "Max_Diag_Data_Len=15", ""});
  l.insert(l.end(), {"WD_Base_1ms_supp = 1", "Publisher_supp = 1", ""});

  l.insert(l.end(), {sep79, ";==== User-Prm-Data ===========================================================",
                     sep79, ""});
  l.insert(l.end(), {"Max_User_Prm_Data_Len = 12", "Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00", ""});

  l.insert(l.end(), {sep79, ";==== Modulstatus =============================================================",
                     sep79, ""});
  for (int slot = 1; slot <= 2; ++slot) {
    std::string s = std::to_string(slot);
    // One diagnosis area per slot: slot 1 covers 24 - 25 and slot 2 covers 26 - 27.
    l.push_back("Unit_Diag_Area = " + std::to_string(22 + 2 * slot) + " - " + std::to_string(23 + 2 * slot));
    l.push_back("Value(1)= \"Slot " + s + ": Module error\"");
    l.push_back("Value(2)= \"Slot " + s + ": Wrong module\"");
    l.push_back("Value(3)= \"Slot " + s + ": No module\"");
    l.push_back("Unit_Diag_Area_End");
  }
  l.insert(l.end(), {"", ""});

  l.insert(l.end(), {sep79, ";==== Module-Definition-List ==================================================",
                     sep79, ""});
  // Input modules are numbered from 1 and output modules continue after them, so with 2 input
  // modules the first DO module is PORT3.
  Add_Modules(l, "DI", "0x42", input_length, 1);
  Add_Modules(l, "DO", "0x82", output_length, ni + 1);

  l.insert(l.end(), {"", "", "", "SlotDefinition"});
  // One slot per module, numbered like the modules; with no input and no output the block holds no
  // slot lines.
  for (long long s = 1; s <= ni + no; ++s) {
    std::string d = std::to_string(s);
    l.push_back("Slot(" + d + ") = \"Slot " + d + "\" " + d + " " + d);
  }
  l.insert(l.end(), {"EndSlotDefinition", "", "", "", ""});
  return l;
}

void Write_GSD_File(int product_type, const std::filesystem::path& path, long long input_length,
                    long long output_length) {
  Write_Text_Lines(path, Build_GSD(product_type, input_length, output_length));
}

} // namespace weldar
