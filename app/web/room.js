// The page's online room: the Play online button, the match's status line, the room
// link for a friend, and the recording and state files offered for download (the
// hooks page.js calls). The link between the two pages is online.js's, loaded only
// for an online match. The page loads this after bar.js and before daxo.js.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const daxo = window.daxo;
  const canvas = document.getElementById('screen');
  const query = new URLSearchParams(location.search);

  // ?online: this page hosts a match and shows the link for a friend to open;
  // ?join=ROOM: that link. signal=URL names the signaling server, stun=URL the STUN
  // server (stun=none: none), turn= a relay;
  // trace keeps each confirmed pass's state line in window.daxoTrace; record offers
  // the match's recording for download once it is over. The test-only test-link=
  // adds loss and delay to this page's channel, and test-desync sends wrong state
  // hashes, so that the other page finds the two out of step.
  const online = query.has('online') || query.has('join');
  const playOnline = document.getElementById('play-online');
  const netStatus = document.getElementById('net-status');
  playOnline.addEventListener('click', () => { location.search = '?online'; });
  const recording = [];  // the online match's recording, line by line
  let matchOver = false;
  function offer(name, text) {
    const url = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    for (const place of document.querySelectorAll('.downloads')) {
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      a.textContent = 'Download ' + name;
      place.appendChild(a);
      place.hidden = false;
    }
  }
  function offerRecording() {
    if (matchOver) return;
    matchOver = true;
    offer('daxo-online-recording.txt', recording.join(''));
  }
  if (online) {
    playOnline.hidden = true;
    netStatus.hidden = false;
    netStatus.textContent = 'connecting';
    window.daxoBar.goOnline();
    if (query.has('trace')) window.daxoTrace = [];
    const args = Module.arguments;
    args.push('--online', query.has('join') ? 'join' : 'host');
    if (query.has('join')) args.push('--room', query.get('join'));
    if (query.has('trace')) args.push('--trace', 'yes');
    if (query.has('test-link')) args.push('--test-link', query.get('test-link'));
    if (query.has('test-desync')) args.push('--test-desync', 'yes');
    document.getElementById('copy-link').addEventListener('click', () => {
      const link = document.getElementById('room-link').href;
      const copied = () => { document.getElementById('copy-link').textContent = 'Copied'; };
      if (navigator.clipboard) navigator.clipboard.writeText(link).then(copied, () => {});
      canvas.focus();
    });
    // The PeerJS client and the link on it come only with an online match, so that
    // a plain visit stays as light as it was.
    for (const src of ['peerjs.min.js', 'online.js']) {
      const script = document.createElement('script');
      script.src = src;
      script.async = false;
      document.head.appendChild(script);
    }
  }

  // The match's recording is offered before the page says the game has ended.
  const gameEnded = Module.daxoGameEnded;
  Object.assign(Module, {
    daxoGameEnded: (status, message) => {
      if (online && query.has('record')) offerRecording();
      gameEnded(status, message);
    },
    // The online match: its status line (the state: 0 waiting, 1 connecting, 2
    // playing, 3 and on over, -1 before the link is up), its trace and recording, and
    // a desync's state file.
    daxoNetStatus: (words, state) => {
      netStatus.textContent = words;
      daxo.netState = state;
      if (state >= 5) {
        // A new room is a click away.
        window.daxoBar.onlineOver();
        playOnline.hidden = false;
      }
      if (state >= 5 && query.has('record')) offerRecording();
      if (state === 7) offerRecording();
    },
    daxoLine: (kind, line) => {
      if (kind === 1) recording.push(line);
      else if (window.daxoTrace) window.daxoTrace.push(line.replace(/\n$/, ''));
    },
    daxoKeepFile: offer,
  });
})();
