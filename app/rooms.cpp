#include "app/rooms.h"

#include <cctype>
#include <random>
#include <regex>

namespace daxo::app {
namespace {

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
    if (query && text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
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

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

std::optional<JoinTarget> ReadLink(const std::string& link, std::string& error) {
  JoinTarget target;
  target.room = true;
  const size_t query = link.find('?');
  const size_t hash = link.find('#');
  if (query != std::string::npos) {
    const std::string params = link.substr(query + 1, hash == std::string::npos ? std::string::npos : hash - query - 1);
    for (size_t start = 0; start <= params.size();) {
      const size_t end = std::min(params.find('&', start), params.size());
      const std::string pair = params.substr(start, end - start);
      const size_t equals = pair.find('=');
      const std::string key = Unescape(pair.substr(0, equals));
      const std::string value = equals == std::string::npos ? "" : Unescape(pair.substr(equals + 1));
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
  static const std::regex kName("[A-Za-z0-9]+([-_ ][A-Za-z0-9]+)*");
  return name.size() <= 100 && std::regex_match(name, kName);
}

std::optional<JoinTarget> ReadJoinTarget(const std::string& text,
                                         const std::function<bool(const std::string&)>& is_local_name,
                                         std::string& error) {
  std::optional<JoinTarget> target;
  if (StartsWith(text, "http://") || StartsWith(text, "https://")) {
    target = ReadLink(text, error);
  } else if (StartsWith(text, "room:")) {
    target = JoinTarget{true, text.substr(5), {}, {}, {}};
  } else if (text.find_first_of(".:") == std::string::npos && !text.empty() &&
             !(is_local_name && is_local_name(text))) {
    target = JoinTarget{true, text, {}, {}, {}};
  } else {
    return JoinTarget{false, text, {}, {}, {}};
  }
  if (target && !ValidRoomName(target->name)) {
    error = "'" + target->name + "' is not a room's name (letters, digits, - and _)";
    return std::nullopt;
  }
  return target;
}

bool CheckSignal(const std::string& url, std::string& error) {
  static const std::regex kUrl(R"(https?://[^\s/?#@]+(/[^\s?#]*)?)");
  if (std::regex_match(url, kUrl)) return true;
  error = "the signaling server must be an address such as http://127.0.0.1:9000/daxo, not '" + url + "'";
  return false;
}

bool ReadIceServers(const std::string& stun, const std::string& turn, std::vector<IceServer>& servers,
                    std::string& error) {
  static const std::regex kStun(R"(stuns?:[^\s/]+)");
  static const std::regex kTurn(R"((turns?):([^:@]*):([^@]*)@(\S+))");
  servers.clear();
  if (stun != "none") {
    if (!std::regex_match(stun, kStun)) {
      error = "stun must be an address such as stun:stun.example.org:3478, or none";
      return false;
    }
    servers.push_back({stun, "", ""});
  }
  if (!turn.empty()) {
    std::smatch parts;
    if (!std::regex_match(turn, parts, kTurn)) {
      error = "turn must be turn:USER:PASS@HOST:PORT";
      return false;
    }
    // As the page reads them: a '+' in a password is a '+'.
    servers.push_back(
        {parts[1].str() + ":" + parts[4].str(), Unescape(parts[2].str(), false), Unescape(parts[3].str(), false)});
  }
  return true;
}

std::string NewRoomName() {
  // No 0/o or 1/l, which a friend reading the name aloud would confuse.
  static const char kLetters[] = "23456789abcdefghijkmnpqrstuvwxyz";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  std::string name = "daxo-";
  for (int i = 0; i < 10; ++i) name += kLetters[pick(device)];
  return name;
}

std::string RoomPageLink(const std::string& site, const std::string& room, const std::string& signal,
                         const std::optional<std::string>& stun) {
  if (site.empty()) return "";
  std::string link = site;
  const size_t query = link.find_first_of("?#");
  if (query != std::string::npos) link.resize(query);
  if (link.size() >= 10 && link.compare(link.size() - 10, 10, "index.html") == 0) link.resize(link.size() - 10);
  if (link.back() != '/') link += '/';
  link += "index.html?join=" + Escape(room);
  if (signal != kPublicSignal) link += "&signal=" + Escape(signal);
  if (stun) link += "&stun=" + Escape(*stun);
  return link;
}

}  // namespace daxo::app
