// The browser platform's side in JavaScript (web_platform.cpp declares these): each
// call hands the page's hooks (set on Module by the page's scripts, the sound's in
// audio.js) what the game asks of them. A hook the page lacks is no error: that call
// then does nothing.
mergeInto(LibraryManager.library, {
  // Copies the surface's RGBA bytes straight out of the program's memory to the canvas.
  daxo_present: function(rgba, width, height) {
    const canvas = Module['canvas'];
    if (!canvas) return;
    if (!Module.daxoContext) Module.daxoContext = canvas.getContext('2d', {alpha: false});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.daxoContext.putImageData(new ImageData(bytes, width, height), 0, 0);
    const shown = Module['daxoPresented'];
    if (shown) shown();
  },

  // The size the stage is shown at, in the screen's own pixels: [width, height].
  daxo_layer_size: function(out) {
    const canvas = Module['canvas'];
    const ratio = window.devicePixelRatio || 1;
    HEAP32[out >> 2] = canvas ? Math.round(canvas.clientWidth * ratio) : 0;
    HEAP32[(out >> 2) + 1] = canvas ? Math.round(canvas.clientHeight * ratio) : 0;
  },

  // Lays the layer's RGBA bytes (straight alpha) over the stage, or takes it away (null).
  daxo_present_layer: function(rgba, width, height) {
    const layer = document.getElementById('layer');
    const canvas = Module['canvas'];
    if (!layer || !canvas) return;
    const follow = () => {
      const box = canvas.getBoundingClientRect();
      Object.assign(layer.style, {left: box.left + 'px', top: box.top + 'px', width: box.width + 'px',
                                  height: box.height + 'px'});
    };
    if (!Module.daxoLayerFollows) {
      Module.daxoLayerFollows = true;
      window.addEventListener('resize', follow);
    }
    if (!rgba) {
      layer.style.display = 'none';
      return;
    }
    if (layer.width !== width || layer.height !== height) {
      layer.width = width;
      layer.height = height;
    }
    follow();
    layer.style.display = 'block';
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    layer.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
  },

  daxo_set_cursor: function(visible) {
    const canvas = Module['canvas'];
    if (canvas) canvas.style.cursor = visible ? 'default' : 'none';
  },

  daxo_play_effect: function(name) {
    const play = Module['daxoPlayEffect'];
    return play ? (play(UTF8ToString(name)) ? 1 : 0) : 0;
  },

  // Sleeps for `ms`, or until Module.daxoWake() is called: online, a datagram that
  // arrives ends the wait, so the game need not look for one every few milliseconds.
  daxo_wait__deps: ['$Asyncify', '$callUserCallback'],
  daxo_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      let timer = null;
      const wake = () => {
        if (Module['daxoWake'] !== wake) return;
        Module['daxoWake'] = null;
        clearTimeout(timer);
        callUserCallback(wakeUp);
      };
      Module['daxoWake'] = wake;
      timer = setTimeout(wake, ms);
    });
  },

  daxo_stop_effect: function() {
    const stop = Module['daxoStopEffect'];
    if (stop) stop();
  },

  daxo_music: function(op, name) {
    const music = Module['daxoMusic'];
    return music ? music(op, name ? UTF8ToString(name) : "") : 0;
  },

  daxo_pass_done: function(pass, mode, paused) {
    const done = Module['daxoPassDone'];
    if (done) done(pass, UTF8ToString(mode), paused !== 0);
  },

  daxo_page_hidden: function() {
    return typeof document !== 'undefined' && document.hidden ? 1 : 0;
  },

  daxo_game_ended: function(status, message) {
    const ended = Module['daxoGameEnded'];
    if (ended) ended(status, UTF8ToString(message));
  },

  daxo_opponent: function(sides) {
    const opponent = Module['daxoOpponent'];
    if (opponent) opponent(UTF8ToString(sides));
  },

  daxo_winner: function(winner) {
    const won = Module['daxoWinner'];
    if (won) won(winner);
  },

  daxo_computer_news: function(who, won) {
    const news = Module['daxoComputerNews'];
    if (news) news(UTF8ToString(who), UTF8ToString(won));
  },
});
