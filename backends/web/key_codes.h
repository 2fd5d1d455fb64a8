#pragma once
#include <cstdint>
#include <string_view>

namespace daxo {

// The virtual-key code for a browser key, by its place on the keyboard
// (KeyboardEvent.code: "KeyQ", "Digit1", "Escape"...), the same codes the other
// platforms give: the game's keys sit where the player expects them whatever the
// layout. Keys with no code of their own give kNoKey.
int16_t WebVirtualKey(std::string_view code);

}  // namespace daxo
