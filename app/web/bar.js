// The page around the stage: the bar beside it (who plays whom, the choice of
// opponent, the words on the match), the keys kept for the game, the end of the
// game, and the program's start, with what the page's address asks (see
// page_options.h). The page loads it after audio.js and before room.js and daxo.js.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const canvas = document.getElementById('screen');
  const query = new URLSearchParams(location.search);

  // What the game is doing, for whoever looks: the tests, and anyone curious (audio.js
  // adds the sound's part).
  const daxo = window.daxo = window.daxo || {};
  Object.assign(daxo, {
    pass: 0,             // passes of the frame loop so far
    mode: '',            // the game's mode after the last pass
    frames: 0,           // frames shown on the canvas
    pausedAt: null,      // the pass the game stopped at (pause-at=N)
    opponent: '',        // the sides the computer plays now, as "2:normal"; '' for two people
    winner: 0,           // who won the last match: 1, 2, or 3 for a draw
    who: '',             // against the computer, who plays whom, as the program says it; '' for two people
    won: '',             // ... and who won, from a match's end until the next starts
    ended: null,         // {status, message} once the game is over
  });

  // Every key goes to the game, wherever the focus is. While the game has the keyboard,
  // keys do not scroll the page or open the browser's menus; the browser keeps its
  // shortcuts (Ctrl/Cmd combinations, F5, F11, F12), and Tab still moves the focus. A
  // key on the bar's choice does not change it (a player's S or Space would): the
  // choice is the mouse's, and the key goes on to the game with the focus.
  const browserKeeps = new Set(['F5', 'F11', 'F12', 'Tab']);
  const opponent = document.getElementById('opponent');
  const keptByPage = e => e.target === canvas || e.target === opponent || e.target === document.body;
  window.addEventListener('keydown', e => {
    if (e.ctrlKey || e.metaKey || browserKeeps.has(e.code) || !keptByPage(e)) return;
    e.preventDefault();
    if (e.target !== canvas) canvas.focus();
  });
  window.addEventListener('keyup', e => { if (!e.ctrlKey && !e.metaKey && keptByPage(e)) e.preventDefault(); });
  const stage = document.getElementById('stage');
  stage.addEventListener('pointerdown', e => { if (e.target !== opponent) canvas.focus(); });

  // The bar's opponent: the sides the computer plays, as the program writes them
  // ("2:normal", "1:easy,2:hard", '' for two people). A new choice waits for the
  // title, as the program does, so no match changes hands halfway. The levels are in
  // the order the program takes them by number.
  const levels = ['easy', 'normal', 'hard', 'expert', 'adaptive'];
  const modeText = document.getElementById('mode');
  const resultText = document.getElementById('result');
  let online = false;     // an online match: the friend is the opponent (room.js says so)
  let nextSides = null;   // chosen, not yet in play
  let handOver = null;    // chosen, not yet taken by the program (it was still loading)
  function levelsOf(sides) {
    const level = {};
    for (const item of sides.split(',')) if (item) level[item[0]] = item.slice(2);
    return level;
  }
  const both = level => level[1] === level[2] ? level[1] : `${level[1]} and ${level[2]}`;
  const capital = text => text.charAt(0).toUpperCase() + text.slice(1);
  function showMode() {
    if (online) {
      modeText.textContent = 'Online: either set of keys moves your own fighter';
      resultText.hidden = true;
      return;
    }
    const level = levelsOf(daxo.opponent);
    for (const side of [1, 2]) {
      document.getElementById('who-' + side).textContent = level[side] ? 'computer' : side === 1 ? 'left' : 'right';
    }
    // Against the computer the program's own words, the desktop's window title's.
    let text = daxo.who ? capital(daxo.who) : 'Two players on one keyboard';
    if (nextSides !== null && nextSides !== daxo.opponent) {
      text += '. From the next match: ' + opponent.options[opponent.selectedIndex].text;
    }
    modeText.textContent = text;
    resultText.textContent = capital(daxo.won);
    resultText.hidden = !daxo.won;
  }
  function showChoice(sides) {
    // Sides the bar does not offer (the address may ask for any) get a choice of their own.
    if (![...opponent.options].some(option => option.value === sides)) {
      const level = levelsOf(sides);
      opponent.add(new Option(level[1] && level[2] ? `the computer on both sides, ${both(level)}`
                              : `the computer on the left, ${level[1]}`, sides));
    }
    opponent.value = sides;
  }
  function handOverChoice() {
    if (handOver === null || daxo.ended || !Module._daxo_set_opponent) return;
    const level = levelsOf(handOver);
    if (Module._daxo_set_opponent(levels.indexOf(level[1]), levels.indexOf(level[2]))) handOver = null;
  }
  opponent.addEventListener('change', () => {
    nextSides = handOver = opponent.value;
    handOverChoice();
    showMode();
    canvas.focus();
  });

  // The bar as the online room (room.js) changes it.
  window.daxoBar = {
    goOnline: () => {
      online = true;
      opponent.disabled = true;
      showMode();
    },
    // The page plays on as a game on this keyboard.
    onlineOver: () => { modeText.textContent = 'The online match is over: two players on this keyboard'; },
  };

  function ended(status, message) {
    if (daxo.ended) return;
    daxo.ended = { status: status, message: message || '' };
    Module.daxoHush();
    const text = document.getElementById('ended-text');
    if (message) text.textContent = (status === 2 ? 'The game could not start: ' : 'The game has ended: ') + message;
    else if (status) text.textContent = 'The game has ended (status ' + status + ')';
    document.getElementById('ended').style.display = 'flex';
    document.getElementById('again').focus();
  }
  document.getElementById('again').addEventListener('click', () => location.reload());
  window.addEventListener('error', e => ended(1, String(e.message || e)));

  // ?play=URL: a recording stands in for the keyboard (Escape still leaves).
  // ?pause-at=N: the game stops after pass N, its frame on the canvas.
  // ?cpu=2&level=hard: the computer plays player 2 (cpu=1, cpu=1,2), easy, normal
  // (the default), hard, expert or adaptive. Its random source starts from the clock.
  // room.js adds an online match's.
  const args = ['--seed', String(Date.now())];
  const preRun = [];
  if (query.has('pause-at')) args.push('--pause-at', query.get('pause-at'));
  if (query.has('cpu')) args.push('--cpu', query.get('cpu'));
  if (query.has('level')) args.push('--level', query.get('level'));
  if (query.has('play')) {
    const url = query.get('play');
    // Stored under a plain name, which the messages about its lines give.
    const name = (url.split(/[?#]/)[0].split('/').pop() || 'recording').replace(/[^A-Za-z0-9._-]/g, '_');
    args.push('--play', '/recordings/' + name);
    preRun.push(() => {
      Module.addRunDependency('recording');
      fetch(url).then(r => r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status)))
        .then(bytes => {
          Module.FS.mkdirTree('/recordings');
          Module.FS.writeFile('/recordings/' + name, new Uint8Array(bytes));
          Module.removeRunDependency('recording');
        })
        .catch(e => ended(2, 'cannot fetch the recording ' + url + ' (' + e.message + ')'));
    });
  }

  Object.assign(Module, {
    canvas: canvas,
    arguments: args,
    preRun: preRun,
    print: text => console.log(text),
    printErr: text => console.error(text),
    daxoPresented: () => { daxo.frames++; },
    daxoPassDone: (pass, mode, paused) => {
      daxo.pass = pass;
      daxo.mode = mode;
      if (paused) daxo.pausedAt = pass;
      handOverChoice();
      // The program takes a new opponent on this pass, the title's.
      if (mode === 'TITLE' && nextSides !== null && handOver === null) {
        daxo.opponent = nextSides;
        nextSides = null;
        showMode();
      }
    },
    daxoOpponent: sides => {
      daxo.opponent = sides;
      showChoice(sides);
      showMode();
    },
    daxoWinner: winner => { daxo.winner = winner; },
    daxoComputerNews: (who, won) => {
      daxo.who = who;
      daxo.won = won;
      showMode();
    },
    daxoGameEnded: ended,
    onAbort: what => ended(1, 'the program stopped: ' + what),
  });
  canvas.focus();
})();
