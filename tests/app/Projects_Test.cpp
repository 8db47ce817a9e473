/*
 * Checks project folder handling: Create_Project validates a name before touching disk and returns
 * a message number, List_Projects and Search_Open_Conf find names regardless of letter case, and
 * Set_Files builds per-type file paths, leaving empty any file the type lacks.
 */
#include "app/Projects.h"

#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

class Projects : public Temp_Folder_Test {};

TEST_F(Projects, Names_Are_Checked_Before_Anything_Is_Created) {
  struct Case {
    std::string Name;
    // The message numbers are 45 for an empty name, 44 for a name already taken, and 43 for a name
    // that is a path, a dot name, a control character or too long.
    int Message; // -1: created
  } cases[] = {
      {"Plant 1", -1},
      {"", 45},
      {"Plant 1", 44},
      {"PLANT 1", 44}, // letter case does not make another project
      {"a/b", 43},
      {"a\\b", 43},
      {"..", 43},
      {".", 43},
      {"../outside", 43},
      {"Plant v1..2", -1}, // full stops inside a name are not a path
      {"..hidden", -1},
      {"end..", -1},
      {"x/..", 43},
      {std::string("nul\x01"), 43},
      {std::string(300, 'n'), 43}, // the file system refuses it
      {" spaced ", -1},            // taken as typed
      {"\xC3\x84rger", -1},
      {"\xC3\xA4rger", 44},
  };
  for (const Case& c : cases) {
    Check_Result r = Create_Project(Dir, c.Name);
    EXPECT_EQ(r.Message, c.Message) << c.Name;
  }
  EXPECT_FALSE(fs::exists(Dir.parent_path() / "outside"));
  EXPECT_TRUE(fs::is_directory(Dir / "Plant 1" / "bin"));
  // A new project holds only its bin folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "Plant 1"), fs::directory_iterator()), 1);
  auto names = List_Projects(Dir);
  // Six names were created: the -1 cases of the table.
  EXPECT_EQ(names.size(), 6u);
  // Search_Open_Conf gives an index, or -1 when no name matches regardless of case.
  EXPECT_GE(Search_Open_Conf(names, "plant 1"), 0);
  EXPECT_EQ(Search_Open_Conf(names, "Plant 2"), -1);
  EXPECT_EQ(Find_Project_Folder(Dir, "PLANT 1"), Dir / "Plant 1");
  // A name that is a path finds no folder and gives an empty path.
  EXPECT_EQ(Find_Project_Folder(Dir, "../x"), fs::path());
  EXPECT_EQ(Find_Project_Folder(Dir, "plant V1..2"), Dir / "Plant v1..2");
}

TEST(Project_Files, Paths_Follow_The_Product_Type) {
  const fs::path f = "/p/Plant";
  Project_Files p12 = Set_Files(12, f);
  EXPECT_EQ(p12.ParGen, f / "ParGen.xml");
  EXPECT_EQ(p12.SNMP_Trap, f / "SNMP_Trap.xml");
  EXPECT_TRUE(p12.M_Bus.empty());
  EXPECT_TRUE(p12.ModbusM_SetAccess.empty());
  EXPECT_EQ(Set_Files(2004, f).ModbusM_SetAccess, f / "ModbusM_SetAccess.xml");
  EXPECT_EQ(Set_Files(21, f).M_Bus, f / "M_Bus.xml");
  EXPECT_EQ(Set_Files(19, f).ModbusTCPM_SetAccess, f / "ModbusTCPM_SetAccess.xml");
  EXPECT_EQ(Set_Files(33, f).NodeGuard, f / "NodeGuard.xml");
  EXPECT_EQ(Set_Files(34, f).CAN_Send_Info, f / "CAN_Send_Info.xml");
  EXPECT_EQ(Set_Files(29, f).DMX_Default_Values, f / "DMX_Default_Values.xml");
  // An empty project folder gives empty paths, not bare file names.
  EXPECT_TRUE(Set_Files(12, {}).ParGen.empty());
}

} // namespace weldar
