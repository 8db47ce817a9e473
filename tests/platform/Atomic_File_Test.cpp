/*
 * Checks that Write_File_Atomic replaces a file whole, keeps the old contents when the write
 * fails, refuses a missing folder and gives owner-only files mode 0600. Parse_Temporary_Name is
 * checked to accept only names made of a dot, the target, an optional decimal pid and a
 * six-character suffix. The last test plants such leftover names next to a target and checks that
 * saving the target removes those of ended processes and old pid-less ones, and keeps the rest.
 */
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

class Atomic_File : public Temp_Folder_Test {
protected:
  // Gives the owner full rights on the folder again after every test, whatever a test left on it.
  void TearDown() override { fs::permissions(Dir, fs::perms::owner_all); }
};

TEST_F(Atomic_File, Replaces_The_File_And_Leaves_No_Temporary_Behind) {
  Write_File_Atomic(Dir / "f.xml", "old");
  Write_File_Atomic(Dir / "f.xml", "new");
  EXPECT_EQ(Read_File(Dir / "f.xml"), "new");
  // Exactly one entry: the target itself, so no temporary from either write remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(Atomic_File, A_Failed_Write_Keeps_The_Old_File) {
  Write_File_Atomic(Dir / "f.xml", "old");
  // A full disk, as far as this process can tell: files may not grow past 16 bytes.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
  // test process.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it back to the saved value below.
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // 100 bytes cannot fit under the 16-byte limit, so the write of the temporary fails.
  EXPECT_THROW(Write_File_Atomic(Dir / "f.xml", std::string(100, 'n')), Weldar_Error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(Read_File(Dir / "f.xml"), "old");
  // The failed write leaves no temporary beside the old file.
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
  // The 0777 mask drops the file-type bits; 0600 is read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The pid of a process that has ended.
long long Ended_Pid() {
  // The child exits at once; reaping it with waitpid means its pid no longer names a waiting
  // child.
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(Temporary_Name, Names_Tell_Their_Target_And_Their_Process) {
  struct Case {
    const char* Name;
    const char* Target;
    bool Is_Temporary;
    // 0 where the name carries no pid or is not a temporary of the target.
    long long Pid;
  } cases[] = {
      {".ParGen.xml.4242.aB3xYz", "ParGen.xml", true, 4242},
      {".ParGen.xml.aB3xYz", "ParGen.xml", true, 0}, // named before saves carried their pid
      {".ParGen.xml.4242.aB3xYz", "Gen.xml", false, 0},
      {".ParGen.xml.4242.aB3xYz", "ParGen", false, 0},
      {"ParGen.xml.4242.aB3xYz", "ParGen.xml", false, 0},
      {".ParGen.xml.42x2.aB3xYz", "ParGen.xml", false, 0},
      {".ParGen.xml.4242.aB3x", "ParGen.xml", false, 0},
      {".ParGen.xml.4242.aB3xYz.more", "ParGen.xml", false, 0},
      {".ParGen.xml.", "ParGen.xml", false, 0},
      {".ParGen.xml", "ParGen.xml", false, 0},
      {".ParGen.xml.99999999999999999999.aB3xYz", "ParGen.xml", false, 0},
  };
  // Rejected names include a wrong target, no leading dot, a pid with a letter, a five-character
  // suffix, trailing text and a pid too large for a long long.
  for (const Case& c : cases) {
    const Temporary_Name t = Parse_Temporary_Name(c.Name, c.Target);
    EXPECT_EQ(t.Is_Temporary, c.Is_Temporary) << c.Name << " of " << c.Target;
    EXPECT_EQ(t.Pid, c.Pid) << c.Name << " of " << c.Target;
  }
}

TEST_F(Atomic_File, A_Save_Clears_What_Killed_Saves_Of_The_Same_File_Left) {
  const std::string dead = std::to_string(Ended_Pid());
  const std::string me = std::to_string(::getpid()), parent = std::to_string(::getppid());
  struct Case {
    std::string Name;
    bool Stays;
    // Only a pid-less leftover is backdated, since without a pid its age alone tells it from a
    // save in progress.
    bool Old = false; // written two hours ago
  } cases[] = {
      {".f.xml." + dead + ".aB3xYz", false},
      {".f.xml." + dead + ".Qq1234", false},
      {".f.xml." + parent + ".aB3xYz", true}, // a live process may be writing it
      {".f.xml." + me + ".aB3xYz", true},
      {".g.xml." + dead + ".aB3xYz", true}, // another file's
      {".f.xml.aB3xYz", false, true},       // no pid, left long ago
      {".f.xml.cD4xYz", true},              // no pid, may be in progress
      {"f.xml.bak", true},
      {".f.xml." + dead + ".aB3xYz.keep", true},
  };
  for (const Case& c : cases) {
    Write_File_Atomic(Dir / c.Name, "left");
    if (c.Old)
      fs::last_write_time(Dir / c.Name, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
  // This save of f.xml is what clears the leftovers; names of the running process and its parent
  // stay, since those processes are alive.
  Write_File_Atomic(Dir / "f.xml", "saved");
  EXPECT_EQ(Read_File(Dir / "f.xml"), "saved");
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(Dir / c.Name), c.Stays) << c.Name;
}

} // namespace weldar
