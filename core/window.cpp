#include "core/window.h"

#include "core/frame_loop.h"
#include "core/keyboard.h"

namespace daxo {

void Form1Events::KeyDown(int16_t key_code, int16_t shift) { Form_KeyDown(g_, key_code, shift); }
void Form1Events::KeyUp(int16_t key_code, int16_t shift) { Form_KeyUp(g_, key_code, shift); }
// A close request from the system ends the program the way Escape does.
void Form1Events::CloseRequested() { UnloadAndEnd(g_, 0); }

}  // namespace daxo
