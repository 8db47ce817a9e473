#pragma once
// The software options window's decisions, without the window: the pages of
// language slots and the enabling of the connection options.
#include <array>
#include <string>
#include <vector>

namespace weldar {

constexpr int Language_Slots = 6;

struct Language_Page_View {
  int Page = 1;  // N
  int Pages = 0; // M = (languages + 5) / 6
  bool Prev_Visible = false;
  bool Next_Visible = false;
  std::array<std::string, Language_Slots> Slots; // empty: slot hidden
};

Language_Page_View Language_Page(const std::vector<std::string>& languages, int page);

struct Connection_Enabling {
  bool CB_Update_Enabled;
  bool Btn_Check_Update_Enabled;
};

// CB_Update only while internet is ticked (its tick stays); the check button
// only while CB_Update is enabled and ticked.
inline Connection_Enabling Enabling_Rule(bool internet, bool update) {
  return {internet, internet && update};
}

// "Do you want to change the Language from X to Y?" from messages 67, 68, 69.
std::string Language_Question(const std::string& m67, const std::string& from, const std::string& m68,
                              const std::string& to, const std::string& m69);

} // namespace weldar
