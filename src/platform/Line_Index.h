#pragma once
// Line numbers of byte offsets in a text, for the messages that name the
// line of a fault in a file. The index is taken before the text is parsed
// in place, since the parser rewrites what it reads.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace weldar {

// Line numbers of byte offsets in the text read.
class Line_Index {
public:
  explicit Line_Index(std::string_view text) {
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr; ++p)
      Breaks.push_back(static_cast<size_t>(p - text.data()));
    const size_t last_tag = text.rfind('>');
    One_Line = Breaks.empty() || last_tag == std::string_view::npos || Breaks.front() > last_tag;
  }
  // Whether every element lies on the first line, as in the files the
  // windows write: no row then needs its line looked up.
  bool All_On_One_Line() const { return One_Line; }
  int Line(ptrdiff_t offset) const {
    if (offset < 0)
      return 0;
    return 1 + static_cast<int>(std::lower_bound(Breaks.begin(), Breaks.end(), static_cast<size_t>(offset)) -
                                Breaks.begin());
  }

private:
  friend class Line_Cursor;
  std::vector<size_t> Breaks;
  bool One_Line = true;
};

// Lines of offsets that grow, as a document's rows do: each found from the
// last one onwards instead of by a search of the whole index.
class Line_Cursor {
public:
  explicit Line_Cursor(const Line_Index& index) : Index(index) {}
  int operator()(ptrdiff_t offset) {
    if (offset < 0)
      return 0;
    const auto at = static_cast<size_t>(offset);
    const std::vector<size_t>& breaks = Index.Breaks;
    if (Next > 0 && breaks[Next - 1] >= at)
      Next = 0; // an offset before the last: start again
    while (Next < breaks.size() && breaks[Next] < at)
      ++Next;
    return 1 + static_cast<int>(Next);
  }

private:
  const Line_Index& Index;
  size_t Next = 0;
};

} // namespace weldar
