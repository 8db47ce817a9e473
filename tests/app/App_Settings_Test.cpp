/*
 * Checks that App_Settings round-trips through Weldar.xml in the test folder and that absent or
 * unreadable values fall back to the defaults. It also checks that a malformed file gives defaults
 * plus a byte-for-byte copy of the broken file. Start_App_State, given product type 12 and the
 * folder, must reopen the remembered project only when it names an existing folder under PROJECTS.
 * It must also load the chosen language file, or fall back to English when that file is gone.
 */
#include "app/App_Settings.h"
#include "app/App_State.h"
#include "platform/Atomic_File.h"

#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {

class App_Settings_File : public Temp_Folder_Test {};

TEST_F(App_Settings_File, Writes_Element_For_Element_And_Reads_Back) {
  App_Settings s;
  // The name holds <, > and &, so the expected file shows them as entities, and the read-back
  // comparison proves they are unescaped again.
  s.Project_Name = "Plant <1> & more";
  s.IP_Address = "127.0.0.2";
  s.Language = "Italiano";
  s.Enable_Internet = true;
  s.Double_Click_Auto_Size = true;
  Save_Settings(Dir, s);
  // The expected bytes pin the exact layout: no declaration, no whitespace, and booleans written
  // as 1 or 0, so the untouched Enable_Update and jump-table flags appear as 0.
  EXPECT_EQ(Read_File(Dir / "Weldar.xml"),
            "<Conf_Settings><lastproj><projectname>Plant &lt;1&gt; &amp; more</projectname></lastproj>"
            "<lastipadd><ipaddress>127.0.0.2</ipaddress></lastipadd><lastlang><language>Italiano</language>"
            "</lastlang><lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
            "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>1"
            "</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
  Settings_Load back = Read_Settings(Dir);
  EXPECT_FALSE(back.Malformed);
  EXPECT_EQ(back.Settings, s);
}

TEST_F(App_Settings_File, Missing_Or_Odd_Values_Take_Their_Defaults) {
  // With no Weldar.xml in the folder yet, the read gives the default-constructed settings.
  EXPECT_EQ(Read_Settings(Dir).Settings, App_Settings{});
  EXPECT_EQ(App_Settings{}.IP_Address, "192.168.2.205");

  // The root name and a leading declaration are not checked. Only the exact text 1 counts as true,
  // so "true" and " 1" both read as false.
  Write_File_Atomic(Dir / "Weldar.xml",
                    "<?xml version=\"1.0\"?><Anything><lastlang><language></language></lastlang>"
                    "<lastinternet><enable_internet>true</enable_internet><enable_update>1</enable_update>"
                    "<enable_jump_field_tables> 1</enable_jump_field_tables></lastinternet></Anything>");
  Settings_Load l = Read_Settings(Dir);
  EXPECT_FALSE(l.Malformed);
  EXPECT_EQ(l.Settings.Language, ""); // present but empty stays empty
  EXPECT_EQ(l.Settings.IP_Address, "192.168.2.205");
  EXPECT_FALSE(l.Settings.Enable_Internet);
  EXPECT_TRUE(l.Settings.Enable_Update);
  EXPECT_FALSE(l.Settings.Enable_Jump_Field_Tables);
  // The timer needs both flags: Enable_Update alone, with Enable_Internet false, gives no timer.
  EXPECT_FALSE(Update_Timer_Enabled(l.Settings)); // update on, internet off: no timer
}

TEST_F(App_Settings_File, A_Broken_File_Starts_On_Defaults_And_Is_Kept) {
  // The elements are left unclosed, so the file cannot be parsed.
  const std::string broken = "<Conf_Settings><lastproj><projectname>Plant</projectname>";
  Write_File_Atomic(Dir / "Weldar.xml", broken);
  Settings_Load l = Read_Settings(Dir);
  EXPECT_TRUE(l.Malformed);
  EXPECT_EQ(l.Settings, App_Settings{});
  // The problem text names the file, and Broken_Copy keeps the original bytes while the settings
  // themselves fall back to defaults.
  EXPECT_NE(l.Problem.find("Weldar.xml"), std::string::npos);
  ASSERT_FALSE(l.Broken_Copy.empty());
  EXPECT_EQ(Read_File(l.Broken_Copy), broken);
}

// The cases cover an exact name, a name differing only in letter case (mapped to the real folder
// name), a missing folder, a path leaving PROJECTS, and an empty name.
TEST_F(App_Settings_File, Start_Restores_A_Safe_Existing_Project_Only) {
  std::filesystem::create_directories(Dir / "PROJECTS" / "Plant");
  struct Case {
    const char* Remembered;
    const char* Active; // folder name, or "" for no project
  } cases[] = {
      {"Plant", "Plant"}, {"PLANT", "Plant"}, {"Gone", ""}, {"../PROJECTS/Plant", ""}, {"", ""},
  };
  for (const Case& c : cases) {
    App_Settings s;
    s.Project_Name = c.Remembered;
    Save_Settings(Dir, s);
    App_State state;
    Start_App_State(state, 12, Dir);
    if (*c.Active) {
      EXPECT_EQ(state.Project_Folder, Dir / "PROJECTS" / c.Active) << c.Remembered;
      EXPECT_EQ(state.Files.ParGen, Dir / "PROJECTS" / c.Active / "ParGen.xml");
    } else {
      EXPECT_FALSE(state.Project_Active()) << c.Remembered;
    }
    // Even when no project opens, the remembered name is kept as stored, not cleared.
    EXPECT_EQ(state.Settings.Project_Name, c.Remembered); // saved back unchanged
  }
}

TEST_F(App_Settings_File, Start_Creates_The_Folders_And_Uses_The_Language) {
  std::filesystem::create_directories(Dir / "LANGUAGE");
  // A language file line has the form STR<number> = text, and Msg(17) returns that text.
  Write_File_Atomic(Dir / "LANGUAGE" / "Deutsch.lng", "STR17 = Neue Konfiguration\n");
  App_Settings s;
  s.Language = "Deutsch";
  Save_Settings(Dir, s);
  App_State state;
  Start_App_State(state, 12, Dir);
  EXPECT_TRUE(std::filesystem::is_directory(Dir / "MASTER"));
  EXPECT_TRUE(std::filesystem::is_directory(Dir / "PROJECTS"));
  EXPECT_EQ(state.Msg(17), "Neue Konfiguration");

  // Once the chosen file is gone, the start switches Language to English and Msg falls back to the
  // built-in text.
  std::filesystem::remove(Dir / "LANGUAGE" / "Deutsch.lng");
  App_State again;
  Start_App_State(again, 12, Dir);
  EXPECT_EQ(again.Settings.Language, "English");
  EXPECT_EQ(again.Msg(17), "New Configuration");
}

} // namespace weldar
