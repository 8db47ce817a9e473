#pragma once
// The mapping tables of a project: which tables the product type has, their
// descriptions with the limits read from "ParGen.xml", and their files.
#include "app/Projects.h"
#include "tables/Table_Model.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace weldar {

// What a table's grids depend on besides the product type: the sizes of the
// data areas the rows address and the SNMP map selection.
struct Table_Context {
  int Product_Type = 0;
  int NByte_IN = 1024;     // area the read rows fill
  int NByte_OUT = 1024;    // area the write rows take from
  int Select_Type_Map = 1; // 1: the agent maps data by its fixed map; 0: rows carry a format
};

// A table of a project: its description and its file.
struct Project_Table {
  Table_Def Def;
  std::filesystem::path Path;
};

// The tables of the product type in the order of the main window, with the
// limits the windows read when shown. Throws Weldar_Error when "ParGen.xml"
// is needed and is not well-formed.
std::vector<Project_Table> Project_Tables(int product_type, const Project_Files& files);
// One table by its command-line name; nothing when the type has no such table.
std::optional<Project_Table> Find_Project_Table(int product_type, const Project_Files& files,
                                                std::string_view name);
// The command-line names of the type's tables.
std::vector<std::string> Project_Table_Names(int product_type);

// The first failing check of the type's tables, in the order above, as the
// windows' OK finds it; nothing when every table passes. Missing files pass;
// a malformed file throws Weldar_Error naming it and the line.
struct Project_Check {
  std::filesystem::path File;
  Table_Check Check;
};
std::optional<Project_Check> Check_Project_Tables(int product_type, const Project_Files& files);

// Reads a decimal element of "ParGen.xml": `fallback` when the element is
// missing or not a number, `no_file` when there is no file.
long long Par_Gen_Number(const std::filesystem::path& par_gen, const char* element, long long fallback,
                         long long no_file);

} // namespace weldar
