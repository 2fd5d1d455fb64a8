#pragma once
// The system's own header, as our Windows code takes it: only its lean part, and
// without the min and max macros that would meet the standard library's. Include it
// after the game's headers: its short macros must not meet the game's names.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
