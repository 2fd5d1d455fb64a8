#pragma once
// Splitting a command or a script line into its words, without streams: the browser
// build would otherwise carry the whole of the C++ locale machinery for it.
#include <string>
#include <string_view>
#include <vector>

namespace daxo {

// The words of `text`, split at spaces, tabs, line and page breaks, as `>>` does.
inline std::vector<std::string> SplitWords(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  std::vector<std::string> words;
  for (size_t start = text.find_first_not_of(kSpace); start != std::string_view::npos;) {
    const size_t end = text.find_first_of(kSpace, start);
    words.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    start = end == std::string_view::npos ? end : text.find_first_not_of(kSpace, end);
  }
  return words;
}

}  // namespace daxo
