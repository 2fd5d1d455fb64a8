// Online play in the page: finds the other page through a PeerJS signaling server and
// carries the game's datagrams between the two over a WebRTC data channel that
// neither orders nor resends, as rollback wants. The game (daxo.js) runs the match
// and says what is happening in #net-status; this is only its link (Module.daxoLink),
// and the room link to share. The page's room.js loads it, after the PeerJS client,
// for ?online and ?join=ROOM.
(function () {
  'use strict';
  const query = new URLSearchParams(location.search);
  const room = query.get('join');
  const status = document.getElementById('net-status');

  // Datagrams that arrived and wait for the game; a page held up keeps only so many,
  // as a socket's buffer would.
  const inbox = [];
  const kInboxLimit = 512;
  const channels = new Map();  // the other page's id -> the open channel to it
  let ready = false;
  let failure = '';

  Module.daxoLink = {
    ready: () => ready,
    failure: () => failure,
    send: (to, bytes) => {
      const channel = channels.get(to);
      if (!channel || channel.readyState !== 'open') return false;
      try {
        channel.send(bytes);
        return true;
      } catch (e) {
        return false;  // closing under us: simply lost
      }
    },
    receive: () => inbox.shift(),
  };
  function fail(text) {
    if (!failure) failure = text;
    status.textContent = failure;
  }

  if (typeof Peer === 'undefined') {
    fail('this copy of the site was built without online play');
    return;
  }

  // The signaling server: PeerJS's public one unless signal=URL names another.
  const servers = iceServers();
  if (!servers) {
    fail('stun must be an address such as stun:stun.example.org:3478, or none');
    return;
  }
  const peerOptions = {debug: 0, config: {iceServers: servers}};
  let serverName = 'the public PeerJS server';
  if (query.has('signal')) {
    let url;
    try {
      url = new URL(query.get('signal'));
    } catch (e) {
      fail('signal must be an address such as http://127.0.0.1:9000/daxo');
      return;
    }
    const secure = url.protocol === 'https:';
    Object.assign(peerOptions, {host: url.hostname, port: Number(url.port) || (secure ? 443 : 80),
                                path: url.pathname || '/', secure: secure});
    serverName = 'the signaling server at ' + url.host;
  }

  // A public STUN server finds each page's address as the internet sees it, unless
  // stun=URL names another or stun=none asks for none (a private network, a test): a
  // mistyped one stops here rather than fall back on the public server. turn= adds a
  // relay for routers that let no direct connection through. Null for a bad stun=.
  function iceServers() {
    const servers = [];
    const stun = query.has('stun') ? query.get('stun') : 'stun:stun.l.google.com:19302';
    if (stun !== 'none') {
      if (!/^stuns?:[^\s/]+$/.test(stun)) return null;
      servers.push({urls: stun});
    }
    const turn = query.get('turn');
    if (turn) {
      const parts = /^(turns?):([^:@]*):([^@]*)@(.+)$/.exec(turn);
      if (parts) {
        servers.push({urls: parts[1] + ':' + parts[4], username: decodeURIComponent(parts[2]),
                      credential: decodeURIComponent(parts[3])});
      } else {
        console.warn('daxo: turn must be turn:USER:PASS@HOST:PORT; going on without it');
      }
    }
    return servers;
  }

  // The game's channel beside PeerJS's own, agreed on both sides by its number, so
  // that it can be unordered without retransmits (PeerJS's are at best unordered).
  const kChannelId = 101;
  function openChannel(connection, onOpen) {
    const id = connection.peer;
    const channel = connection.peerConnection.createDataChannel('daxo', {negotiated: true, id: kChannelId,
                                                                         ordered: false, maxRetransmits: 0});
    channel.binaryType = 'arraybuffer';
    channel.onopen = () => {
      channels.set(id, channel);
      if (onOpen) onOpen();
    };
    channel.onmessage = e => {
      if (inbox.length < kInboxLimit && e.data instanceof ArrayBuffer) inbox.push({from: id, bytes: new Uint8Array(e.data)});
      // The game's wait ends for it, to read it at once.
      if (Module.daxoWake) Module.daxoWake();
    };
    channel.onclose = () => {
      if (channels.get(id) === channel) channels.delete(id);
    };
  }

  const peer = new Peer(peerOptions);
  peer.on('error', e => {
    if (e.type === 'peer-unavailable') {
      fail("this link's room does not exist");
    } else if (!ready && ['network', 'server-error', 'socket-error', 'socket-closed', 'unavailable-id'].includes(e.type)) {
      fail('cannot reach ' + serverName);
    } else {
      console.warn('daxo: online: ' + e.type + ': ' + e.message);
    }
  });
  // The server is needed only to meet; a match under way goes on without it.
  peer.on('disconnected', () => {
    if (!peer.destroyed) setTimeout(() => peer.reconnect(), 1000);
  });

  if (room) {
    // Joining: to the room's page, once this page has its own name on the server.
    peer.on('open', () => {
      const connection = peer.connect(room, {reliable: false});
      openChannel(connection, () => { ready = true; });
      // No channel after this long: the routers between the two let nothing through.
      setTimeout(() => {
        if (!ready) fail('could not connect to the other page: its network or this one lets no direct ' +
                         'connection through (a TURN server helps: turn=)');
      }, 30000);
    });
  } else {
    // Hosting: the room is this page's name on the server; every page that opens the
    // link gets a channel, and the game turns away all but the first.
    peer.on('open', id => {
      const link = new URL(location.pathname, location.href);
      link.searchParams.set('join', id);
      for (const name of ['signal', 'stun', 'turn', 'trace', 'test-link']) {
        if (query.has(name)) link.searchParams.set(name, query.get(name));
      }
      const a = document.getElementById('room-link');
      a.href = link.href;
      // The relay's password travels in the link, as the friend's page needs it, but
      // is not shown on the screen (which may be streamed or shared).
      const shown = new URL(link.href);
      if (shown.searchParams.has('turn')) {
        shown.searchParams.set('turn', shown.searchParams.get('turn').replace(/^(turns?):[^@]*@/, '$1:…@'));
      }
      a.textContent = decodeURIComponent(shown.href);
      document.getElementById('online-room').hidden = false;
      ready = true;
    });
    peer.on('connection', connection => openChannel(connection, null));
  }

  // Closing the page tells the other one at once, rather than after its wait.
  window.addEventListener('pagehide', () => {
    if (Module._daxo_leave_online) Module._daxo_leave_online();
  });
})();
