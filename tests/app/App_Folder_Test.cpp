// Where the program keeps its app folder: the option and the environment
// variable win; a portable copy keeps it beside itself; an installed program,
// or one whose folder it cannot write, keeps it in the user's data folder.
#include "app/App_Settings.h"
#include "app/App_State.h"
#include "platform/Atomic_File.h"

#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace weldar {

TEST(App_Folder_Choice, Option_Environment_Portable_Copy_Then_User_Data) {
  using S = App_Folder_Source;
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    const char* Name;
    App_Folder_Inputs In;
    std::string Folder;
    App_Folder_Source Source;
  } cases[] = {
      {"portable copy", {{}, "", "/opt/w/bin", true, "", "/home/ann"}, "/opt/w/bin", S::Beside_Program},
      {"not writable, XDG unset",
       {{}, "", "/usr/bin", false, "", "/home/ann"},
       "/home/ann/.local/share/weldar",
       S::User_Data},
      {"not writable, XDG set",
       {{}, "", "/usr/bin", false, "/data/ann", "/home/ann"},
       "/data/ann/weldar",
       S::User_Data},
      {"XDG with a trailing slash",
       {{}, "", "/usr/bin", false, "/data/ann/", "/home/ann"},
       "/data/ann/weldar",
       S::User_Data},
      {"relative XDG is ignored",
       {{}, "", "/usr/bin", false, "data", "/home/ann"},
       "/home/ann/.local/share/weldar",
       S::User_Data},
      {"no home at all", {{}, "", "/usr/bin", false, "", ""}, "/usr/bin", S::Beside_Program},
      {"relative home", {{}, "", "/usr/bin", false, "", "ann"}, "/usr/bin", S::Beside_Program},
      {"option wins over all",
       {"/srv/w/../app", "/env", "/opt/w/bin", true, "/data", "/home/ann"},
       "/srv/app",
       S::Option},
      {"option wins when installed",
       {"/srv/app", "", "/usr/bin", false, "/data", "/home/ann"},
       "/srv/app",
       S::Option},
      {"environment wins over the portable copy",
       {{}, "/env/app", "/opt/w/bin", true, "", "/home/ann"},
       "/env/app",
       S::Environment},
      {"environment wins over the data folder",
       {{}, "/env/app", "/usr/bin", false, "/data", "/home/ann"},
       "/env/app",
       S::Environment},
      {"relative option is taken from here",
       {"app", "", "/usr/bin", false, "", "/home/ann"},
       cwd + "/app",
       S::Option},
  };
  for (const Case& c : cases) {
    App_Folder_Choice got = Choose_App_Folder(c.In);
    EXPECT_EQ(got.Folder, std::filesystem::path(c.Folder)) << c.Name;
    EXPECT_EQ(got.Source, c.Source) << c.Name;
  }
  EXPECT_EQ(Describe_App_Folder({"/home/ann/.local/share/weldar", S::User_Data}),
            "/home/ann/.local/share/weldar (user data folder)");
  EXPECT_EQ(Describe_App_Folder({"/opt/w/bin", S::Beside_Program}), "/opt/w/bin (beside the program)");
}

class Program_Folder : public Temp_Folder_Test {};

TEST_F(Program_Folder, Portable_Only_When_Writable_And_Not_Installed) {
  // A build folder or an unpacked copy: writable, nothing installed beside it.
  std::filesystem::create_directories(Dir / "copy" / "bin");
  EXPECT_TRUE(Is_Portable_Program_Folder(Dir / "copy" / "bin"));

  // An installed copy, even where this user (root) could write.
  std::filesystem::create_directories(Dir / "usr" / "bin");
  std::filesystem::create_directories(Dir / "usr" / "share" / "applications");
  Write_File_Atomic(Dir / "usr" / "share" / "applications" / (std::string(Desktop_Entry_Id) + ".desktop"),
                    "[Desktop Entry]\n");
  EXPECT_FALSE(Is_Portable_Program_Folder(Dir / "usr" / "bin"));

  EXPECT_FALSE(Is_Portable_Program_Folder(Dir / "missing" / "bin"));

  // A folder without write permission (root writes anyway, so only a plain
  // user sees it; the package test runs the installed program as one).
  std::filesystem::create_directories(Dir / "locked" / "bin");
  ::chmod((Dir / "locked" / "bin").c_str(), 0555);
  if (::geteuid() != 0)
    EXPECT_FALSE(Is_Portable_Program_Folder(Dir / "locked" / "bin"));
  ::chmod((Dir / "locked" / "bin").c_str(), 0755);
}

