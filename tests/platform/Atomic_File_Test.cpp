#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

class Atomic_File : public Temp_Folder_Test {
protected:
  void TearDown() override { fs::permissions(Dir, fs::perms::owner_all); }
};

TEST_F(Atomic_File, Replaces_The_File_And_Leaves_No_Temporary_Behind) {
  Write_File_Atomic(Dir / "f.xml", "old");
  Write_File_Atomic(Dir / "f.xml", "new");
  EXPECT_EQ(Read_File(Dir / "f.xml"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(Atomic_File, A_Failed_Write_Keeps_The_Old_File) {
  Write_File_Atomic(Dir / "f.xml", "old");
  // A full disk, as far as this process can tell: files may not grow past 16 bytes.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(Write_File_Atomic(Dir / "f.xml", std::string(100, 'n')), Weldar_Error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(Read_File(Dir / "f.xml"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(Atomic_File, Into_A_Missing_Folder_Is_An_Error) {
  EXPECT_THROW(Write_File_Atomic(Dir / "no" / "f.xml", "x"), Weldar_Error);
  EXPECT_THROW(Read_File(Dir / "nothing"), Weldar_Error);
}

TEST_F(Atomic_File, Private_Files_Are_Readable_By_Their_Owner_Only) {
  Write_File_Atomic(Dir / "p.xml", "secret", File_Access::Owner_Only);
  struct stat st {};
  ASSERT_EQ(::stat((Dir / "p.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace weldar
