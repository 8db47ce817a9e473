/*
 * Checks that Read_Input_File reads regular files, symbolic links to them included, up to
 * Max_Input_File_Size bytes, and refuses folders, FIFOs, devices, larger files and missing paths
 * with an Input_Refused that names the path and a reason. A /proc file stating size 0 is still
 * read whole, and the XML loaders pass the same refusals on.
 */
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

class Read_Input : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the folder name keeps test programs running side by side out of each
    // other's folders.
    Dir = fs::temp_directory_path() / ("weldar_read_input_" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

TEST_F(Read_Input, Only_Regular_Files_Of_Sane_Size_Are_Read) {
  Write_File_Atomic(Dir / "small.xml", "<Par_Gen/>");
  Write_File_Atomic(Dir / "empty.xml", "");
  fs::create_directory(Dir / "folder.xml");
  ASSERT_EQ(::mkfifo((Dir / "fifo.xml").c_str(), 0600), 0); // no writer: a blocking open would hang
  // /dev/zero is a character device without end, so following the link must lead to a refusal,
  // while the link to small.xml is read.
  fs::create_symlink("/dev/zero", Dir / "zero.xml");
  fs::create_symlink(Dir / "small.xml", Dir / "link.xml");
  {
    // Sparse: costs no disk.
    Write_File_Atomic(Dir / "huge.xml", "");
    fs::resize_file(Dir / "huge.xml", Max_Input_File_Size + 1);
    Write_File_Atomic(Dir / "limit.xml", "");
    // One file a byte over the limit and one exactly at it: the limit itself is accepted.
    fs::resize_file(Dir / "limit.xml", Max_Input_File_Size);
  }
  struct Case {
    const char* Name;
    const char* Error; // empty: read
    size_t Size = 0;
  } cases[] = {
      {"small.xml", "", 10},
      {"empty.xml", "", 0},
      {"link.xml", "", 10},
      {"limit.xml", "", Max_Input_File_Size},
      {"folder.xml", "cannot be read: it is a folder, not a file"},
      {"fifo.xml", "cannot be read: it is not a regular file"},
      {"zero.xml", "cannot be read: it is not a regular file"},
      {"huge.xml", "cannot be read: it is larger than 16 MB"},
      {"missing.xml", "cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    // An empty Error marks a case that must be read, with its expected size.
    if (*c.Error == 0) {
      EXPECT_EQ(Read_Input_File(Dir / c.Name).size(), c.Size) << c.Name;
      continue;
    }
    try {
      Read_Input_File(Dir / c.Name);
      ADD_FAILURE() << c.Name << " was read";
    } catch (const Weldar_Error& e) {
      EXPECT_EQ(e.Reason, c.Error) << c.Name;
      EXPECT_EQ(e.Path, Dir / c.Name);
      // The user named the wrong thing: a refusal, not a failing disk.
      EXPECT_NE(dynamic_cast<const Input_Refused*>(&e), nullptr) << c.Name;
    }
  }
}

// A file whose size says nothing, as those of /proc, is read to its end,
// not to the size it states.
TEST_F(Read_Input, A_File_Longer_Than_Its_Stated_Size_Is_Read_Whole) {
  const std::string status = Read_Input_File("/proc/self/status");
  // The size stat reports is 0, yet the text read holds the fields the file really has.
  EXPECT_EQ(fs::file_size("/proc/self/status"), 0u);
  EXPECT_EQ(status.rfind("Name:", 0), 0u);
  EXPECT_NE(status.find("VmPeak:"), std::string::npos) << status.size() << " bytes read";
}

TEST_F(Read_Input, The_Xml_Loader_Says_What_Is_Wrong_With_The_Path) {
  fs::create_directory(Dir / "ParGen.xml");
  pugi::xml_document doc;
  try {
    Load_Xml_File(doc, Dir / "ParGen.xml");
    ADD_FAILURE() << "a folder was loaded";
  } catch (const Weldar_Error& e) {
    EXPECT_EQ(e.Reason, "cannot be read: it is a folder, not a file");
  }
  fs::remove(Dir / "ParGen.xml");
  ASSERT_EQ(::mkfifo((Dir / "ParGen.xml").c_str(), 0600), 0);
  // The path exists, so the FIFO is refused with an error instead of being treated as no file.
  EXPECT_THROW(Load_Xml_File_If_Exists(doc, Dir / "ParGen.xml"), Weldar_Error);
}

} // namespace weldar
