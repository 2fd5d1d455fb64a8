/*
 * Trims blanks at both ends of typed or pasted text, then refuses the whole of it if any byte is a
 * control character, is outside printable ASCII, or would push the field past kMost; a refusal
 * leaves the field as it was, and Backspace removes the last byte.
 */
#include "menu/text_field.h"

namespace daxo::menu {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool TextField::Insert(std::string_view text, std::string& error) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      error = "that text has a control character in it; a room, an address or a link has none";
      return false;
    }
    if (u > 0x7E) {
      error = "that text has a letter outside plain ASCII in it; a room, an address or a link has none";
      return false;
    }
  }
  // The length is counted after trimming: with 250 characters held, pasting " abcdefg\n" adds 7
  // and makes 257, which is refused.
  if (text_.size() + text.size() > kMost) {
    error = "that would make " + std::to_string(text_.size() + text.size()) +
            " characters; a room, an address or a "
            "link has at most " +
            std::to_string(kMost);
    return false;
  }
  text_ += text;
  return true;
}

void TextField::Backspace() {
  if (!text_.empty()) text_.pop_back();
}

}  // namespace daxo::menu
