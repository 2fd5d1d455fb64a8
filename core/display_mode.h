#pragma once

namespace daxo {

struct Game;

// Saves the desktop mode, switches to the first listed 640 x 480 mode with 16 or
// more bits per pixel, and hides the cursor.
void SetGameDisplay(Game& g);
// Switches back to the first listed mode with the saved size and depth, and shows
// the cursor.
void RestoreDisplay(Game& g);

}  // namespace daxo
