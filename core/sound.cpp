/*
 * Wraps the platform's sound calls. Effects go straight to PlaySoundFile, while the music is
 * driven by text commands on the alias bgm. BGMON records whether it opened and started, and codes
 * 1 and 2 act only while it is set.
 */
#include "core/sound.h"

#include "core/frame_loop.h"

namespace daxo {

namespace {
constexpr uint32_t kSndAsyncNoDefault = 3;
constexpr uint32_t kStatusAnswerSize = 80;
}  // namespace

void PlayWav(Game& g, const std::string& name) { g.sys.PlaySoundFile(name, kSndAsyncNoDefault); }

void BgmCtl(Game& g, int16_t code) {
  GameState& s = g.state;
  Platform& sys = g.sys;
  if (s.BGMFILE.empty()) return;
  switch (code) {
    case 0:
      s.BGMON = false;
      if (sys.SendMusicCommand("open " + s.BGMFILE.padded() + " alias bgm", nullptr, 0) != 0) return;
      // A failed play closes the alias again, so BGMON stays false with nothing left open.
      if (sys.SendMusicCommand("play bgm notify", nullptr, 0) != 0) {
        sys.ExecuteMusicCommand("close bgm");
        return;
      }
      s.BGMON = true;
      return;
    case 1:
      if (!s.BGMON) return;
      sys.ExecuteMusicCommand("stop bgm");
      sys.ExecuteMusicCommand("close bgm");
      s.BGMON = false;
      return;
    case 2: {
      if (!s.BGMON) return;
      std::string answer;
      if (sys.SendMusicCommand("status bgm mode", &answer, kStatusAnswerSize) != 0) return;
      // Any answer that does not begin with "playing" is taken as ended: seek back and play again.
      if (answer.substr(0, 7) == "playing") return;
      sys.ExecuteMusicCommand("seek bgm to start");
      sys.ExecuteMusicCommand("play bgm notify");
      return;
    }
    default: return;
  }
}

}  // namespace daxo
