#pragma once
// Shared by the compiler tests: a project folder in a temporary directory,
// a "ParGen.xml" made of (element, text) pairs, and field access in the
// compiled block images.
#include "app/Projects.h"
#include "compiler/Bank_Image.h"
#include "compiler/Compile_Banks.h"
#include "compiler/Record_Layout.h"
#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace weldar::test {

// Compares the bank files compiled from the fixture folder `dir` with the
// files in its "golden" folder. A missing golden fails, and so does a golden
// of a file the compile no longer writes. After a deliberate change of the
// bank format, write them anew and review the difference before committing:
//   WELDAR_UPDATE_GOLDEN=1 ctest --test-dir build -R Golden
inline void Expect_Golden_Banks(const std::filesystem::path& dir, int type) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::exists(dir / "ParGen.xml")) << "missing fixture " << dir;
  const Compiled_Banks banks = Compile_Banks(type, Set_Files(type, dir));
  const bool update = std::getenv("WELDAR_UPDATE_GOLDEN") != nullptr;
  std::set<std::string> names;
  for (const Bank_File& f : banks.Files) {
    names.insert(f.Name);
    const fs::path golden = dir / "golden" / f.Name;
    const std::string bytes(f.Bytes.begin(), f.Bytes.end());
    if (update) {
      fs::create_directories(golden.parent_path());
      Write_File_Atomic(golden, bytes);
      continue;
    }
    ASSERT_TRUE(fs::exists(golden)) << "missing golden " << golden;
    EXPECT_TRUE(Read_File(golden) == bytes) << f.Name << " differs from " << golden;
  }
  if (fs::exists(dir / "golden")) {
    for (const auto& e : fs::directory_iterator(dir / "golden"))
      EXPECT_TRUE(names.count(e.path().filename().string())) << "golden of a file not written: " << e.path();
  }
}

using Elements = std::vector<std::pair<std::string, std::string>>;

inline std::string Par_Gen_Xml(const Elements& elements) {
  std::string xml = "<Par_Gen>";
  for (const auto& [name, text] : elements)
    xml += "<" + name + ">" + text + "</" + name + ">";
  return xml + "</Par_Gen><!--SW_VERSION = 1.301-->";
}

// A project folder with its "bin" folder, removed at the end of the test.
class Temp_Project {
public:
  Temp_Project() { std::filesystem::create_directory(Folder / "bin"); }

  void Write(const std::string& name, const std::string& text) const {
    Write_File_Atomic(Folder / name, text);
  }
  void Par_Gen(const Elements& elements) const { Write("ParGen.xml", Par_Gen_Xml(elements)); }
  Project_Files Files(int type) const { return Set_Files(type, Folder); }
  Compiled_Banks Compile(int type) const { return Compile_Banks(type, Files(type)); }

  Temp_Folder Temp;
  const std::filesystem::path Folder = Temp.Path;
};

inline const Bank_File* Find_File(const Compiled_Banks& banks, const std::string& name) {
  for (const Bank_File& f : banks.Files)
    if (f.Name == name)
      return &f;
  return nullptr;
}

inline const std::vector<uint8_t>& File_Bytes(const Compiled_Banks& banks, const std::string& name) {
  static const std::vector<uint8_t> none;
  const Bank_File* f = Find_File(banks, name);
  EXPECT_NE(f, nullptr) << name << " not written";
  return f ? f->Bytes : none;
}

// The first block image of that record in the compiled files.
inline std::vector<uint8_t> Block_Of(const Compiled_Banks& banks, Record_Kind record) {
  for (const Bank_File& f : banks.Files)
    for (const Segment& s : f.Segments)
      if ((s.Kind == Segment_Kind::Header_Image || s.Kind == Segment_Kind::Param_Image) &&
          s.Record == record && s.Offset + Block_Size <= f.Bytes.size())
        return {f.Bytes.begin() + static_cast<std::ptrdiff_t>(s.Offset),
                f.Bytes.begin() + static_cast<std::ptrdiff_t>(s.Offset + Block_Size)};
  ADD_FAILURE() << "no block of " << Record_Name(record);
  return std::vector<uint8_t>(Block_Size, 0);
}

inline size_t Block_Offset(const Field& f) {
  return f.Record == Record_Kind::Header ? Header_Image_Offset(f.Offset) : f.Offset;
}

// A number field (element `index` of an array) read from a block image.
inline uint32_t Value(const std::vector<uint8_t>& block, const Field& f, uint32_t index = 0) {
  return static_cast<uint32_t>(Get_Le(block, Block_Offset(f) + index * f.Element_Width(), f.Element_Width()));
}

// A field's bytes as a string (texts, addresses, byte areas).
inline std::string Raw(const std::vector<uint8_t>& block, const Field& f) {
  return std::string(block.begin() + static_cast<std::ptrdiff_t>(Block_Offset(f)),
                     block.begin() + static_cast<std::ptrdiff_t>(Block_Offset(f) + f.Width()));
}

// A text field's expected bytes: the text, then zeros to the field's width.
inline std::string Padded(const std::string& text, const Field& f) {
  std::string s = text;
  s.resize(f.Width(), '\0');
  return s;
}

inline std::string Ip_Bytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)};
}

// The bytes of the first segment of that kind in the compiled files; empty
// when there is none.
inline std::vector<uint8_t> Find_Segment_Bytes(const Compiled_Banks& banks, Segment_Kind kind) {
  for (const Bank_File& f : banks.Files)
    for (const Segment& s : f.Segments)
      if (s.Kind == kind)
        return {f.Bytes.begin() + static_cast<std::ptrdiff_t>(s.Offset),
                f.Bytes.begin() + static_cast<std::ptrdiff_t>(s.Offset + s.Length)};
  return {};
}
// The same, a failure when there is none.
inline std::vector<uint8_t> Segment_Bytes(const Compiled_Banks& banks, Segment_Kind kind) {
  for (const Bank_File& f : banks.Files)
    for (const Segment& s : f.Segments)
      if (s.Kind == kind)
        return Find_Segment_Bytes(banks, kind);
  ADD_FAILURE() << "no segment " << Segment_Name(kind);
  return {};
}

#ifdef WELDAR_BIN_DIR
// weldar-cli run as a user runs it: `args` is a shell word list (quote paths
// with '...'); its output goes through files in `scratch`.
struct Cli_Run {
  int Exit = -1;
  std::string Out, Err;
};

inline Cli_Run Run_Weldar_Cli(const std::filesystem::path& scratch, const std::string& args) {
  namespace fs = std::filesystem;
  const fs::path out = scratch / "cli.out", err = scratch / "cli.err";
  const std::string command = "'" + (fs::path(WELDAR_BIN_DIR) / "weldar-cli").string() + "' " + args + " >'" +
                              out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  Cli_Run r;
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Out = Read_File(out);
  r.Err = Read_File(err);
  return r;
}
#endif

} // namespace weldar::test
