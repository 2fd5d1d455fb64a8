/*
 * Turns the value of `--join` into a JoinTarget. A page link is cut into its query pairs, which
 * are unescaped. "room:" names and bare words with no '.' or ':' become rooms, and anything else
 * is kept as an address. Every room name must pass ValidRoomName. The file also checks signaling
 * URLs, turns STUN and TURN strings into IceServer entries, makes random room names and builds the
 * link a friend opens, escaping values so that Unescape reads them back.
 */
#include "app/rooms.h"

#include <cctype>
#include <random>

namespace daxo::app {
namespace {

// Gives 0 to 15 for a hex digit and -1 for anything else, so a malformed escape such as "%G1" is
// copied as it stands.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" escapes; in a query value (`query`) also '+' for a space, as a browser writes it.
std::string Unescape(const std::string& text, bool query = true) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // With `query` false, '+' stays '+': "a%2Bb+c" gives "a+b c" as a query value and "a+b+c"
    // otherwise.
    if (query && text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // High digit times 16 plus low digit: "%2B" is 2*16+11 = 43, a '+'.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      // Skips both hex digits; the loop's ++i then steps past the second.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Escape(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    // Only ASCII letters, digits and "-_.~" pass. Every other byte, space and non-ASCII bytes
    // included, becomes upper-case %XX, so ' ' (32) becomes "%20".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// rfind from position 0 can only match at the start, so this tests a prefix.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool HasSpace(const std::string& text) {
  for (const unsigned char c : text)
    if (std::isspace(c)) return true;
  return false;
}

// Any link read here is a room. The result is nullopt only when no join= pair gives a non-empty
// name.
std::optional<JoinTarget> ReadLink(const std::string& link, std::string& error) {
  JoinTarget target;
  target.room = true;
  const size_t query = link.find('?');
  const size_t hash = link.find('#');
  if (query != std::string::npos) {
    const std::string params = link.substr(query + 1, hash == std::string::npos ? std::string::npos : hash - query - 1);
    // `<=` visits the empty pair after a trailing '&', and an empty query gives one empty pair
    // whose key matches nothing.
    for (size_t start = 0; start <= params.size();) {
      // find gives npos after the last '&', and min clamps it to the end, so the last pair runs to
      // the end.
      const size_t end = std::min(params.find('&', start), params.size());
      const std::string pair = params.substr(start, end - start);
      // A pair without '=' is all key, with an empty value.
      const size_t equals = pair.find('=');
      const std::string key = Unescape(pair.substr(0, equals));
      const std::string value = equals == std::string::npos ? "" : Unescape(pair.substr(equals + 1));
      // A repeated key keeps its last value: "join=a&join=b" names room b.
      if (key == "join") target.name = value;
      if (key == "signal") target.signal = value;
      if (key == "stun") target.stun = value;
      if (key == "turn") target.turn = value;
      start = end + 1;
    }
  }
  if (target.name.empty()) {
    error = "this link names no room (a room's link has join=ROOM in it)";
    return std::nullopt;
  }
  return target;
}

}  // namespace

bool ValidRoomName(const std::string& name) {
  // Words of letters and digits, joined by single '-', '_' or ' ', as servers give them.
  if (name.empty() || name.size() > 100) return false;
  // Starts as if after a joint, so a name that opens with '-', '_' or ' ' is refused.
  bool after_joint = true;
  for (const unsigned char c : name) {
    // `c < 128` keeps out bytes that isalnum might accept in some locales.
    if (std::isalnum(c) && c < 128) {
      after_joint = false;
    } else if ((c == '-' || c == '_' || c == ' ') && !after_joint) {
      after_joint = true;
    } else {
      return false;
    }
  }
  // A trailing joint is refused: "a-" fails, "a-b" and "a b" pass, and "a--b" failed in the loop.
  return !after_joint;
}

// Tried in order: link, "room:", bare word, address. Only the room forms are checked by
// ValidRoomName.
std::optional<JoinTarget> ReadJoinTarget(const std::string& text,
                                         const std::function<bool(const std::string&)>& is_local_name,
                                         std::string& error) {
  std::optional<JoinTarget> target;
  if (StartsWith(text, "http://") || StartsWith(text, "https://")) {
    target = ReadLink(text, error);
  } else if (StartsWith(text, "room:")) {
    // "room:" with nothing after it gives an empty name, which ValidRoomName refuses.
    target = JoinTarget{true, text.substr(5), {}, {}, {}};
  } else if (text.find_first_of(".:") == std::string::npos && !text.empty() &&
             !(is_local_name && is_local_name(text))) {
    target = JoinTarget{true, text, {}, {}, {}};
  } else {
    // An address returns at once, unchecked and without `error`.
    return JoinTarget{false, text, {}, {}, {}};
  }
  // When ReadLink failed, `target` is empty and its error is already set.
  if (target && !ValidRoomName(target->name)) {
    error = "'" + target->name + "' is not a room's name (letters, digits, - and _)";
    return std::nullopt;
  }
  return target;
}

bool CheckSignal(const std::string& url, std::string& error) {
  // http(s)://HOST[:PORT][/PATH], with no query, fragment or user in it.
  const size_t scheme = StartsWith(url, "https://") ? 8 : StartsWith(url, "http://") ? 7 : 0;
  const size_t path = url.find('/', scheme);
  const std::string host = url.substr(scheme, path == std::string::npos ? std::string::npos : path - scheme);
  if (scheme && !host.empty() && !HasSpace(url) && url.find_first_of("?#") == std::string::npos &&
      host.find('@') == std::string::npos)
    return true;
  error = "the signaling server must be an address such as http://127.0.0.1:9000/daxo, not '" + url + "'";
  return false;
}

bool ReadIceServers(const std::string& stun, const std::string& turn, std::vector<IceServer>& servers,
                    std::string& error) {
  servers.clear();
  // Only "none" means no STUN server. An empty string has the scheme "" and is refused.
  if (stun != "none") {
    const size_t colon = stun.find(':');
    const std::string scheme = stun.substr(0, colon);
    if ((scheme != "stun" && scheme != "stuns") || colon == std::string::npos || colon + 1 == stun.size() ||
        HasSpace(stun) || stun.find('/') != std::string::npos) {
      error = "stun must be an address such as stun:stun.example.org:3478, or none";
      return false;
    }
    // A STUN entry has no user or password.
    servers.push_back({stun, "", ""});
  }
  if (!turn.empty()) {
    // (turns?):USER:PASS@HOST..., the user without ':' or '@', the password without '@'.
    const size_t scheme_end = turn.find(':');
    const std::string scheme = turn.substr(0, scheme_end);
    const size_t user_end = scheme_end == std::string::npos ? std::string::npos : turn.find(':', scheme_end + 1);
    const size_t at = user_end == std::string::npos ? std::string::npos : turn.find('@', user_end + 1);
    const std::string user =
        user_end == std::string::npos ? "" : turn.substr(scheme_end + 1, user_end - scheme_end - 1);
    const std::string where = at == std::string::npos ? "" : turn.substr(at + 1);
    // The user holds no ':' because user_end is the first ':' after the scheme.
    if ((scheme != "turn" && scheme != "turns") || at == std::string::npos || user.find('@') != std::string::npos ||
        where.empty() || HasSpace(where)) {
      error = "turn must be turn:USER:PASS@HOST:PORT";
      return false;
    }
    // As the page reads them: a '+' in a password is a '+'.
    servers.push_back(
        {scheme + ":" + where, Unescape(user, false), Unescape(turn.substr(user_end + 1, at - user_end - 1), false)});
  }
  return true;
}

std::string NewRoomName() {
  // No 0/o or 1/l, which a friend reading the name aloud would confuse.
  static const char kLetters[] = "23456789abcdefghijkmnpqrstuvwxyz";
  std::random_device device;
  // sizeof counts the closing NUL, so 32 letters give indices 0 to 31. Ten picks make 32^10 = 2^50
  // names.
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  std::string name = "daxo-";
  // The result is always 15 characters that pass ValidRoomName.
  for (int i = 0; i < 10; ++i) name += kLetters[pick(device)];
  return name;
}

std::string RoomPageLink(const std::string& site, const std::string& room, const std::string& signal,
                         const std::optional<std::string>& stun) {
  if (site.empty()) return "";
  std::string link = site;
  // A query or fragment already in `site` is dropped before this link's own is added.
  const size_t query = link.find_first_of("?#");
  if (query != std::string::npos) link.resize(query);
  if (link.size() >= 10 && link.compare(link.size() - 10, 10, "index.html") == 0) link.resize(link.size() - 10);
  if (link.back() != '/') link += '/';
  link += "index.html?join=" + Escape(room);
  // The public server is left out, since it is the page's default.
  if (signal != kPublicSignal) link += "&signal=" + Escape(signal);
  // STUN goes in only when given. TURN never does, so its password stays out of the link.
  if (stun) link += "&stun=" + Escape(*stun);
  return link;
}

}  // namespace daxo::app
