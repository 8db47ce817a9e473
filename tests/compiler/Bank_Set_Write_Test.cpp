// The bank files are replaced as one set: whichever step fails, "bin" holds
// the old set or the new one, never a mix, and no leftovers stay for long.
#include "Compiler_Test_Util.h"

#include "compiler/Bank_Set_Write.h"
#include "lang/Message_Catalog.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

using Contents = std::map<std::string, std::string>;

Contents Folder_Contents(const fs::path& folder) {
  Contents out;
  for (const auto& e : fs::directory_iterator(folder))
    out[e.path().filename().string()] = fs::is_directory(e.path()) ? "<folder>" : Read_File(e.path());
  return out;
}

// Entries beside "bin" in the project folder but the project's own.
std::vector<std::string> Leftovers(const fs::path& project) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(project)) {
    const std::string name = e.path().filename().string();
    if (name != "bin" && name != "ParGen.xml")
      out.push_back(name);
  }
  return out;
}

long long Ended_Pid() {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Product type 8 writes four banks: a mix would show.
constexpr int Type = 8;

struct Sets {
  Temp_Project Project;
  Compiled_Banks New;
  Contents Old_Bin, New_Bin;

  Sets() {
    Project.Par_Gen({{"PROFINET_NAME_STA", "old-set"}});
    Write_Banks(Project.Compile(Type), Project.Folder / "bin");
    Project.Write("bin/notes.txt", "the user's own file"); // not a bank: it stays
    Old_Bin = Folder_Contents(Bin());
    Project.Par_Gen({{"PROFINET_NAME_STA", "new-set"}});
    New = Project.Compile(Type);
    Write_Banks(New, Bin());
    New_Bin = Folder_Contents(Bin());
    Write_Banks(Project.Compile(Type), Bin()); // the same again
    EXPECT_EQ(Folder_Contents(Bin()), New_Bin);
    Project.Par_Gen({{"PROFINET_NAME_STA", "old-set"}});
    Write_Banks(Project.Compile(Type), Bin());
    EXPECT_EQ(Folder_Contents(Bin()), Old_Bin);
    EXPECT_NE(Old_Bin, New_Bin);
  }
  fs::path Bin() const { return Project.Folder / "bin"; }
};

} // namespace

