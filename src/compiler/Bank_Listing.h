#pragma once
// A bank file as the device will read it: each block image field by field
// with its value and whether its checksum holds, and the tables by name,
// offset and length.
#include "compiler/Bank_Image.h"
#include "compiler/Record_Layout.h"
#include "compiler/Table_Records.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// What the compiler puts into the file of that name for the product type
// (laid out as for a project without any file); nothing when the type writes
// no file of that name.
std::optional<std::vector<Segment>> Bank_Layout(int product_type, std::string_view file_name);

// A file that is one block image of that record from offset 0.
std::vector<Segment> Block_Layout(Record_Kind kind);

// The record of a `--kind` word: "header", "param", "profibus", "ethernet",
// "mbus-param", "mbus-net".
std::optional<Record_Kind> Record_Kind_From_Name(std::string_view name);

// A field's value in a record's bytes, as the listing shows it: numbers in
// decimal (and hexadecimal), addresses dotted, texts quoted, bytes in hex.
std::string Field_Value_Text(const Field& f, std::span<const uint8_t> record);

// A table record field's number: little-endian, or most significant byte
// first where the field says so.
uint32_t Table_Field_Number(std::span<const uint8_t> record, const Table_Field& f);

// One line of a listing: the offset in the file, the name and the value.
void List_Field_Line(std::ostream& out, size_t at, std::string_view name, std::string_view value);

enum class Table_Listing_Option : uint8_t {
  None,
  Dotted_MSB_First_Addresses // four-byte numbers written first byte first shown as a.b.c.d
};

// The fields of a table record that starts at `at` in the file, one line
// each; reserved fields only when they are not zero.
void List_Record_Fields(std::ostream& out, size_t at, std::span<const uint8_t> record,
                        std::span<const Table_Field> layout,
                        Table_Listing_Option option = Table_Listing_Option::None);

struct Bank_Listing {
  std::string Text;
  bool Checksums_Hold = true; // every block image that the file holds in full
  bool Cut_Short = false;     // a part of the layout ends beyond the file
  // What no compile writes, one line each: a table cut within a record,
  // records that break the rules their encoder keeps (a field out of what it
  // writes, a reserved byte set, a record in use after unused ones, a count
  // of the header record that the table does not match), bytes beyond the
  // layout. Empty for a bank as the compiler writes it.
  std::vector<std::string> Problems;
};

// Lists the file by the layout. Parts at the end of the file whose length
// depends on the project (the Modbus access and CAN frame records, the M-Bus
// parts) take what the file holds; a table the compiler always writes whole
// and a block are reported as cut short where the file ends before them.
Bank_Listing List_Bank(std::string_view file_name, std::span<const uint8_t> bytes,
                       std::vector<Segment> layout);

} // namespace weldar
