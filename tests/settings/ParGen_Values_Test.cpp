// Single elements of "ParGen.xml" as the compiler and the other one-element
// readers see them.
#include "settings/ParGen_Values.h"

#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {
namespace {

class ParGen_Values_Test : public Temp_Folder_Test {};

TEST_F(ParGen_Values_Test, Reads_Stored_Elements_And_Takes_Defaults_Only_For_Missing_Ones) {
  // Type 12: PROFINET / Modbus TCP slave.
  Write_File_Atomic(Dir / "ParGen.xml", "<Par_Gen><MODBUS_TCP_Slave_NB_IN>100</MODBUS_TCP_Slave_NB_IN>"
                                        "<MODBUS_TCP_Slave_NB_OUT>x</MODBUS_TCP_Slave_NB_OUT>"
                                        "<Modbus_TCP_Slave_READ_INPUT_REG>1</Modbus_TCP_Slave_READ_INPUT_REG>"
                                        "<MODBUS_TCP_Slave_NB_IN>7</MODBUS_TCP_Slave_NB_IN>"
                                        "<CAN_BAUD>3</CAN_BAUD></Par_Gen>");
  const ParGen_Values v(12, Dir / "ParGen.xml");
  EXPECT_TRUE(v.File_Exists());
  EXPECT_EQ(v.Number("MODBUS_TCP_Slave_NB_IN"), 100);   // the first element of a name counts
  EXPECT_EQ(v.Number("MODBUS_TCP_Slave_NB_OUT", 9), 9); // not a number
  EXPECT_EQ(v.Number("Modbus_TCP_Slave_Port"), 502);    // missing: the table's default
  EXPECT_TRUE(v.Flag("Modbus_TCP_Slave_READ_INPUT_REG"));
  EXPECT_FALSE(v.Flag("Modbus_TCP_Slave_SWAPBYTES"));
  // An element type 12's file never holds is not seen, even when written in.
  EXPECT_FALSE(v.Stored("CAN_BAUD"));
  EXPECT_THROW(v.Number("CAN_BAUD"), std::logic_error);
}

TEST_F(ParGen_Values_Test, A_Missing_File_Reads_Defaults_And_A_Malformed_One_Is_Refused) {
  const ParGen_Values none(12, Dir / "ParGen.xml");
  EXPECT_FALSE(none.File_Exists());
  EXPECT_EQ(none.Number("MODBUS_TCP_Slave_NB_IN"), 512);
  EXPECT_EQ(none.Text("PROFINET_NAME_STA", "fallback"), "fallback");

  Write_File_Atomic(Dir / "ParGen.xml", "<Par_Gen><PROFINET_IP1>10</Par_Gen>");
  try {
    ParGen_Values bad(12, Dir / "ParGen.xml");
    FAIL() << "a malformed file was read";
  } catch (const Weldar_Error& e) {
    EXPECT_NE(std::string(e.what()).find("ParGen.xml"), std::string::npos) << e.what();
  }
}

} // namespace
} // namespace weldar