TEST(Bank_Set_Write, A_Failure_At_Any_Step_Leaves_One_Whole_Set) {
  using S = Bank_Set_Step;
  struct Case {
    std::vector<std::pair<S, int>> Failing; // step and its occurrence (0: first)
    bool Throws;
    bool New_Set; // "bin" holds the new set afterwards
  } cases[] = {
      {{{S::Clear_Stale, 0}}, false, true}, // leftovers stay for the next compile
      {{{S::Make_Staging, 0}}, true, false},
      {{{S::Write_File, 0}}, true, false},
      {{{S::Write_File, 2}}, true, false},
      {{{S::Write_File, 3}}, true, false},
      {{{S::Keep_File, 0}}, true, false},
      {{{S::Sync, 0}}, true, false},
      {{{S::Exchange, 0}}, false, true}, // the file system cannot swap: renames
      {{{S::Exchange, 0}, {S::Move_Old_Aside, 0}}, true, false},
      {{{S::Exchange, 0}, {S::Move_New_In, 0}}, true, false},
      {{{S::Remove_Old, 0}}, false, true},
      {{{S::Exchange, 0}, {S::Remove_Old, 0}}, false, true},
  };
  for (const Case& c : cases) {
    Sets sets;
    std::map<S, int> seen;
    const Bank_Set_Fault fault = [&](S step) {
      const int n = seen[step]++;
      for (const auto& [s, k] : c.Failing)
        if (s == step && k == n)
          return false;
      return true;
    };
    std::string trace;
    for (const auto& [s, k] : c.Failing)
      trace += std::to_string(static_cast<int>(s)) + "#" + std::to_string(k) + " ";
    SCOPED_TRACE("failing " + trace);
    bool threw = false;
    try {
      Write_Bank_Set(sets.New, sets.Bin(), fault);
    } catch (const Weldar_Error& e) {
      threw = true;
      EXPECT_NE(e.Path.string().find(sets.Project.Folder.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(threw, c.Throws);
    EXPECT_EQ(Folder_Contents(sets.Bin()), c.New_Set ? sets.New_Bin : sets.Old_Bin);
    if (c.Throws) {
      EXPECT_EQ(Leftovers(sets.Project.Folder), std::vector<std::string>{}) << "a failed compile cleans up";
    }

    // The next compile writes the set and clears what this one left.
    Write_Banks(sets.New, sets.Bin());
    EXPECT_EQ(Folder_Contents(sets.Bin()), sets.New_Bin);
    EXPECT_EQ(Leftovers(sets.Project.Folder), std::vector<std::string>{});
  }
}

TEST(Bank_Set_Write, What_Killed_Compiles_Left_Is_Cleared_And_A_Live_One_Is_Not_Touched) {
  Sets sets;
  const std::string dead = std::to_string(Ended_Pid()), parent = std::to_string(::getppid());
  const fs::path folder = sets.Project.Folder;
  // Killed while building, and killed after the swap before the old set went.
  fs::create_directory(folder / (".bin.new." + dead));
  sets.Project.Write(".bin.new." + dead + "/bank1.bin", "half");
  // Another compile running now.
  fs::create_directory(folder / (".bin.new." + parent));
  // Temporaries of the bank writer of earlier versions inside "bin".
  sets.Project.Write("bin/.bank1.bin.new", "old temporary");
  sets.Project.Write("bin/..bank2.bin.new.aB3xYz", "old temporary");

  Write_Banks(sets.New, sets.Bin());
  EXPECT_EQ(Folder_Contents(sets.Bin()), sets.New_Bin);
  EXPECT_EQ(Leftovers(folder), std::vector<std::string>{".bin.new." + parent});
}

TEST(Bank_Set_Write, An_Old_Set_Moved_Aside_By_A_Killed_Compile_Comes_Back) {
  Sets sets;
  const std::string dead = std::to_string(Ended_Pid());
  const fs::path folder = sets.Project.Folder;
  // Killed between moving "bin" aside and moving the new set in (file
  // systems without a swap): "bin" is missing.
  fs::rename(sets.Bin(), folder / (".bin.old." + dead));
  fs::create_directory(folder / (".bin.new." + dead));

  Write_Banks(sets.New, sets.Bin());
  EXPECT_EQ(Folder_Contents(sets.Bin()), sets.New_Bin) << "the user's file came back with the old set";
  EXPECT_EQ(Leftovers(folder), std::vector<std::string>{});
}

TEST(Bank_Set_Write, A_Missing_Bin_Folder_Is_Made_And_A_File_Named_Bin_Is_Refused) {
  Sets sets;
  fs::remove_all(sets.Bin());
  Write_Banks(sets.New, sets.Bin());
  Contents expected = sets.New_Bin;
  expected.erase("notes.txt");
  EXPECT_EQ(Folder_Contents(sets.Bin()), expected);

  fs::remove_all(sets.Bin());
  sets.Project.Write("bin", "a file");
  EXPECT_THROW(Write_Banks(sets.New, sets.Bin()), Weldar_Error);
  EXPECT_EQ(Read_File(sets.Bin()), "a file");
  EXPECT_EQ(Leftovers(sets.Project.Folder), std::vector<std::string>{});
}

TEST(Bank_Set_Write, A_Bin_Folder_That_Links_Elsewhere_Stays_A_Link) {
  Sets sets;
  const fs::path elsewhere = sets.Project.Folder / "elsewhere";
  fs::create_directory(elsewhere);
  fs::rename(sets.Bin(), elsewhere / "banks");
  fs::create_directory_symlink(elsewhere / "banks", sets.Bin());
  Write_Banks(sets.New, sets.Bin());
  EXPECT_TRUE(fs::is_symlink(sets.Bin()));
  EXPECT_EQ(Folder_Contents(elsewhere / "banks"), sets.New_Bin);
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

TEST(Bank_Set_Write, Update_Device_Refuses_What_The_Settings_Window_Refuses_With_Its_Message) {
  Temp_Project project;
  project.Par_Gen({});
  Scripted_Dialogs dialogs;
  ASSERT_TRUE(Run_Update_Device(12, project.Files(12), Message_Catalog(), dialogs));
  const Contents before = Folder_Contents(project.Folder / "bin");

  project.Par_Gen({{"MODBUS_TCP_Slave_NB_IN", "-1"}});
  EXPECT_FALSE(Run_Update_Device(12, project.Files(12), Message_Catalog(), dialogs));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_EQ(dialogs.Messages[0].Text, "Error PROFINET!! Number Bytes IN must be between 1 and 1439");
  EXPECT_EQ(Folder_Contents(project.Folder / "bin"), before);
  try {
    Update_Device_Compile(12, project.Files(12));
    ADD_FAILURE() << "compiled";
  } catch (const Compile_Refused& e) {
    EXPECT_EQ(e.Check, Check_Result::Fail(166));
  }
}

} // namespace weldar
