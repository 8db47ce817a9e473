/*
 * Turns the language list into pages of six slots and joins the language-change question from its
 * fragments, with no widgets involved.
 */
#include "lang/Options_Presenter.h"

namespace weldar {

Language_Page_View Language_Page(const std::vector<std::string>& languages, int page) {
  Language_Page_View v;
  v.Page = page;
  // Rounds up, so 7 languages give (7 + 5) / 6 = 2 pages.
  v.Pages = (static_cast<int>(languages.size()) + 5) / 6;
  v.Prev_Visible = page != 1;
  v.Next_Visible = page != v.Pages;
  const int first = page * 6 - 6;
  for (int k = 0; k < Language_Slots; ++k) {
    const int i = first + k;
    if (i >= 0 && i < static_cast<int>(languages.size()))
      v.Slots[static_cast<size_t>(k)] = languages[static_cast<size_t>(i)];
  }
  return v;
}

std::string Language_Question(const std::string& m67, const std::string& from, const std::string& m68,
                              const std::string& to, const std::string& m69) {
  return m67 + from + m68 + to + m69;
}

} // namespace weldar
