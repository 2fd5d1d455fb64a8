#pragma once
// Which fields of a display-settings record a mode fills, as the system flags them.
#include <cstdint>

namespace daxo {

constexpr uint32_t kFieldBitsPerPel = 0x40000;
constexpr uint32_t kFieldPelsWidth = 0x80000;
constexpr uint32_t kFieldPelsHeight = 0x100000;
constexpr uint32_t kFieldDisplayFrequency = 0x400000;
// What every mode record gives: depth and size.
constexpr uint32_t kFieldsOfAMode = kFieldBitsPerPel | kFieldPelsWidth | kFieldPelsHeight;

}  // namespace daxo
