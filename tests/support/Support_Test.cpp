/*
 * Tests that each Temp_Folder is a new empty folder under the system's temporary folder, named
 * after the test and the process, and removed with its contents even when rights were taken away
 * inside it. It also tests that the fixture gives a folder, and that Own_Address is well formed,
 * stable for one net and different between nets.
 */
#include "support/Loopback_Address.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

TEST(Temp_Folder, Each_Is_Empty_Its_Own_And_Gone_With_Everything_In_It) {
  fs::path first, second;
  {
    // Two folders of one test must differ, and the label's slash and spaces are expected as
    // underscores.
    Temp_Folder a, b("label/with spaces");
    first = a.Path;
    second = b.Path;
    EXPECT_NE(first, second);
    for (const fs::path& p : {first, second}) {
      EXPECT_TRUE(fs::is_directory(p));
      EXPECT_TRUE(fs::is_empty(p));
      EXPECT_EQ(p.parent_path(), fs::temp_directory_path());
      EXPECT_NE(p.filename().string().find(std::to_string(::getpid())), std::string::npos) << p;
      EXPECT_NE(p.filename().string().find("Each_Is_Empty"), std::string::npos) << p;
    }
    EXPECT_NE(second.filename().string().find("label_with_spaces"), std::string::npos) << second;
    // A tree a test left without rights still goes.
    fs::create_directories(a / "x" / "y");
    std::ofstream(a / "x" / "y" / "f") << "data";
    // With write rights gone from both folders a plain remove_all fails, so the check after the
    // block tests the destructor's second attempt.
    fs::permissions(a / "x" / "y", fs::perms::owner_read);
    fs::permissions(a / "x", fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

class Temp_Folder_Fixture : public Temp_Folder_Test {};

TEST_F(Temp_Folder_Fixture, Gives_Each_Test_A_Folder) { EXPECT_TRUE(fs::is_directory(Dir)); }

TEST(Own_Address, Is_In_127_8_And_Stays_Per_Net) {
  // Nets 0 and 255 check that both ends of the second octet pass through unchanged.
  for (int net : {0, 5, 6, 7, 255}) {
    const std::string a = Own_Address(net);
    EXPECT_EQ(a, Own_Address(net));
    std::istringstream in(a);
    int octet[4] = {};
    char dot = 0;
    in >> octet[0] >> dot >> octet[1] >> dot >> octet[2] >> dot >> octet[3];
    // eof without fail means that exactly four numbers were read and nothing followed them.
    ASSERT_TRUE(in.eof() && !in.fail()) << a;
    EXPECT_EQ(octet[0], 127) << a;
    EXPECT_EQ(octet[1], net) << a;
    for (int k : {2, 3})
      EXPECT_TRUE(octet[k] >= 1 && octet[k] <= 254) << a;
  }
  EXPECT_NE(Own_Address(6), Own_Address(7));
}

} // namespace weldar
