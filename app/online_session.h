#pragma once
// An online match around the real platform: this side's keys go to the other
// computer and both fighters' keys come back through the rollback engine; the next
// pass begins when the online driver says it may. The recording and the
// trace get each pass once both sides' keys for it are known. When the other player
// leaves or the link is lost, the game goes back to the title as a game on this
// keyboard alone.
#include <map>
#include <optional>
#include <string>

#include "app/run_game.h"
#include "app/session.h"
#include "core/frame_loop.h"
#include "net/input.h"
#include "net/online.h"
#include "net/online_driver.h"
#include "net/state_history.h"

namespace daxo::app {

// What an online match is doing, for the program to say in its own words.
struct OnlineStatus {
  net::Online::State state = net::Online::State::kWaiting;
  bool link_ready = true;  // false: the link itself is still being set up
  std::string failure;  // why the link can never carry the match
  bool quiet = false;  // nothing heard from the other side for a while
  int player = 0, delay = 0;
  uint32_t round_trip_ms = 0;
  std::optional<net::Refusal> refusal;
  std::string news;  // the last line told: a refusal's or a desync's own words
};

// Online play paces the game: after each pass the frame wait hands over to it, and it
// hands back the next pass's keys once the driver says the pass may begin.
class OnlineSession : public Session, private Pacer {
 public:
  using Words = std::function<std::string(const OnlineStatus&)>;
  // `words` says the status in the program's words; by default the desktop's, for
  // the window's title.
  OnlineSession(Platform& system, SessionFiles files, const ProgramPlatform& made, Words words = {});

  void Attach(Game& game) override;
  Platform& GameSide() override { return history_; }
  void Finish(int status) override;
  std::string Figures() const override;
  // This side goes, not through the game (a page being closed): the other is told.
  void Leave();

 private:
  bool Pace(Game& g) override;
  // The match is over: false when the game goes on alone; otherwise the program ends.
  bool Over(Game& g, uint32_t now);
  // Until the next pass is due, something arrives, or it is time to look.
  void Wait(uint32_t due_in_ms);
  void Confirmed(int pass);
  void WritePass(int pass);
  void Tell(const std::string& line);
  void ShowStatus(uint32_t now);
  std::string DesktopWords(const OnlineStatus& status) const;
  void PlayAlone(Game& g);
  void WriteUnconfirmed();
  void KeepDesyncState();

  OnlinePlan plan_;
  std::function<void(const std::string&)> set_status_;
  Words words_;
  net::StateHistory history_;
  net::OnlineDriver driver_;
  net::LocalKeys keys_;
  bool online_now_ = true;  // false once the match is over: a local game from then on
  int written_ = 1;  // passes written to the recording and the trace (the first as usual)
  std::map<int, GameState> hashed_;  // the states whose hashes were compared, for a desync's report
  std::string status_;
  std::string news_;  // the last line told
};

}  // namespace daxo::app
