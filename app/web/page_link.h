#pragma once
// The page's side of an online match: datagrams through the browser's data channels,
// which the page's script (online.js) sets up and keeps, each other page known by its
// id on the signaling server; and the match's trace, recording and state file, kept
// by the page for the player to download.
#include <string>
#include <string_view>

#include "app/line_sink.h"
#include "platform/datagram.h"

namespace daxo::web {

class PageLink : public DatagramLink {
 public:
  bool Send(const PeerAddress& to, std::span<const uint8_t> bytes) override;
  bool Receive(std::vector<uint8_t>& bytes, PeerAddress& from) override;
  bool Ready() const override;
  std::string Failure() const override;
};

// The lines of a trace or a recording, handed to the page as they are written.
class PageLines : public app::LineSink {
 public:
  enum class Kind { kTrace = 0, kRecording = 1 };
  explicit PageLines(Kind kind);
  bool Write(std::string_view line) override;
  const std::string& path() const override { return name_; }
  const std::string& error() const override { return error_; }

 private:
  Kind kind_;
  std::string name_, error_;
};

// Hands the page a file to offer for download; says so, for the player.
std::string KeepForDownload(const std::string& name, const std::string& text);

// Tells the page what the online match is doing: in words, and as the state's number
// (the order of net::Online::State), -1 while the link is still being set up.
void TellPageNetStatus(const std::string& words, int state);

}  // namespace daxo::web
