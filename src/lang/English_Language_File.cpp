// Writes the English language file from the built-in texts, at build time:
// it ships with the program, so that a new app folder has a language to
// choose and translators a complete file to start from.
//
//   weldar_english_language FILE
#include "lang/Message_Catalog.h"
#include "platform/Atomic_File.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  using namespace weldar;
  if (argc != 2) {
    std::cerr << "usage: weldar_english_language FILE\n";
    return 2;
  }
  try {
    Write_File_Atomic(argv[1], Language_Template(Built_In_Catalog(), "English"));
  } catch (const std::exception& e) {
    std::cerr << "weldar_english_language: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
