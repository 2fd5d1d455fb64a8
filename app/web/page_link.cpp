/*
 * Routes the game's online side through the page's script: datagrams, the trace and recording
 * lines, files offered for download and the match's status each pass straight to one extern "C"
 * function that the page supplies. Strings cross as pointer plus length, or as terminated text
 * where no size is passed. PageLink receives at most kMaxDatagram bytes and an id of fewer than
 * kMaxId characters per call.
 */
#include "app/web/page_link.h"

#include <algorithm>

// The page's side, in page.js.
extern "C" {
int daxo_link_ready();
int daxo_link_failure(char* out, int size);
int daxo_link_send(const char* to, const uint8_t* bytes, int size);
int daxo_link_receive(uint8_t* bytes, int size, char* from, int from_size);
void daxo_page_line(int kind, const char* line, int size);
void daxo_keep_file(const char* name, const char* text, int size);
void daxo_net_status(const char* words, int state);
}

namespace daxo::web {
namespace {

// Ids on the signaling server are short; a longer one is cut, and then simply unknown.
constexpr int kMaxId = 128;

}  // namespace

bool PageLink::Send(const PeerAddress& to, std::span<const uint8_t> bytes) {
  return daxo_link_send(to.key.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

bool PageLink::Receive(std::vector<uint8_t>& bytes, PeerAddress& from) {
  // The page fills a full-size buffer, so it is grown to kMaxDatagram before each call.
  bytes.resize(kMaxDatagram);
  char id[kMaxId];
  const int size = daxo_link_receive(bytes.data(), static_cast<int>(bytes.size()), id, sizeof id);
  // A negative size means nothing arrived; bytes and from are then left as they stand.
  if (size < 0) return false;
  // Trimmed to the size the page reports, never beyond the buffer's kMaxDatagram.
  bytes.resize(static_cast<size_t>(std::min<int>(size, kMaxDatagram)));
  from.key = id;
  from.text = "the page " + from.key;
  return true;
}

bool PageLink::Ready() const { return daxo_link_ready() != 0; }

std::string PageLink::Failure() const {
  char text[256];
  // Only a positive result means the page wrote text; otherwise the failure is empty.
  return daxo_link_failure(text, sizeof text) > 0 ? std::string(text) : std::string();
}

PageLines::PageLines(Kind kind)
    : kind_(kind), name_(kind == Kind::kTrace ? "the page's trace" : "the page's recording") {}

bool PageLines::Write(std::string_view line) {
  daxo_page_line(static_cast<int>(kind_), line.data(), static_cast<int>(line.size()));
  // Every line counts as written, so error_ stays empty.
  return true;
}

std::string KeepForDownload(const std::string& name, const std::string& text) {
  daxo_keep_file(name.c_str(), text.data(), static_cast<int>(text.size()));
  return "this page's state after that pass is offered for download as " + name +
         "; for a bug report, send it with both pages' recordings and state files";
}

void TellPageNetStatus(const std::string& words, int state) { daxo_net_status(words.c_str(), state); }

}  // namespace daxo::web
