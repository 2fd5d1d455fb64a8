#pragma once
// A line the player types or pastes into, such as the room to join. What it takes is
// plain: a room's name, an address or a page's link, all printable ASCII, so anything
// else is refused whole with a line that says why, and nothing already typed is lost.
#include <cstddef>
#include <string>
#include <string_view>

namespace daxo::menu {

class TextField {
 public:
  // Longer than any room link, short enough to show.
  static constexpr size_t kMost = 256;

  // Adds typed or pasted text at the end. A paste's line breaks and spaces at either
  // end are dropped (a copied line often has them). False, with `error` and the field
  // as it was, for text with other control characters, text outside printable ASCII,
  // or text that would make the field longer than kMost.
  bool Insert(std::string_view text, std::string& error);
  // Takes away the last character, if any.
  void Backspace();
  void Clear() { text_.clear(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace daxo::menu
