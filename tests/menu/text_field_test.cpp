// The line a player types or pastes a room into: what it takes, and what it refuses
// whole, keeping what was typed.
#include "menu/text_field.h"

#include <gtest/gtest.h>

#include <string>

namespace daxo::menu {
namespace {

TEST(TextField, TakesWhatARoomAnAddressOrALinkIsAndRefusesTheRestWhole) {
  const struct {
    std::string pasted;
    bool taken;
    const char* text;  // the field after "daxo-" was typed and this was pasted
    const char* error;  // the start of the line, when refused
  } cases[] = {
      {"7kq2m9xhfa", true, "daxo-7kq2m9xhfa", ""},
      {"  7kq2m9xhfa\r\n", true, "daxo-7kq2m9xhfa", ""},  // a copied line
      {"https://daxo.example.org/index.html?join=daxo-7kq&signal=x", true,
       "daxo-https://daxo.example.org/index.html?join=daxo-7kq&signal=x", ""},
      {"", true, "daxo-", ""},
      {"7kq\x01xhfa", false, "daxo-", "that text has a control character"},
      {"7kq\x1b[2Jxhfa", false, "daxo-", "that text has a control character"},
      {"7kq\x7fxhfa", false, "daxo-", "that text has a control character"},
      {"r\xc3\xa9seau", false, "daxo-", "that text has a letter outside plain ASCII"},
      {std::string(10000, 'x'), false, "daxo-", "that would make 10005 characters"},
      {std::string(TextField::kMost - 5, 'x'), true, nullptr, ""},
  };
  for (const auto& c : cases) {
    TextField field;
    std::string error;
    ASSERT_TRUE(field.Insert("daxo-", error));
    EXPECT_EQ(c.taken, field.Insert(c.pasted, error)) << c.pasted.substr(0, 40);
    if (c.text) {
      EXPECT_EQ(c.text, field.text()) << c.pasted.substr(0, 40);
    }
    if (!c.taken) {
      EXPECT_EQ(0u, error.rfind(c.error, 0)) << error;
    }
  }
  TextField field;
  std::string error;
  ASSERT_TRUE(field.Insert(std::string(TextField::kMost, 'x'), error));
  EXPECT_FALSE(field.Insert("y", error)) << "full";
  field.Backspace();
  EXPECT_TRUE(field.Insert("y", error));
  EXPECT_EQ('y', field.text().back());
  field.Clear();
  field.Backspace();  // nothing to take away
  EXPECT_EQ("", field.text());
}

}  // namespace
}  // namespace daxo::menu
