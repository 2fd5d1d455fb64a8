// The browser platform's sound, the page's side of what web_platform.js hands on: the
// effects (Module.daxoPlayEffect, daxoStopEffect) through Web Audio, and the music
// (Module.daxoMusic) through an audio element. The page loads it before daxo.js.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const AudioCtx = window.AudioContext || window.webkitAudioContext;
  const audio = AudioCtx ? new AudioCtx() : null;

  // What the sound is doing, beside what the rest of the page tells in window.daxo.
  const daxo = window.daxo = window.daxo || {};
  Object.assign(daxo, {
    effectsStarted: 0,   // effects that sounded
    music: null,         // the piece sounding now
    player: new Audio(), // the music's audio element
    audioState: () => audio ? audio.state : 'none',
  });

  function decode(name) {
    return fetch(name).then(r => r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status)))
      .then(bytes => audio.decodeAudioData(bytes));
  }

  // The effects, fetched and decoded once each. A new one cuts off the one sounding.
  const effects = {};
  let effect = null;
  for (const name of ['CLICK.WAV', 'DAXO.WAV', 'DAXO2.WAV']) {
    if (!audio) break;
    decode(name).then(buffer => { effects[name] = buffer; })
      .catch(e => console.warn('daxo: sound ' + name + ': ' + e));
  }
  function stopEffect() {
    if (effect) { try { effect.stop(); } catch (e) {} }
    effect = null;
  }
  function playEffect(name) {
    const buffer = effects[name];
    // Before sound is allowed an effect is dropped, not kept to sound late.
    if (!audio || !buffer || audio.state !== 'running') return false;
    stopEffect();
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.onended = () => { if (effect === source) effect = null; };
    source.start();
    effect = source;
    daxo.effectsStarted++;
    return true;
  }

  // The music: one piece open at a time, as the game asks, played by one audio
  // element (decoded whole, a minute of music takes tens of megabytes; and an element
  // once started by a key may start again later in every browser). Each piece is
  // fetched whole, so that it pauses and resumes where it was on any server. Until
  // sound is allowed, and while its file is on its way, a piece "plays" in silence and
  // joins from its start when it can. After its end it still counts as playing for two
  // seconds, the pause the desktop game leaves before it starts again.
  const player = daxo.player;
  player.preload = 'auto';
  const files = {};  // name -> the fetched piece's object URL, or the promise of it
  const music = { name: null, playing: false, offset: 0, endedAt: null };
  function fetchPiece(name) {
    if (files[name]) return;
    files[name] = fetch(name + '.mp3').then(r => r.ok ? r.blob() : Promise.reject(new Error('HTTP ' + r.status)))
      .then(file => { files[name] = URL.createObjectURL(file); sound(); })
      .catch(e => console.warn('daxo: music ' + name + ': ' + e));
  }
  player.addEventListener('ended', () => {
    music.offset = 0;
    music.endedAt = performance.now();
    daxo.music = null;
  });
  function sound() {
    if (!music.name || !music.playing || music.endedAt !== null || !woken || document.hidden) return;
    const url = files[music.name];
    if (typeof url !== 'string') { fetchPiece(music.name); return; }
    if (player.src !== url) player.src = url;
    if (!player.paused) return;
    player.currentTime = music.offset;
    const name = music.name;
    player.play().then(() => { if (music.name === name && !player.paused) daxo.music = name; })
      .catch(e => { if (e.name !== 'AbortError') console.warn('daxo: music ' + name + ': ' + e); });
  }
  function silence() {
    if (!player.paused) {
      music.offset = player.currentTime;
      player.pause();
    }
    daxo.music = null;
  }
  const musicOps = [
    name => {                                                                       // load
      silence();
      Object.assign(music, { name: name, playing: false, offset: 0, endedAt: null });
      fetchPiece(name);
      return 1;
    },
    () => { silence(); Object.assign(music, { name: null, playing: false }); return 1; },  // unload
    () => { if (!music.name) return 0; music.playing = true; music.endedAt = null; sound(); return 1; },  // play
    () => {                                                                         // playing?
      if (music.endedAt !== null && performance.now() - music.endedAt >= 2000) {
        music.playing = false;
        music.endedAt = null;
      }
      return music.playing ? 1 : 0;
    },
    () => { silence(); music.playing = false; music.endedAt = null; return 1; },   // stop
    () => { music.offset = 0; return 1; },                                         // rewind
  ];

  // Browsers keep sound off until the player does something on the page. The
  // second piece is fetched only then, to keep the first visit light.
  let woken = false;
  function wake() {
    if (woken || document.hidden) return;
    woken = true;
    fetchPiece('GAME');
    sound();
    if (audio) audio.resume();
  }
  window.addEventListener('keydown', wake, true);
  window.addEventListener('pointerdown', wake, true);
  // A hidden page pauses the game (the program waits) and its sound.
  document.addEventListener('visibilitychange', () => {
    if (!woken) return;
    if (document.hidden) {
      silence();
      if (audio) audio.suspend();
    } else {
      if (audio) audio.resume();
      sound();
    }
  });
  fetchPiece('TITLE');

  Object.assign(Module, {
    daxoPlayEffect: playEffect,
    daxoStopEffect: stopEffect,
    daxoMusic: (op, name) => musicOps[op] ? musicOps[op](name) : 0,
    // Not the program's: the page's, once the game has ended, the effect cut off and
    // the music paused.
    daxoHush: () => {
      stopEffect();
      silence();
    },
  });
})();
