#include "app/Product_Profile.h"
#include "app/SNMP_Map.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"

#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace weldar {

TEST(SNMP_Map, Setting_By_Type) {
  // The user chooses the map of the Modbus agents that have a firmware for
  // the fixed map; the other agents hold the dynamic map or have no map.
  for (int t : All_Product_Types()) {
    SNMP_Map_Setting expected = SNMP_Map_Setting::None;
    for (int c : {16, 17, 18, 19})
      if (t == c)
        expected = SNMP_Map_Setting::Chosen;
    for (int d : {30, 32, 33, 35, 37, 1018})
      if (t == d)
        expected = SNMP_Map_Setting::Always_Dynamic;
    EXPECT_EQ(SNMP_Map_Setting_Of(t), expected) << t;
  }
  EXPECT_EQ(SNMP_Map_Setting_Of(99), SNMP_Map_Setting::None);
}

class SNMP_Map_Project : public Temp_Folder_Test {};

TEST_F(SNMP_Map_Project, Value_From_The_Communication_File) {
  const auto pargen = Dir / "ParGen.xml";
  // nullopt: no file. Types with a choice read it; the others never do, so
  // even a broken file gives them the dynamic map.
  struct Case {
    std::optional<const char*> File;
    int Chosen; // -1: throws
  } cases[] = {
      {std::nullopt, 1}, // a new project starts with the dynamic map
      {"<Par_Gen/>", 0}, // a missing element is the window's default, the fixed map
      {"<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1},
      {"<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 0},
      {"<Par_Gen><SNMP_MapType>x</SNMP_MapType></Par_Gen>", 0},
      {"<Par_Gen><SNMP_MapType></SNMP_MapType><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 0}, // the first
      {"<!-- c --><Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1}, // root: the first element
      {"<Par_Gen><SNMP_MapType>", -1},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(pargen);
    if (c.File)
      Write_File_Atomic(pargen, *c.File);
    const char* what = c.File.value_or("(no file)");
    for (int t : {16, 17, 18, 19}) {
      if (c.Chosen < 0)
        EXPECT_THROW(Read_SNMP_Map_Type(t, pargen), Weldar_Error) << t << " " << what;
      else
        EXPECT_EQ(Read_SNMP_Map_Type(t, pargen), c.Chosen) << t << " " << what;
    }
    for (int t : {30, 37, 1018, 15, 21, 12, 2004})
      EXPECT_EQ(Read_SNMP_Map_Type(t, pargen), SNMP_Dynamic_Map) << t << " " << what;
  }
  EXPECT_EQ(Read_SNMP_Map_Type(18, ""), SNMP_Dynamic_Map); // no project file at all
}

} // namespace weldar
