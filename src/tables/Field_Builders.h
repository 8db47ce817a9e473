#pragma once
// Short ways to write a grid's field table. Cells reset to empty and have
// no text of their own for a missing attribute (it is required) unless the
// builder or the caller says otherwise.
#include "tables/Table_Model.h"

#include <string>
#include <vector>

namespace weldar::fields {

// Column 0: the row number.
inline Field_Def Row_Number(int title) {
  Field_Def f;
  f.Column = 0;
  f.Title = title;
  f.Editor = Editor_Kind::Fixed;
  f.Missing = "";
  return f;
}

inline Field_Def Text(std::string attribute, int column, int title, int max_length = 0) {
  Field_Def f;
  f.Attribute = std::move(attribute);
  f.Column = column;
  f.Title = title;
  f.Max_Length = max_length;
  return f;
}

inline Field_Def Integer(std::string attribute, int column, int title, long long min, long long max) {
  Field_Def f = Text(std::move(attribute), column, title);
  f.Type = Value_Type::Integer;
  f.Min = min;
  f.Max = max;
  return f;
}

inline Field_Def Ip_Address(std::string attribute, int column, int title) {
  Field_Def f = Text(std::move(attribute), column, title);
  f.Type = Value_Type::Ip_Address;
  return f;
}

inline Field_Def List(std::string attribute, int column, int title, std::vector<std::string> items) {
  Field_Def f = Text(std::move(attribute), column, title);
  f.Editor = Editor_Kind::List;
  f.Items = std::move(items);
  return f;
}

// A list of the numbers from..to as texts (List_Items makes them), cells
// read as integers.
inline Field_Def Number_List(std::string attribute, int column, int title, int from, int to) {
  Field_Def f = List(std::move(attribute), column, title, {});
  f.Number_Items = true;
  f.Type = Value_Type::Integer;
  f.Min = from;
  f.Max = to;
  return f;
}

// A check box; a missing attribute reads as `missing`.
inline Field_Def Check_Box(std::string attribute, int column, int title, std::string missing = "N") {
  Field_Def f = Text(std::move(attribute), column, title);
  f.Editor = Editor_Kind::Check_Box;
  f.Type = Value_Type::Flag;
  f.Missing = std::move(missing);
  return f;
}

// With a text for a missing attribute.
inline Field_Def Optional(Field_Def f, std::string missing = "") {
  f.Missing = std::move(missing);
  return f;
}

} // namespace weldar::fields
