#include "menu/status_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "menu/font.h"

namespace daxo::menu {
namespace {

constexpr float kStageWidth = 640;
constexpr float kWordsSize = 22, kWordsTop = 22, kLineGap = 4;
constexpr float kMostWidth = 600;  // a line's, with a margin at either side
constexpr float kScoreSize = 44, kScoreTop = 196;  // just under the title's name
constexpr uint32_t kWords = 0xFFFFFF;
constexpr uint32_t kScore = 0xF47A5E;  // the title's own orange
constexpr float kBandMargin = 8;  // stage pixels around a band of text: its rim and descenders

}  // namespace

void StatusLayer::Show(const std::vector<std::string>& lines, const std::string& score) {
  if (lines == lines_ && score == score_) return;
  lines_ = lines;
  score_ = score;
  changed_ = true;
}

void StatusLayer::Paint(uint32_t* pixels, int width, int height, int stride) {
  changed_ = false;
  if (width <= 0 || height <= 0) return;
  const float scale = static_cast<float>(width) / kStageWidth;
  if (std::lround(overlay_.scale() * kStageWidth) != width) {
    overlay_ = Overlay(scale);
    bands_.clear();
  }
  // Only the bands drawn on last time need clearing, and only those drawn on now
  // need copying: a few lines are a fraction of a large screen's stage.
  for (const auto& [first, end] : bands_)
    for (int y = first; y < end; ++y) std::fill_n(overlay_.row(y), overlay_.width(), 0u);
  bands_.clear();
  const auto band = [&](float top, float bottom) {
    const int first = std::clamp(static_cast<int>(std::floor((top - kBandMargin) * scale)), 0, overlay_.height());
    const int end = std::clamp(static_cast<int>(std::ceil((bottom + kBandMargin) * scale)), first, overlay_.height());
    bands_.emplace_back(first, end);
  };
  const Font& font = Font::BuiltIn();
  float top = kWordsTop;
  for (const std::string& line : lines_) {
    // A line too wide for the stage breaks at its spaces.
    std::string_view rest = line;
    while (!rest.empty()) {
      std::string_view part = rest;
      // At " - " first, where the title's words join who plays whom and who won.
      const size_t dash = rest.find(" - ");
      if (font.Width(rest, kWordsSize) > kMostWidth && dash != std::string_view::npos && dash > 0 &&
          font.Width(rest.substr(0, dash), kWordsSize) <= kMostWidth)
        part = rest.substr(0, dash);
      while (font.Width(part, kWordsSize) > kMostWidth) {
        const size_t space = part.find_last_of(' ');
        if (space == std::string_view::npos || space == 0) break;
        part = part.substr(0, space);
      }
      font.DrawOutlined(overlay_, part, (kStageWidth - font.Width(part, kWordsSize)) / 2, top, kWordsSize, {kWords});
      top += kWordsSize + kLineGap;
      rest.remove_prefix(part.size());
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '-')) {
        if (rest.front() == '-' && !(rest.size() > 1 && rest[1] == ' ')) break;  // a hyphen of a word stays
        rest.remove_prefix(1);
      }
    }
  }
  if (top > kWordsTop) band(kWordsTop, top);
  if (!score_.empty()) {
    font.DrawOutlined(overlay_, score_, (kStageWidth - font.Width(score_, kScoreSize)) / 2, kScoreTop, kScoreSize,
                      {kScore});
    band(kScoreTop, kScoreTop + kScoreSize);
  }
  const int w = std::min(width, overlay_.width()), h = std::min(height, overlay_.height());
  for (const auto& [first, end] : bands_)
    for (int y = first; y < std::min(end, h); ++y)
      std::memcpy(pixels + static_cast<long>(y) * stride, overlay_.row(y), static_cast<size_t>(w) * sizeof(uint32_t));
}

}  // namespace daxo::menu