TEST_F(Program_Folder, The_User_Data_Folder_Is_Created_On_First_Start_With_The_Layout) {
  // ~/.local/share need not exist on a new account.
  const std::filesystem::path app = Dir / "home" / ".local" / "share" / "weldar";
  App_State state;
  Start_App_State(state, 12, app);
  for (const char* sub : {"MASTER", "PROJECTS", "LANGUAGE"})
    EXPECT_TRUE(std::filesystem::is_directory(app / sub)) << sub;
  Save_Settings(state.Folders.App, state.Settings);
  EXPECT_TRUE(std::filesystem::exists(app / "Weldar.xml"));
}

// The language files that come with the program: beside it (a build folder,
// an unpacked copy) or in share/weldar of an installed copy.
TEST_F(Program_Folder, The_Shipped_Languages_Are_Found_Beside_Or_Below_Share) {
  const std::filesystem::path copy = Dir / "copy" / "bin", installed = Dir / "usr" / "bin";
  for (const auto& p : {copy / "LANGUAGE", installed.parent_path() / "share" / "weldar" / "LANGUAGE"}) {
    std::filesystem::create_directories(p);
    Write_File_Atomic(p / "English.lng", "STR0 = Begin\n");
  }
  std::filesystem::create_directories(installed);
  EXPECT_EQ(Shipped_Language_Folder(copy), copy / "LANGUAGE");
  EXPECT_EQ(Shipped_Language_Folder(installed), Dir / "usr" / "share" / "weldar" / "LANGUAGE");
  // A folder without a language file is no source.
  std::filesystem::create_directories(Dir / "empty" / "bin" / "LANGUAGE");
  EXPECT_EQ(Shipped_Language_Folder(Dir / "empty" / "bin"), std::filesystem::path());
}

// A new app folder takes the program's language files on its first start; a
// folder that holds a language of its own keeps it as it is.
TEST_F(Program_Folder, A_New_App_Folder_Gets_The_Shipped_Languages_Once) {
  const std::filesystem::path shipped = Dir / "shipped";
  std::filesystem::create_directories(shipped / "sub.lng");
  Write_File_Atomic(shipped / "English.lng", "STR17 = New Configuration\n");
  Write_File_Atomic(shipped / "English.bmp", "flag");
  Write_File_Atomic(shipped / "README", "not a language");

  struct Case {
    const char* Name;
    std::vector<std::string> Before; // files in LANGUAGE before the start
    std::vector<std::string> After;
  };
  const Case cases[] = {
      {"new", {}, {"English.bmp", "English.lng"}},
      {"a flag alone is no language", {"Deutsch.bmp"}, {"Deutsch.bmp", "English.bmp", "English.lng"}},
      {"a language of its own", {"Deutsch.lng"}, {"Deutsch.lng"}},
      {"an edited English", {"English.lng"}, {"English.lng"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::filesystem::path app = Dir / c.Name;
    std::filesystem::create_directories(app / "LANGUAGE");
    for (const std::string& f : c.Before)
      Write_File_Atomic(app / "LANGUAGE" / f, "STR17 = mine\n");
    App_State state;
    Start_App_State(state, 12, app, shipped);
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(app / "LANGUAGE"))
      after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, c.After);
    EXPECT_EQ(state.Msg(17), c.Before.empty() || c.Before[0] != "English.lng" ? "New Configuration" : "mine");
  }
  // The program's own folder as the app folder: nothing to copy.
  EXPECT_EQ(Install_Language_Files(shipped, shipped), 0);
  // Without shipped files the start goes on with the built-in texts.
  App_State bare;
  Start_App_State(bare, 12, Dir / "bare", Dir / "no-such-folder");
  EXPECT_TRUE(std::filesystem::is_empty(Dir / "bare" / "LANGUAGE"));
  EXPECT_EQ(bare.Msg(17), "New Configuration");
}

TEST(App_Folder_Choice, This_Process_Honours_The_Environment_Then_The_Option) {
  const char* old = std::getenv("WELDAR_APP_FOLDER");
  const std::string saved = old ? old : "";
  ::setenv("WELDAR_APP_FOLDER", "/env/app", 1);
  EXPECT_EQ(Find_App_Folder().Folder, "/env/app");
  EXPECT_EQ(Find_App_Folder().Source, App_Folder_Source::Environment);
  EXPECT_EQ(Resolve_App_Folder("/opt/app"), "/opt/app");
  ::unsetenv("WELDAR_APP_FOLDER");
  // This test binary sits in a writable build folder: a portable copy.
  EXPECT_EQ(Find_App_Folder().Source, App_Folder_Source::Beside_Program);
  if (old)
    ::setenv("WELDAR_APP_FOLDER", saved.c_str(), 1);
}

} // namespace weldar
