/*
 * Tests the M-Bus data-answer decoder against known telegrams. Data_Answer wraps record bytes in a
 * valid long frame, and Decode_Frame_Slave adds a slave to the vector or updates one, filling its
 * variable list. Each TVariable_MBus carries the raw DIF, DIFE and VIFE texts, a description, a
 * type, a value and an error. A parameterised table covers single records; other tests cover DIFE
 * fields, continued telegrams, the header, the frame check, value texts and a meter's JSON.
 */
#include "MBus_Test_Util.h"

#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace weldar {
namespace {

using test::Data_Answer;
using test::Hex;

// A fixed date and time, copied into every decoded record, keeps the expectations independent of
// the clock.
const Decode_Time When{"01/02/2024", "10:20:30"};

struct Decoded {
  std::vector<TSlave_MBus> Slaves;
  Frame_Decode_Result Result;
  // at(0) throws rather than reading past the end when no slave was decoded, so a bad header shows
  // as a test error.
  const std::vector<TVariable_MBus>& Records() const { return Slaves.at(0).List_Var; }
};

Decoded Decode(std::string_view records_hex) {
  Decoded d;
  std::vector<uint8_t> f = Data_Answer(records_hex);
  EXPECT_TRUE(Is_Valid_Data_Answer(f));
  // -1 means there is no slave yet, so the decoder adds one, and a later telegram of the same
  // meter passes back the returned Slave_Index.
  d.Result = Decode_Frame_Slave(d.Slaves, -1, f, When);
  return d;
}

// One data record and what decoding makes of it. The record checked is the
// last one decoded; `count` is the number of records kept.
struct Record_Case {
  const char* Name;
  const char* Records;
  size_t Count;
  const char* Description;
  int Type;
  int Index;
  std::optional<double> Value; // nullopt: no number
  const char* Value_Text;
  // An empty Error means the record must decode cleanly; a set one must match sterror and raise
  // errata.
  std::string_view Error = {};
};

// PrintTo lets gtest show a failing case by its record bytes instead of a raw dump of the struct.
void PrintTo(const Record_Case& c, std::ostream* os) { *os << c.Records; }

class Record_Cases : public ::testing::TestWithParam<Record_Case> {};

TEST_P(Record_Cases, Decode_As_The_Tables_Say) {
  const Record_Case& c = GetParam();
  Decoded d = Decode(c.Records);
  // Count includes a record that stopped decoding with an error, so the good records before it are
  // still kept.
  ASSERT_EQ(d.Records().size(), c.Count);
  if (c.Count == 0)
    return;
  // Only the last record is compared; earlier ones in a multi-record case show that decoding goes
  // on past them or stops after them.
  const TVariable_MBus& v = d.Records().back();
  EXPECT_EQ(v.Desc_Type_Data, c.Description);
  EXPECT_EQ(v.type_data, c.Type);
  EXPECT_EQ(v.Type_Data_Vife, c.Index);
  EXPECT_EQ(v.Has_Value, c.Value.has_value());
  if (c.Value) {
    // EXPECT_DOUBLE_EQ allows a few units of rounding, which scaled results such as 12345.678 from
    // BCD digits times a power of ten need.
    EXPECT_DOUBLE_EQ(v.Value, *c.Value);
  }
  EXPECT_EQ(v.ValueStr, c.Value_Text);
  EXPECT_EQ(v.sterror, c.Error);
  EXPECT_EQ(v.errata, !c.Error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Decoder, Record_Cases,
    ::testing::Values(
        Record_Case{"Volume_Int32", "04 13 10 27 00 00", 1, "Volume m3", 2, 0, 10.0, "10"},
        Record_Case{"Volume_Bcd8", "0C 13 78 56 34 12", 1, "Volume m3", 2, 0, 12345.678, "12345.678"},
        Record_Case{"Bcd_Top_Nibble_F_Is_Negative", "0C 13 78 56 34 F2", 1, "Volume m3", 2, 0, -2345.678,
                    "-2345.678"},
        Record_Case{"Bcd_Digits_Above_9_Are_Summed", "0A 13 0A 00", 1, "Volume m3", 2, 0, 0.01, "0.01"},
        Record_Case{"Int8_Negative", "01 5B FF", 1, "Flow Temperature °C", 12, 0, -1.0, "-1"},
        Record_Case{"Int24_Sign_From_Bit_23", "03 06 FF FF FF", 1, "Energy Wh", 0, 0, -1000.0, "-1000"},
        Record_Case{"Int48_Sign_From_Bit_47", "06 2B FE FF FF FF FF FF", 1, "Power W", 6, 0, -2.0, "-2"},
        Record_Case{"Int64", "07 03 00 00 00 00 01 00 00 00", 1, "Energy Wh", 0, 0, 4294967296.0,
                    "4294967296"},
        Record_Case{"Real32", "05 2E 00 00 C0 3F", 1, "Power W", 6, 0, 1500.0, "1500"},
        Record_Case{"Small_Value_Text_Has_Exponent", "01 48 01", 1, "Volume Flow ext. m3/s", 10, 0, 1e-9,
                    "1E-9"},
        Record_Case{"Date_Type_G", "02 6C 1F 1C", 1, "Time Point Date (Type G)", 20, 0, std::nullopt,
                    "31/12/08"},
        Record_Case{"Date_Time_Type_F", "04 6D 2B 0F 79 1A", 1, "Time Point Date and Time (Type F)", 20, 0,
                    std::nullopt, "25/10/11 15:43"},
        Record_Case{"Time_Type_J", "03 6D 05 04 17", 1, "Time Point Extended Time Point (Type J)", 20, 0,
                    std::nullopt, "23:04:05"},
        Record_Case{"Date_Time_Type_I", "06 6D 05 04 37 1F 1C 00", 1,
                    "Time Point Extended Date and Time Point (Type I)", 20, 0, std::nullopt,
                    "Monday 31/12/08 23:04:05"},
        Record_Case{"Time_Point_Without_Date_Form_Is_A_Number", "01 6D 07", 1, "Time Point", 20, 0, 7.0, "7"},
        Record_Case{"Duration_Named_Not_Scaled", "02 22 9A 00", 1, "On Time Hours", 4, 0, 154.0, "154"},
        Record_Case{"Table_FD", "01 FD 3A 05", 1, "Dimensionless / No VIF", 19, 37, 5.0, "5"},
        Record_Case{"Table_FD_Volts", "02 FD 48 E6 00", 1, "Electric Units Volts", 19, 38, 23.0, "23"},
        Record_Case{"Table_FD_Reserved", "01 FD 76 05", 1, "Reserved", 19, 0, 5.0, "5"},
        Record_Case{"Table_FD_Units_By_Low_Bits", "01 FD 31 05", 1, "Duration of Tariff Minute(s)", 19, 33,
                    5.0, "5"},
        Record_Case{"Table_FD_Gap", "01 FD 23 05", 1, "Reserved", 19, 0, 5.0, "5"},
        Record_Case{"Table_FB_Three_Exponent_Bits", "01 FB 7A 05", 1, "Cum. Max. of Active Power W", 19, 69,
                    0.5, "0.5"},
        Record_Case{"Table_FB", "04 FB 00 08 00 00 00", 1, "Energy MWh", 19, 51, 0.8, "0.8"},
        Record_Case{"Combinable_After_Primary", "04 93 3B 01 00 00 00", 1,
                    "Volume m3 - Accumulation Only if Positive Contributions (Forward Flow Contribution)", 2,
                    95, 0.001, "0.001"},
        Record_Case{"Combinable_After_FD_From_The_Second", "02 FD C8 FC 01 E6 00", 1,
                    "Electric Units Volts - At Phase L1", 19, 38, 23.0, "23"},
        Record_Case{"Correction_Factors_Scale", "02 FD C8 FD 74 E6 00", 1,
                    "Electric Units Volts - Multiplicative Cerrection Factor: 10^(3) - Moltiplicative "
                    "Correction Factor: 10^(-2)",
                    19, 38, 230.0, "230"},
        Record_Case{"Manufacturer_Vifes_Do_Not_Rescale", "02 FD C8 FF 74 E6 00", 1,
                    "Electric Units Volts - Next VIFEs and Data of This Block Are Manufacturer Specific", 19,
                    38, 23.0, "23"},
        Record_Case{"Limit_Exceed_Duration", "02 A6 5E 05 00", 1,
                    "Operating Time Hours - Duration 02 of Last Upper Limit Exceed", 5, 100, 5.0, "5"},
        Record_Case{"Plain_Text_Unit_With_Number", "02 FC 03 48 52 25 74 D4 11", 1,
                    "Vif in following String - Moltiplicative Correction Factor: 10^(-2)", 21, 103, 45.64,
                    "45.64"},
        Record_Case{"Plain_Text_Unit_With_Text", "0D 7C 01 41 03 43 42 41", 1, "Vif in following String", 21,
                    0, std::nullopt, "ABC"},
        Record_Case{"Text_Record_In_Reading_Order", "0D FD 0B 06 35 33 32 44 56 52", 1,
                    "Parameter Set Identification", 19, 6, std::nullopt, "RVD235"},
        Record_Case{"Variable_Positive_Bcd", "0D 13 C2 34 12", 1, "Volume m3", 2, 0, 1.234, "1.234"},
        Record_Case{"Variable_Negative_Bcd", "0D 13 D2 34 12", 1, "Volume m3", 2, 0, -1.234, "-1.234"},
        Record_Case{"Variable_Binary_Has_No_Number", "0D 13 E2 34 12", 1, "Volume m3", 2, 0, std::nullopt,
                    "0"},
        Record_Case{"Filler_Between_Records_Skipped", "2F 2F 01 13 05 2F 01 13 07 2F", 2, "Volume m3", 2, 0,
                    0.007, "0.007"},
        Record_Case{"Special_Dif_With_Difes_Skipped", "8F 01 13 01 13 05", 1, "Volume m3", 2, 0, 0.005,
                    "0.005"},
        Record_Case{"Manufacturer_Data_Not_Kept", "01 13 05 0F 01 02 03", 1, "Volume m3", 2, 0, 0.005,
                    "0.005"},
        Record_Case{"Any_Vif_Stops_Without_Adding", "01 13 05 01 7E 05 01 13 05", 1, "Volume m3", 2, 0, 0.005,
                    "0.005"},
        Record_Case{"Selection_For_Readout_Stops", "01 13 05 08 13 01 13 05", 2, "", -1, 0, std::nullopt, "",
                    Err_Not_Analysable},
        Record_Case{"Special_Dif_3F_Stops", "01 13 05 3F 13 01 13 05", 2, "", -1, 0, std::nullopt, "",
                    Err_Data_Type},
        Record_Case{"Reserved_Lvar_Stops", "0D 13 FB 01 13 05", 1, "", -1, 0, std::nullopt, "",
                    Err_Not_Analysable},
        // Records that run past the end of the telegram.
        Record_Case{"Data_Past_End", "01 13 05 04 13 10 27", 2, "", -1, 0, std::nullopt, "",
                    Err_Not_Analysable},
        Record_Case{"Dife_Chain_Past_End", "84 80 80", 1, "", -1, 0, std::nullopt, "", Err_Not_Analysable},
        Record_Case{"No_Vif", "04", 1, "", -1, 0, std::nullopt, "", Err_Not_Analysable},
        Record_Case{"Vife_Chain_Past_End", "04 93 BB", 1, "", -1, 0, std::nullopt, "", Err_Not_Analysable},
        Record_Case{"Plain_Text_Past_End", "03 FC 20 03 43", 1, "", -1, 0, std::nullopt, "",
                    Err_Not_Analysable},
        Record_Case{"Lvar_Past_End", "0D 13", 1, "", -1, 0, std::nullopt, "", Err_Not_Analysable},
        Record_Case{"Lvar_Data_Past_End", "0D 78 0A 41 42", 1, "", -1, 0, std::nullopt, "",
                    Err_Not_Analysable}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Decoder, Storage_Tariff_And_Subunit_Come_From_The_Difes_Last_First) {
  struct Case {
    const char* Record;
    uint64_t Storage;
    uint32_t Tariff;
    uint16_t Subunit;
  };
  // The fields are assembled from each DIFE in turn, and a chain of ten DIFEs is enough to fill
  // all 20 tariff bits.
  for (const Case& c :
       {Case{"44 13 05 00 00 00", 1, 0, 0}, Case{"C4 5A 13 05 00 00 00", 21, 1, 1},
        Case{"84 81 02 13 05 00 00 00", 0x42, 0, 0}, Case{"84 B0 E0 10 13 05 00 00 00", 0, 0x1B, 2},
        // Ten DIFEs give the tariff its full 20 bits.
        Case{"84 B0 B0 B0 B0 B0 B0 B0 B0 B0 30 13 05 00 00 00", 0, 0xFFFFF, 0}}) {
    Decoded d = Decode(c.Record);
    ASSERT_EQ(d.Records().size(), 1u) << c.Record;
    const TVariable_MBus& v = d.Records()[0];
    EXPECT_EQ(v.storage_number, c.Storage) << c.Record;
    EXPECT_EQ(v.tarif, c.Tariff) << c.Record;
    EXPECT_EQ(v.device, c.Subunit) << c.Record;
  }
}

TEST(Decoder, A_Record_Keeps_Its_Bytes_And_Texts) {
  // DIFE and VIFE texts give each byte as "$" hex with a trailing blank, the data text keeps frame
  // order, and dato_A reads the bytes low first, so 10 27 00 00 gives 0x2710 = 10000.
  Decoded d = Decode("B4 40 93 3B 10 27 00 00");
  const TVariable_MBus& v = d.Records().at(0);
  EXPECT_EQ(v.DIF, "$B4");
  EXPECT_EQ(v.DIFE, "$40 ");
  EXPECT_EQ(v.VIFE, "$3B ");
  EXPECT_EQ(v.totdati, "10270000");
  EXPECT_EQ(v.dato_A, 10000u);
  EXPECT_EQ(v.nbyte, 4);
  EXPECT_EQ(v.numdife, 1);
  EXPECT_EQ(v.function_fild, 3);
  EXPECT_EQ(v.FunctionFieldStr, "Value during error state");
  EXPECT_EQ(v.DataFieldStr, "32 Bit Integer");
  EXPECT_EQ(v.descdim, "32 Bit Integer");
  EXPECT_EQ(v.casovif, 0);
  EXPECT_EQ(v.vifvalue, 0x93);
  EXPECT_EQ(v.datagiorno, When.Date);
  EXPECT_EQ(v.tempo, When.Time);
}

TEST(Decoder, Dif_1F_Announces_A_Further_Telegram_Of_The_Same_Meter) {
  std::vector<TSlave_MBus> slaves;
  // A 1F DIF at the end leaves r.Last false and sets More_Follows. Passing r.Slave_Index back adds
  // the next telegram's record to the same slave and clears the flag.
  Frame_Decode_Result r = Decode_Frame_Slave(slaves, -1, Data_Answer("01 13 05 1F"), When);
  EXPECT_FALSE(r.Last);
  EXPECT_TRUE(slaves.at(0).More_Follows);
  r = Decode_Frame_Slave(slaves, r.Slave_Index, Data_Answer("01 13 07"), When);
  EXPECT_TRUE(r.Last);
  ASSERT_EQ(slaves.size(), 1u);
  EXPECT_EQ(slaves[0].List_Var.size(), 2u);
  EXPECT_FALSE(slaves[0].More_Follows);
}

TEST(Decoder, Header_Gives_The_Meter) {
  std::vector<TSlave_MBus> slaves;
  // The extra arguments set the primary address and the four identification bytes, which read back
  // low byte first as "54000834".
  Decode_Frame_Slave(slaves, -1, Data_Answer("", 7, "34 08 00 54"), When);
  const TSlave_MBus& s = slaves.at(0);
  EXPECT_EQ(s.Primary_Addresss, 7);
  EXPECT_EQ(s.Secondary_Addresss, "54000834");
  EXPECT_EQ(s.descManufacture, "ABC");
  EXPECT_EQ(s.Version, 1u);
  EXPECT_EQ(s.Medium, 7u);
  EXPECT_EQ(s.descmedium, "Water");
  EXPECT_EQ(s.Status, 0u);
  EXPECT_TRUE(s.List_Var.empty());
}

TEST(Decoder, Manufacturer_Letters_And_Medium_Texts) {
  EXPECT_EQ(Trova_Man(0x0443), "ABC");
  EXPECT_EQ(Trova_Man(0x1596), "ELV");
  EXPECT_EQ(Trova_Man(0x0000), "???");
  EXPECT_EQ(Medium_Text(2), "Electricity");
  EXPECT_EQ(Medium_Text(12), "Heat (inlet) ");
  EXPECT_EQ(Medium_Text(22), "Cold Water");
  // Codes past the table, and 0, fall back to "Other"; the trailing blank of the inlet text is
  // part of it.
  EXPECT_EQ(Medium_Text(0x16 + 10), "Other");
  EXPECT_EQ(Medium_Text(0), "Other");
}

TEST(Decoder, Value_Texts) {
  // Format_Value rounds away binary noise such as 0.1 + 0.2 but keeps a 15-digit integer whole,
  // and large or small magnitudes switch to an upper-case E exponent without a plus sign or
  // padding.
  EXPECT_EQ(Format_Value(10), "10");
  EXPECT_EQ(Format_Value(0.1 + 0.2), "0.3");
  EXPECT_EQ(Format_Value(-2345.678), "-2345.678");
  EXPECT_EQ(Format_Value(1e20), "1E20");
  EXPECT_EQ(Format_Value(1.5e-7), "1.5E-7");
  EXPECT_EQ(Format_Value(123456789012345.0), "123456789012345");
  EXPECT_EQ(Format_Value(std::nan("")), "NAN");
}

TEST(Decoder, The_Text_Of_A_Scaled_Integer_Is_The_Text_Of_Its_Value) {
  // Each integer becomes an eight-byte record under several VIFs, and its text must equal
  // Format_Value of the stored double at every scale, including values near the limit of double
  // precision.
  for (int64_t n : {1LL, -1LL, 5LL, 10LL, 100LL, 120LL, 1005LL, 12345678LL, -2345678LL, 100000LL,
                    999999999999999LL, -999999999999999LL, 1000000000000000LL, 123456789012345678LL}) {
    for (uint8_t vif : {0x10, 0x13, 0x15, 0x16, 0x17, 0x48, 0x4F}) {
      char rec[64];
      std::snprintf(rec, sizeof rec, "07 %02X", vif);
      std::string hex = rec;
      for (int k = 0; k < 8; ++k) {
        // The bytes of n go out low byte first, the order in which the decoder reads integers.
        std::snprintf(rec, sizeof rec, " %02X",
                      static_cast<unsigned>((static_cast<uint64_t>(n) >> (8 * k)) & 0xFF));
        hex += rec;
      }
      Decoded d = Decode(hex);
      ASSERT_EQ(d.Records().size(), 1u);
      EXPECT_EQ(d.Records()[0].ValueStr, Format_Value(d.Records()[0].Value)) << n << " VIF " << int(vif);
    }
  }
}

TEST(Decoder, A_Frame_Shorter_Than_Its_Header_Adds_Nothing) {
  std::vector<TSlave_MBus> slaves;
  // The frame is closed properly but is shorter than the fixed data header, so it fails the check
  // and the decoder returns -1 without adding a slave.
  std::vector<uint8_t> f = Hex("68 03 03 68 08 01 72 7B 16");
  EXPECT_FALSE(Is_Valid_Data_Answer(f));
  Frame_Decode_Result r = Decode_Frame_Slave(slaves, -1, f, When);
  EXPECT_EQ(r.Slave_Index, -1);
  EXPECT_TRUE(slaves.empty());
}

TEST(Decoder, Data_Answer_Check) {
  std::vector<uint8_t> good = Data_Answer("01 13 05");
  EXPECT_EQ(Data_Answer_Problem(good), "");
  struct Case {
    size_t Offset;
    uint8_t Value;
    const char* Problem;
  };
  // Each case corrupts one byte of a good frame: the start bytes at 0 and 3, the second length
  // byte, the stop byte, and the checksum just before it.
  for (const Case& c :
       {Case{0, 0x10, "not a long frame (68 L L 68)"}, Case{3, 0x10, "not a long frame (68 L L 68)"},
        Case{2, 0x01, "the two length fields differ"}, Case{good.size() - 1, 0x17, "no stop byte 16"},
        Case{good.size() - 2, 0x00, "bad checksum"}}) {
    std::vector<uint8_t> f = good;
    f[c.Offset] = c.Value;
    EXPECT_EQ(Data_Answer_Problem(f), c.Problem) << c.Offset;
  }
  // A single-byte acknowledgement fails the length check before any other check is reached.
  EXPECT_EQ(Data_Answer_Problem(Hex("E5")), "too short for a data answer");
}

TEST(Decoder, Json_Of_A_Meter) {
  std::vector<TSlave_MBus> slaves;
  Decode_Frame_Slave(slaves, -1, Data_Answer("04 13 10 27 00 00 0D FD 0B 02 22 41"), When);
  // The JSON gives the raw fields as hex without "$" and the manufacturer code in decimal. A
  // record without a number gets a null value, and the text record's value_text is in reading
  // order with its quote escaped.
  EXPECT_EQ(
      Slave_Json(slaves.at(0)),
      R"({"primary_address":1,"secondary_address":"12345678","manufacturer":"ABC","manufacturer_code":1091,)"
      R"("version":1,"medium":7,"medium_text":"Water","status":0,"more_follows":false,"records":[)"
      R"({"dif":"04","difes":"","vif":"13","vifes":"","vif_ascii":"","data":"10270000",)"
      R"("data_field":"32 Bit Integer","function":0,"storage":0,"tariff":0,"subunit":0,"type":2,)"
      R"("vife_index":0,"description":"Volume m3","value":10,"value_text":"10","error":""},)"
      R"({"dif":"0D","difes":"","vif":"FD","vifes":"0B","vif_ascii":"","data":"2241",)"
      R"("data_field":"Variable Length - ASCII String with 2characters","function":0,"storage":0,)"
      R"("tariff":0,"subunit":0,"type":19,"vife_index":6,"description":"Parameter Set Identification",)"
      R"("value":null,"value_text":"A\"","error":""}]})");
}

} // namespace
} // namespace weldar
