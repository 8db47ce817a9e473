#pragma once
// The SNMP object table ("SNMP_Trap.xml") of the products with an SNMP
// agent: objects read from the data area, which also send traps ("read"),
// and objects an SNMP manager writes into it ("write").
#include "app/Projects.h"
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

namespace weldar {

inline constexpr int SNMP_Trap_Rows = 256; // per grid

// The SNMP map value the window uses: for the types whose columns follow it
// (17, 18, 19) the project's value (Read_SNMP_Map_Type), 1 when "ParGen.xml"
// cannot be read; 1 for every other type.
Table_Context SNMP_Trap_Context(int product_type, const Project_Files& files);
Table_Def SNMP_Trap_Table(const Table_Context& context);

// Types whose rows carry a conversion code (the "Conversion" column).
bool SNMP_Has_Conversion(int product_type);
// Types that honour "On_Command" (all but 20, 21 and 35).
bool SNMP_Has_On_Command(int product_type);

// The conversion code of a "Conversion" text: "Float" 1 ... "Int * 10" 10,
// trimmed and without regard to case; "None" and any other text 0.
int SNMP_Conversion_Code(std::string_view text);

} // namespace weldar
