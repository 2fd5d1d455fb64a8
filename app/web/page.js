// The online match's side in JavaScript (page_link.cpp declares these): the link
// (Module.daxoLink, set up by online.js) and what the page keeps and shows (room.js).
// Without the link, nothing can be sent and nothing arrives.
mergeInto(LibraryManager.library, {
  daxo_link_ready: function() {
    const link = Module['daxoLink'];
    return link && link.ready() ? 1 : 0;
  },

  daxo_link_failure: function(out, size) {
    const link = Module['daxoLink'];
    const text = link ? link.failure() : '';
    if (!text) return 0;
    stringToUTF8(text, out, size);
    return lengthBytesUTF8(text);
  },

  daxo_link_send: function(to, bytes, size) {
    const link = Module['daxoLink'];
    return link && link.send(UTF8ToString(to), HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
  },

  // The next datagram: its bytes (cut to `size`) and the sending page's id; -1 for none.
  daxo_link_receive: function(bytes, size, from, fromSize) {
    const link = Module['daxoLink'];
    const got = link && link.receive();
    if (!got) return -1;
    const length = Math.min(got.bytes.length, size);
    HEAPU8.set(got.bytes.subarray(0, length), bytes);
    stringToUTF8(got.from, from, fromSize);
    return length;
  },

  daxo_page_line: function(kind, line, size) {
    const lines = Module['daxoLine'];
    if (lines) lines(kind, UTF8ToString(line, size));
  },

  daxo_keep_file: function(name, text, size) {
    const keep = Module['daxoKeepFile'];
    if (keep) keep(UTF8ToString(name), UTF8ToString(text, size));
  },

  daxo_net_status: function(words, state) {
    const status = Module['daxoNetStatus'];
    if (status) status(UTF8ToString(words), state);
  },
});
