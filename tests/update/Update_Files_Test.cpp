/*
 * Checks which files an update sends for a product type and a choice of ticked boxes, and which of
 * them is first found missing on disk. Files_To_Send works on paths alone, while
 * First_Missing_File looks at the disk; the second test creates the files one at a time to move
 * its answer along the list.
 */
#include "update/Update_Files.h"

#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

TEST(Update_Files, The_Files_The_Boxes_Send_In_Order) {
  const Update_Folders f{"/app/MASTER", "/app/PROJECTS/Plant"};
  const fs::path bin = f.Project / "bin";
  struct Case {
    int Type;
    Update_Choice Choice;
    int Map_Type;
    std::vector<fs::path> Files;
  };
  // Update_Choice{} ticks every box; type 12 then sends six files, bank1.bin twice, once for each
  // processor.
  const Case cases[] = {
      {12,
       {},
       0,
       {f.Master / "SimGZ012.sim", f.Master / "SimGZ012_K64.sim", bin / "bank.bin", bin / "bank1.bin",
        f.Master / "SimGZ012_STM32.sim", bin / "bank1.bin"}},
      {12, {false, true, true, true}, 0, {bin / "bank.bin", bin / "bank1.bin", bin / "bank1.bin"}},
      {12, {false, false, false, false}, 0, {}},
      // The image follows the project's map type.
      {18, {true, false, false, false}, 0, {f.Master / "SimGZ018_FixMap.sim", f.Master / "SimGZ018_K64.sim"}},
      {18, {true, false, false, false}, 1, {f.Master / "SimGZ018.sim", f.Master / "SimGZ018_K64.sim"}},
      // The product-specific updaters: the image, and the bank or the folder.
      {1, {}, 0, {f.Master / "simGZ001.sim", bin / "bank.bin"}},
      {7, {false, false, true, false}, 0, {bin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    EXPECT_EQ(Files_To_Send(c.Type, c.Choice, f, c.Map_Type), c.Files);
  }
}

TEST(Update_Files, The_First_Missing_File_Is_Named) {
  // The process id keeps parallel runs apart, and remove_all first clears a folder left by an
  // earlier run.
  const fs::path root = fs::temp_directory_path() / ("weldar_update_files_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const App_Folders folders = App_Folders::Of(root);
  const fs::path project = folders.Projects / "Plant";
  fs::create_directories(folders.Master);
  fs::create_directories(project / "bin");
  const Update_Choice all{};
  // With nothing written yet, the first file of the list is reported.
  EXPECT_EQ(First_Missing_File(12, all, folders, project), folders.Master / "SimGZ012.sim");
  for (const char* image : {"SimGZ012.sim", "SimGZ012_K64.sim", "SimGZ012_STM32.sim"})
    Write_File_Atomic(folders.Master / image, "image");
  EXPECT_EQ(First_Missing_File(12, all, folders, project), project / "bin" / "bank.bin");
  Write_File_Atomic(project / "bin" / "bank.bin", "bank");
  // A folder where a bank should be is no bank.
  fs::create_directories(project / "bin" / "bank1.bin");
  EXPECT_EQ(First_Missing_File(12, all, folders, project), project / "bin" / "bank1.bin");
  fs::remove(project / "bin" / "bank1.bin");
  Write_File_Atomic(project / "bin" / "bank1.bin", "bank");
  EXPECT_EQ(First_Missing_File(12, all, folders, project), std::nullopt);

  // Type 7's updater takes the "bin" folder, which is there.
  EXPECT_EQ(First_Missing_File(7, {false, false, true, false}, folders, project), std::nullopt);
  // With all boxes, type 7 needs its image, which was never written.
  EXPECT_EQ(First_Missing_File(7, all, folders, project), folders.Master / "simGZ007.sim");
  // Type 18 reads the map type that names its image.
  Write_File_Atomic(project / "ParGen.xml", "<ParGen><SNMP_MapType>1</SNMP_MapType></ParGen>");
  // Map type 1 in ParGen.xml picks SimGZ018.sim rather than the FixMap image that map type 0
  // gives.
  EXPECT_EQ(First_Missing_File(18, {true, false, false, false}, folders, project),
            folders.Master / "SimGZ018.sim");
  Write_File_Atomic(project / "ParGen.xml", "<ParGen>");
  // An unparsable ParGen.xml throws instead of being taken as map type 0.
  EXPECT_THROW(First_Missing_File(18, all, folders, project), Weldar_Error);
  fs::remove_all(root);
}

} // namespace weldar
