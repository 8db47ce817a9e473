#pragma once
// "ParGen.xml" for the readers that take one element at a time: the
// compiler, the description writers, the table windows' limits. The file is
// loaded once, by the settings' own loader, and only the elements of the
// product type's element table are seen (a name the type's file never holds
// reads as missing). What a reader takes for a missing element is the
// element table's default unless the reader names its own: the device's
// value for a missing element differs from the window's default in a few
// places, and those readings say so where they stand.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace weldar {

class ParGen_Values {
public:
  // A project without the file.
  explicit ParGen_Values(int product_type) : Type(product_type) {}
  // The file's elements; a missing file (or an empty path) is a project
  // without it. Throws Weldar_Error naming the file when it cannot be read
  // or is not well-formed XML.
  ParGen_Values(int product_type, const std::filesystem::path& path);

  int Product_Type() const { return Type; }
  bool File_Exists() const { return Exists; }

  // The element's text as stored; nothing when the file or the element is
  // missing, or the type's file has no such element.
  std::optional<std::string_view> Stored(std::string_view name) const;

  // A decimal element: `fallback` when missing or not a number.
  long long Number(std::string_view name, long long fallback) const;
  // A decimal element with the element table's default for a missing one.
  long long Number(std::string_view name) const;
  // A flag: set only for exactly "1".
  bool Flag(std::string_view name) const;
  // A text element: `fallback` when missing.
  std::string Text(std::string_view name, std::string_view fallback) const;
  // A text element with the element table's default for a missing one.
  std::string Text(std::string_view name) const;

private:
  int Type;
  bool Exists = false;
  // The first element of each name; looked up by view, without a copy of the name.
  std::map<std::string, std::string, std::less<>> Elements;
};

} // namespace weldar
