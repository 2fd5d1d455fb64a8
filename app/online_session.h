#pragma once
// An online match around the real platform: this side's keys go to the other
// computer and both fighters' keys come back through the rollback engine; the frame
// wait holds while the match is not ready for the next pass. The recording and the
// trace get each pass once both sides' keys for it are known. When the other player
// leaves or the link is lost, the game goes back to the title as a game on this
// keyboard alone.
#include <map>
#include <optional>
#include <string>

#include "app/run_game.h"
#include "app/session.h"
#include "net/input.h"
#include "net/online.h"
#include "net/rewind.h"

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

class OnlineSession : public Session {
 public:
  using Words = std::function<std::string(const OnlineStatus&)>;
  // `words` says the status in the program's words; by default the desktop's, for
  // the window's title.
  OnlineSession(Platform& system, SessionFiles files, const ProgramPlatform& made, Words words = {});

  void Attach(Game& game) override;
  Platform& GameSide() override { return rewind_; }
  void ProcessMessages(WindowEvents& events) override;
  // While online, the wait's clock: it stands still while the next pass may not begin.
  uint32_t Milliseconds() override;
  // While online, the wait wakes every few milliseconds: datagrams arrive in it too.
  void WaitMessage(uint32_t timeout_ms) override;
  void Finish(int status) override;
  std::string Figures() const override;
  // This side goes, not through the game (a page being closed): the other is told.
  void Leave();

 protected:
  void AfterPass(Game& game) override;

 private:
  uint32_t LookEvery() const;
  void Hold(uint32_t now);
  void Confirmed(int pass);
  void WritePass(int pass);
  void Tell(const std::string& line);
  void ShowStatus(uint32_t now);
  std::string DesktopWords(const OnlineStatus& status) const;
  void PlayAlone();
  void WriteUnconfirmed();
  void KeepDesyncState();

  OnlinePlan plan_;
  std::function<void(const std::string&)> set_status_;
  Words words_;
  net::Rewind rewind_;
  std::optional<net::Online> online_;
  net::LocalKeys keys_;
  Game* game_ = nullptr;
  bool online_now_ = true;  // false once the match is over: a local game from then on
  uint32_t clock_ = 0;
  uint32_t extra_ = 0;  // this wait's slowing down
  bool new_wait_ = true;
  int written_ = 1;  // passes written to the recording and the trace (the first as usual)
  std::map<int, GameState> hashed_;  // the states whose hashes were compared, for a desync's report
  std::string status_;
  std::string news_;  // the last line told
};

}  // namespace daxo::app
