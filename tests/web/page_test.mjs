// The browser build in headless Chromium, held to daxo-replay: the page shows the same
// frames pixel for pixel, starts a match on a key, sounds once a key allows it, ends on
// Escape, stands still while hidden, keeps the game's pace and stays small; ?cpu=2 plays
// against the computer, game controllers (virtual ones) play their players, and the bar
// beside the stage fits the window and leaves the keys to the game; and the page computes
// the desktop build's rules hash, without which the two could not play each other. scripts/test-web
// builds everything and runs this:
//   node tests/web/page_test.mjs --site build-web/site --replay build/daxo-replay \
//        --rules-hash build/tests/daxo_rules_hash --findings build-web-test/findings \
//        [--chromium /usr/bin/chromium] [--only NAME,...]
// Each check prints one line; a failed check exits non-zero. On a picture mismatch the
// page's frame, daxo-replay's and a diff go to the findings folder.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import puppeteer from 'puppeteer-core';

import {count, serve, sleep, until} from './common.mjs';
import {decodePng, encodePng} from './png.mjs';

const WIDTH = 640, HEIGHT = 480;

const {values: options} = parseArgs({
  options: {
    site: {type: 'string'},
    replay: {type: 'string'},
    findings: {type: 'string'},
    chromium: {type: 'string', default: '/usr/bin/chromium'},
    'rules-hash': {type: 'string'},
    only: {type: 'string'},
  },
});
for (const name of ['site', 'replay', 'findings', 'rules-hash']) {
  if (!options[name]) {
    console.error(`usage: page_test.mjs --site DIR --replay DAXO_REPLAY --rules-hash PROGRAM --findings DIR ` +
                  `[--chromium PATH] [--only NAME,...]`);
    process.exit(2);
  }
}

class Fail extends Error {}


// ---- daxo-replay: the reference for every frame ----

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'daxo-web-test-'));
process.on('exit', () => fs.rmSync(work, {recursive: true, force: true}));
const recordings = path.join(work, 'recordings');  // served under /recordings/
fs.mkdirSync(recordings);

function replay(name, script, {passes, pngs = []}) {
  const scriptFile = path.join(work, `${name}.txt`);
  fs.writeFileSync(scriptFile, script);
  const args = ['--passes', String(passes)];
  for (const pass of pngs) args.push('--png', `${pass}:${path.join(work, `${name}-${pass}.png`)}`);
  const out = execFileSync(options.replay, [...args, scriptFile], {encoding: 'utf8', maxBuffer: 64 << 20});
  const trace = out.split('\n').filter(line => line.trim()).map(line => JSON.parse(line));
  const frames = new Map(pngs.map(pass => {
    const png = decodePng(fs.readFileSync(path.join(work, `${name}-${pass}.png`)));
    if (png.width !== WIDTH || png.height !== HEIGHT) throw new Error(`daxo-replay wrote a ${png.width}x${png.height} frame`);
    return [pass, png.rgb];
  }));
  return {scriptFile, trace, frames};
}

// The first title frame, seen by nobody touching the keys.
const untouched = replay('untouched', '', {passes: 400});
const titlePass = untouched.trace.find(line => line.MODE === 'TITLE')?.pass;
if (!titlePass) throw new Error('daxo-replay shows no title in 400 passes of an untouched keyboard');
const titleFrame = replay('title', '', {passes: titlePass, pngs: [titlePass]}).frames.get(titlePass);
// Keys during the first title pass's wait start nothing; the page is ready for them after it.
const titleWaitMs = untouched.trace.find(line => line.pass === titlePass).WAITMS;

// The match stage: the robots idle and shake, so only the pixels every idle frame
// shares are held to the page.
const matchStage = (() => {
  const passes = Array.from({length: 60}, (_, i) => titlePass + 1 + i);
  const run = replay('match', `${titlePass + 1} down Space\n${titlePass + 2} up Space\n`,
                     {passes: passes.at(-1), pngs: passes});
  // The first match pass still shows the title: its frame is drawn after the branch.
  const inMatch = run.trace.filter(line => line.MODE === 'GAME' && run.frames.has(line.pass))
    .map(line => run.frames.get(line.pass)).filter(frame => !frame.equals(titleFrame));
  if (inMatch.length < 20) throw new Error('daxo-replay: Space on the title starts no match');
  const frame = inMatch[0];
  const mask = new Uint8Array(WIDTH * HEIGHT).fill(1);
  for (const other of inMatch) {
    for (let p = 0; p < mask.length; ++p) {
      const i = p * 3;
      if (other[i] !== frame[i] || other[i + 1] !== frame[i + 1] || other[i + 2] !== frame[i + 2]) mask[p] = 0;
    }
  }
  // Without enough pixels that tell the title and the match apart, the match check sees nothing.
  const telling = compare(titleFrame, frame, mask).differing;
  if (telling < 5000) throw new Error(`the match stage differs from the title in only ${telling} steady pixels`);
  return {frame, mask};
})();

// ---- pictures ----

function compare(actual, expected, mask = null) {
  let differing = 0, first = -1;
  if (!mask && actual.equals(expected)) return {differing, at: null};
  for (let p = 0; p < WIDTH * HEIGHT; ++p) {
    if (mask && !mask[p]) continue;
    const i = p * 3;
    if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) {
      if (first < 0) first = p;
      ++differing;
    }
  }
  return {differing, at: first < 0 ? null : {x: first % WIDTH, y: Math.floor(first / WIDTH)}};
}

function describe({differing, at}) {
  return `${count(differing)} pixels differ, the first at (${at.x}, ${at.y})`;
}

// Writes page.png, replay.png and diff.png (differing pixels red, pixels not compared
// grey) into the check's findings folder; returns the folder.
function keepFindings(check, pageFrame, replayFrame, result, mask = null) {
  const dir = path.join(options.findings, check.replace(/[^a-z0-9]+/gi, '-'));
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(path.join(dir, 'page.png'), encodePng(WIDTH, HEIGHT, pageFrame));
  fs.writeFileSync(path.join(dir, 'replay.png'), encodePng(WIDTH, HEIGHT, replayFrame));
  const diff = Buffer.alloc(WIDTH * HEIGHT * 3);
  for (let p = 0; p < WIDTH * HEIGHT; ++p) {
    const i = p * 3;
    const same = pageFrame[i] === replayFrame[i] && pageFrame[i + 1] === replayFrame[i + 1] &&
                 pageFrame[i + 2] === replayFrame[i + 2];
    if (mask && !mask[p]) diff.fill(64, i, i + 3);
    else if (!same) diff.set([255, 0, 0], i);
    else for (let c = 0; c < 3; ++c) diff[i + c] = replayFrame[i + c] >> 2;
  }
  fs.writeFileSync(path.join(dir, 'diff.png'), encodePng(WIDTH, HEIGHT, diff));
  fs.writeFileSync(path.join(dir, 'diff.txt'), `${describe(result)}\n`);
  return dir;
}

// ---- the page ----

let browser, base;

// A page of its own (own cache, own storage) on index.html + query; problems the page
// reports are printed as they come, and an uncaught error fails the check.
async function withPage(query, body, {beforeLoad} = {}) {
  const context = await browser.createBrowserContext();
  const errors = [];
  try {
    const page = await context.newPage();
    page.on('pageerror', error => {
      errors.push(error.message);
      console.log(`     page error: ${error.message}`);
    });
    page.on('console', message => {
      if (message.type() === 'error') console.log(`     page console.error: ${message.text()}`);
    });
    page.on('requestfailed', request => console.log(`     request failed: ${request.url()} (${request.failure()?.errorText})`));
    page.on('response', response => {
      if (response.status() >= 400) console.log(`     HTTP ${response.status()}: ${response.url()}`);
    });
    if (beforeLoad) await beforeLoad(page);
    await page.goto(`${base}index.html${query}`, {waitUntil: 'load'});
    const result = await body(page);
    if (errors.length) throw new Fail(`uncaught page error: ${errors[0]}`);
    return result;
  } finally {
    await context.close();
  }
}

// window.daxo as plain data: null without it, a field missing when the page lacks it.
function daxoState(page) {
  return page.evaluate(() => {
    const daxo = window.daxo;
    if (!daxo || typeof daxo !== 'object') return null;
    return {
      pass: daxo.pass, frames: daxo.frames, pausedAt: daxo.pausedAt, ended: daxo.ended, mode: daxo.mode,
      music: daxo.music, effectsStarted: daxo.effectsStarted, opponent: daxo.opponent, winner: daxo.winner,
      audioState: typeof daxo.audioState === 'function' ? daxo.audioState() : undefined,
    };
  });
}

function need(state, field) {
  if (!state) throw new Fail(`the page has no window.daxo (needs daxo.${field})`);
  if (state[field] === undefined) throw new Fail(`the page's window.daxo has no ${field}`);
  return state[field];
}

// The canvas as RGB, 3 bytes a pixel.
async function readCanvas(page) {
  const base64 = await page.evaluate((width, height) => {
    const canvas = document.getElementById('screen');
    if (!canvas) return null;
    // The game's own context attributes, so reading before its first frame changes nothing.
    const rgba = canvas.getContext('2d', {alpha: false}).getImageData(0, 0, width, height).data;
    const rgb = new Uint8Array(width * height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return btoa(text);
  }, WIDTH, HEIGHT);
  if (base64 === null) throw new Fail('the page has no #screen canvas');
  return Buffer.from(base64, 'base64');
}

// The game looks at held keys once a pass, so a key let go in the same wait as it went
// down does nothing: the key is held until two passes have run (a slow pass can be long).
async function tap(page, code) {
  const passNow = () => page.evaluate(() => window.daxo?.pass);
  const start = await passNow();
  await page.keyboard.down(code);
  if (typeof start === 'number') await until(2000, async () => !(await passNow() < start + 2), 10);
  else await sleep(100);
  await page.keyboard.up(code);
}

// Waits for the title and for the game to take keys on it: keys in the first title
// pass's wait start nothing. The page's mode and pass tell when; without them, the
// title frame on the canvas and that wait's length. The title's pixels are the title
// frame check's business, so a wrong one does not stop the other checks.
async function waitForTitle(page, check) {
  const told = await daxoState(page);
  if (told?.mode !== undefined && typeof told.pass === 'number') {
    let state;
    const ready = await until(20000, async () => {
      state = await daxoState(page);
      return state.mode === 'TITLE' && state.pass > titlePass;
    }, 50);
    if (!ready) throw new Fail(`no title taking keys after 20 s: daxo.mode ${state.mode}, daxo.pass ${state.pass}`);
    return;
  }
  let shot;
  const shown = await until(20000, async () => {
    shot = await readCanvas(page);
    return shot.equals(titleFrame);
  }, 100);
  if (!shown) {
    const result = compare(shot, titleFrame);
    throw new Fail(`the title never showed in 20 s: ${describe(result)}; see ${keepFindings(check, shot, titleFrame, result)}`);
  }
  await sleep(titleWaitMs + 200);
}

// After the key that starts a match: the mode GAME, when the page tells it, and with
// stage (or without the mode) the match stage on the canvas.
async function waitForMatch(page, check, {stage = false} = {}) {
  const byCanvas = stage || (await daxoState(page))?.mode === undefined;
  let shot, state;
  const shown = await until(5000, async () => {
    state = await daxoState(page);
    if (state?.mode !== undefined && state.mode !== 'GAME') return false;
    if (!byCanvas) return true;
    shot = await readCanvas(page);
    return compare(shot, matchStage.frame, matchStage.mask).differing === 0;
  }, 100);
  if (shown) return;
  if (state?.mode !== undefined && state.mode !== 'GAME') throw new Fail(`5 s after the key, daxo.mode is still ${state.mode}`);
  const result = compare(shot, matchStage.frame, matchStage.mask);
  throw new Fail(`no match stage 5 s after the key: ${describe(result)} of the steady match pixels; ` +
                 `see ${keepFindings(check, shot, matchStage.frame, result, matchStage.mask)}`);
}

// Game controllers the test plugs in, in place of the browser's: navigator.getGamepads
// lists them in the browser's standard layout (buttons[0] south .. [3] north), and the
// browser's events announce them coming and going.
function virtualPads(page) {
  return page.evaluateOnNewDocument(() => {
    const list = [null, null, null, null];
    const announce = (type, gamepad) => {
      const event = new Event(type);
      Object.defineProperty(event, 'gamepad', {value: gamepad});
      window.dispatchEvent(event);
    };
    Object.defineProperty(navigator, 'getGamepads', {configurable: true, value: () => list.slice()});
    window.testPads = {
      plug(index, id) {
        list[index] = {id, index, mapping: 'standard', connected: true, timestamp: performance.now(), axes: [0, 0, 0, 0],
                       buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
        announce('gamepadconnected', list[index]);
      },
      press(index, button, pressed) {
        Object.assign(list[index].buttons[button], {pressed, touched: pressed, value: pressed ? 1 : 0});
        list[index].timestamp = performance.now();
      },
      unplug(index) {
        const gamepad = list[index];
        list[index] = null;
        gamepad.connected = false;
        announce('gamepaddisconnected', gamepad);
      },
    };
  });
}

// A pad's button pressed for two passes, as tap does for a key.
async function padTap(page, index, button) {
  const start = await page.evaluate(() => window.daxo.pass);
  await page.evaluate((i, b) => window.testPads.press(i, b, true), index, button);
  await until(2000, async () => !(await page.evaluate(() => window.daxo.pass) < start + 2), 10);
  await page.evaluate((i, b) => window.testPads.press(i, b, false), index, button);
}

// The bar's choice of opponent, what it says is on, and who won ('' while it shows none).
function readBar(page) {
  return page.evaluate(() => {
    const result = document.getElementById('result');
    return {
      choice: document.getElementById('opponent')?.value,
      mode: document.getElementById('mode')?.textContent,
      result: result && !result.hidden ? result.textContent : '',
    };
  });
}

// pause-at=N: the page stops at pass N and stays there.
async function waitForPause(page, pass) {
  if (!await until(20000 + pass * 50, async () => (await daxoState(page))?.pausedAt === pass, 100)) {
    const state = await daxoState(page);
    need(state, 'pausedAt');
    throw new Fail(`daxo.pausedAt never became ${pass} (it is ${state.pausedAt}, daxo.pass ${state.pass}): ` +
                   `the page does not stop at pause-at=${pass}`);
  }
  await sleep(300);
  const state = await daxoState(page);
  if (typeof state.pass === 'number' && state.pass !== pass) throw new Fail(`paused at pass ${pass}, yet daxo.pass went on to ${state.pass}`);
}

// ---- the checks ----

// Both players fire and jump; the frames held to daxo-replay have missiles in the air.
const RECORDING = `# A short match: player 1 starts it, both fire and jump.
3 down Space
4 up Space
20 down S
21 up S
26 down M
27 up M
40 down Q
44 up Q
46 down O
47 up O
60 down A
61 up A
64 down J
65 up J
80 down Z
81 up Z
84 down K
85 up K
`;
const RECORDING_PAUSES = [30, 69];  // both missiles flying; then one player in the air, hit points down

const checks = [
  ['first load', async () => {
    const sizes = new Map();  // request id -> {url, bytes}
    await withPage('', async page => {
      await waitForTitle(page, 'first load');
      await page.waitForNetworkIdle({idleTime: 500, timeout: 15000});
    }, {
      beforeLoad: async page => {
        const cdp = await page.createCDPSession();
        // A streamed file (the music's audio element) may still be open when the page
        // goes quiet: what has arrived so far counts, the whole once it has finished.
        const entry = id => sizes.get(id) ?? sizes.set(id, {url: '?', bytes: 0}).get(id);
        cdp.on('Network.responseReceived', e => {
          // A blob: URL is the page reading what it already fetched: nothing travels.
          if (/^(blob|data):/.test(e.response.url)) sizes.delete(e.requestId); else entry(e.requestId).url = e.response.url;
        });
        cdp.on('Network.dataReceived', e => { if (sizes.has(e.requestId)) entry(e.requestId).bytes += e.encodedDataLength; });
        cdp.on('Network.loadingFinished', e => { if (sizes.has(e.requestId)) entry(e.requestId).bytes = e.encodedDataLength; });
        await cdp.send('Network.enable');
        await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
      },
    });
    const total = [...sizes.values()].reduce((sum, entry) => sum + entry.bytes, 0);
    const wasm = fs.statSync(path.join(options.site, 'daxo.wasm')).size;
    const files = [...sizes.values()].sort((a, b) => b.bytes - a.bytes)
      .map(entry => `${new URL(entry.url).pathname.slice(1) || '/'} ${count(entry.bytes)}`).join(', ');
    const detail = `${count(total)} bytes in ${sizes.size} responses before any key (${files}); daxo.wasm ${count(wasm)} bytes`;
    const over = [];
    if (total > 2000000) over.push('the first load is over 2,000,000 bytes');
    if (wasm > 307200) over.push('daxo.wasm is over 300 KB (307,200 bytes)');
    if (over.length) throw new Fail(`${over.join(' and ')}: ${detail}`);
    return detail;
  }],

  ['title frame', async () => withPage(`?pause-at=${titlePass}`, async page => {
    await waitForPause(page, titlePass);
    const shot = await readCanvas(page);
    const result = compare(shot, titleFrame);
    if (result.differing) {
      throw new Fail(`pass ${titlePass}: ${describe(result)}; see ${keepFindings('title frame', shot, titleFrame, result)}`);
    }
    return `pass ${titlePass} (the first title pass) matches daxo-replay pixel for pixel`;
  })],

  ['key starts a match', async () => withPage('', async page => {
    await waitForTitle(page, 'key starts a match');
    await tap(page, 'Space');
    await waitForMatch(page, 'key starts a match', {stage: true});
    const before = await daxoState(page);
    const first = await readCanvas(page);
    const moving = await until(2000, async () => !(await readCanvas(page)).equals(first), 100);
    if (!moving) throw new Fail('the match stage shows, but stands still for 2 s');
    const after = await daxoState(page);
    const passes = need(after, 'pass') - need(before, 'pass');
    if (!(passes > 0)) throw new Fail(`the match stage shows, but daxo.pass stays at ${after.pass}`);
    return `Space on the title shows the match stage` +
           (after.mode !== undefined ? `, mode ${after.mode}` : ' (the page tells no daxo.mode)') +
           `; the stage moves and daxo.pass goes on (${before.pass} -> ${after.pass})`;
  })],

  ['recording', async () => {
    const last = Math.max(...RECORDING_PAUSES);
    const reference = replay('recording', RECORDING, {passes: last, pngs: RECORDING_PAUSES});
    for (const pass of RECORDING_PAUSES) {
      const line = reference.trace.find(l => l.pass === pass);
      if (line?.MODE !== 'GAME') throw new Error(`daxo-replay: the recording is not in a match at pass ${pass}`);
    }
    fs.copyFileSync(reference.scriptFile, path.join(recordings, 'rec.txt'));
    for (const pass of RECORDING_PAUSES) {
      await withPage(`?play=recordings/rec.txt&pause-at=${pass}`, async page => {
        await waitForPause(page, pass);
        const shot = await readCanvas(page);
        const expected = reference.frames.get(pass);
        const result = compare(shot, expected);
        if (result.differing) {
          throw new Fail(`pass ${pass}: ${describe(result)}; see ${keepFindings(`recording pass ${pass}`, shot, expected, result)}`);
        }
      });
    }
    return `passes ${RECORDING_PAUSES.join(' and ')} of a recorded match (missiles flying, jumps) match daxo-replay pixel for pixel`;
  }],

  ['sound', async () => withPage('', async page => {
    await waitForTitle(page, 'sound');
    const before = need(await daxoState(page), 'audioState');
    await tap(page, 'Space');
    const running = await until(5000, async () => (await daxoState(page)).audioState === 'running', 100);
    if (!running) throw new Fail(`the first key leaves the audio ${(await daxoState(page)).audioState} (was ${before})`);
    await waitForMatch(page, 'sound');
    const started = need(await daxoState(page), 'effectsStarted');
    await tap(page, 'KeyS');
    const fired = await until(3000, async () => (await daxoState(page)).effectsStarted > started, 100);
    const state = await daxoState(page);
    if (!fired) throw new Fail(`a missile fired (S) in a match starts no effect: daxo.effectsStarted stays ${state.effectsStarted}`);
    // The match's piece may still be on its way: a generous while to arrive and sound.
    let music = '(not told)';
    if (state.music !== undefined) {
      if (!await until(15000, async () => (await daxoState(page)).music === 'GAME', 200)) {
        throw new Fail(`in a match the music is ${(await daxoState(page)).music}, not GAME`);
      }
      music = 'GAME';
    }
    return `audio ${before} -> running on the first key; S in a match starts effects ` +
           `(effectsStarted ${started} -> ${state.effectsStarted}); music ${music}`;
  })],

  ['escape', async () => withPage('', async page => {
    await waitForTitle(page, 'escape');
    await tap(page, 'Escape');
    const overlay = () => page.evaluate(() => {
      const ended = document.getElementById('ended'), text = document.getElementById('ended-text');
      return {shown: !!ended && getComputedStyle(ended).display === 'flex', text: text ? text.textContent : null};
    });
    const shown = await until(5000, async () => (await overlay()).shown, 100);
    const {text} = await overlay();
    if (!shown) throw new Fail('Escape does not show #ended');
    if (!/ended/i.test(text ?? '')) throw new Fail(`#ended-text says ${JSON.stringify(text)}, not that the game has ended`);
    const state = await daxoState(page);
    const ended = need(state, 'ended');
    if (!ended || ended.status !== 0) throw new Fail(`daxo.ended is ${JSON.stringify(ended)}, not status 0`);
    await sleep(300);
    const after = (await daxoState(page)).pass;
    if (after !== state.pass) throw new Fail(`the game has ended, yet daxo.pass goes on (${state.pass} -> ${after})`);
    return `Escape ends the game: status 0 (${JSON.stringify(ended.message)}), #ended shows "${text}"`;
  })],

  // A piece that ends starts again from its beginning after the pause the desktop
  // game leaves, two seconds; the title's piece is sent to its last half second.
  ['music loop', async () => withPage('', async page => {
    await waitForTitle(page, 'music loop');
    await page.mouse.click(320, 240);  // allows sound; the title wants a key to start a match
    if (!await until(10000, async () => (await daxoState(page)).music === 'TITLE', 100)) {
      throw new Fail(`after a click on the title the music is ${(await daxoState(page)).music}, not TITLE`);
    }
    const length = await page.evaluate(() => {
      const element = window.daxo.player;
      element.currentTime = element.duration - 0.5;
      return element.duration;
    });
    if (!await until(5000, async () => (await daxoState(page)).music === null, 20)) {
      throw new Fail('the title piece, sent to its end, does not end');
    }
    const ended = Date.now();
    if (!await until(8000, async () => (await daxoState(page)).music === 'TITLE', 20)) {
      throw new Fail('the title piece does not start again after its end');
    }
    const pause = (Date.now() - ended) / 1000;
    const at = await page.evaluate(() => window.daxo.player.currentTime);
    if (pause < 1.5) throw new Fail(`the piece starts again ${pause.toFixed(2)} s after its end, not after a pause of 2 s`);
    if (at > 5) throw new Fail(`the piece starts again at ${at.toFixed(1)} s, not from its beginning`);
    if ((await daxoState(page)).mode !== 'TITLE') throw new Fail('the click started a match');
    return `TITLE (${length.toFixed(1)} s) ends, and starts again from its beginning ${pause.toFixed(1)} s later`;
  })],

  // A page in a hidden tab stands still, sound and all; back in view it goes on at
  // its pace. A catch-up burst after 1.5 s away would be some 90 passes at once.
  ['hidden page', async () => withPage('', async page => {
    await waitForTitle(page, 'hidden page');
    await tap(page, 'Space');
    await waitForMatch(page, 'hidden page');
    await until(15000, async () => (await daxoState(page)).music === 'GAME', 200);
    const other = await page.browserContext().newPage();
    await other.bringToFront();
    if (!await until(3000, () => page.evaluate(() => document.hidden), 100)) {
      throw new Fail('the browser never hides the page behind another tab');
    }
    await sleep(300);
    const away = await daxoState(page);
    await sleep(1500);
    const still = await daxoState(page);
    if (still.pass !== away.pass) throw new Fail(`hidden, the game goes on (daxo.pass ${away.pass} -> ${still.pass})`);
    if (still.music !== null || still.audioState !== 'suspended') {
      throw new Fail(`hidden, the sound goes on (music ${still.music}, audio ${still.audioState})`);
    }
    await page.bringToFront();
    await until(3000, () => page.evaluate(() => !document.hidden), 50);
    const back = await daxoState(page);
    await sleep(500);
    const after = await daxoState(page);
    const passes = after.pass - back.pass;
    if (passes > 45) throw new Fail(`back in view, ${passes} passes ran in 0.5 s: a burst to catch up`);
    if (passes < 1) throw new Fail('back in view, the game stays still');
    const music = await until(5000, async () => (await daxoState(page)).music, 100);
    if (!music) throw new Fail('back in view, the music stays silent');
    await other.close();
    return `hidden 1.5 s: daxo.pass stays at ${still.pass}, music and audio paused; ` +
           `back: ${passes} passes in 0.5 s, music ${music} again`;
  })],

  // ?cpu=2: the bar says who plays whom, in the program's words, at every level the
  // bar offers (each chosen on the title, where it takes over at once). One key starts
  // the match and the computer on the right, at the last level, plays it out; the left
  // stands idle, so the computer wins, and the bar says so until the next match starts.
  ['computer opponent', async () => withPage('?cpu=2', async page => {
    await waitForTitle(page, 'computer opponent');
    const words = level => `You (left) against the computer (right, ${level})`;
    let bar = await readBar(page);
    if (bar.choice !== '2:normal' || bar.mode !== words('normal') || bar.result !== '') {
      throw new Fail(`?cpu=2: the bar shows the choice ${JSON.stringify(bar.choice)}, the mode ${JSON.stringify(bar.mode)} ` +
                     `and the result ${JSON.stringify(bar.result)}`);
    }
    const levels = ['easy', 'expert', 'adaptive', 'hard'];
    for (const level of levels) {
      await page.select('#opponent', `2:${level}`);
      let state;
      if (!await until(2000, async () => (state = await daxoState(page)).opponent === `2:${level}` &&
                                         (bar = await readBar(page)).mode === words(level), 50)) {
        throw new Fail(`the title takes 2:${level} as daxo.opponent ${JSON.stringify(state.opponent)}, ` +
                       `the bar saying ${JSON.stringify(bar.mode)}`);
      }
    }
    await tap(page, 'Space');
    await waitForMatch(page, 'computer opponent');
    const start = await daxoState(page);
    // daxo-replay --cpu 2 ends such a match in about 100 passes; a generous bound.
    let state;
    if (!await until(30000, async () => (state = await daxoState(page)).mode === 'DEMO', 50)) {
      throw new Fail(`no result 30 s after the key: daxo.mode ${state.mode}, daxo.pass ${state.pass}`);
    }
    if (need(state, 'winner') !== 2) throw new Fail(`the idle player 1 against the computer: daxo.winner is ${state.winner}, not 2`);
    const passes = state.pass - start.pass;
    await waitForTitle(page, 'computer opponent');
    const after = await readBar(page);
    if (after.mode !== words('hard') || after.result !== 'The computer won') {
      throw new Fail(`back on the title after the computer's win the bar says ${JSON.stringify(after.mode)}, ` +
                     `result ${JSON.stringify(after.result)}`);
    }
    await sleep(titleWaitMs + 200);  // the title's hold, when keys start nothing
    await tap(page, 'Space');
    await waitForMatch(page, 'computer opponent');
    if (!await until(2000, async () => (bar = await readBar(page)).result === '', 50)) {
      throw new Fail(`the next match has begun, and the bar still says ${JSON.stringify(bar.result)}`);
    }
    return `the bar says "${words('normal')}", and so at ${levels.join(', ')}; Space, then the computer on the right ` +
           `wins the match in ${passes} passes: "${after.result}" until the next match`;
  })],

  // Two virtual pads: the first plays player 1 and starts the match from the title, the
  // second plays player 2; their fire buttons launch each player's own missiles (the
  // effects tell whose). Pulled out while it holds fire, a pad lets go: its player stops.
  ['game controllers', async () => withPage('', async page => {
    await waitForTitle(page, 'game controllers');
    // The effects the game asks for, by name: DAXO.WAV is player 1's missile, DAXO2.WAV player 2's.
    await page.evaluate(() => {
      const play = Module.daxoPlayEffect;
      window.effectsAsked = [];
      Module.daxoPlayEffect = name => { window.effectsAsked.push(name); return play(name); };
    });
    const launched = async () => {
      const asked = await page.evaluate(() => window.effectsAsked);
      return {1: asked.filter(name => name === 'DAXO.WAV').length, 2: asked.filter(name => name === 'DAXO2.WAV').length};
    };
    const SOUTH = 0, WEST = 2, NORTH = 3;
    await page.evaluate(() => window.testPads.plug(0, 'Pad A (STANDARD GAMEPAD Vendor: 1234 Product: 0001)'));
    await padTap(page, 0, SOUTH);
    await waitForMatch(page, 'game controllers');
    await page.evaluate(() => window.testPads.plug(1, 'Pad B (STANDARD GAMEPAD Vendor: 1234 Product: 0002)'));
    await padTap(page, 1, NORTH);
    if (!await until(2000, async () => (await launched())[2] > 0, 50)) {
      throw new Fail('north on the second pad launches no missile of player 2\'s');
    }
    if ((await launched())[1] !== 0) throw new Fail('north on the second pad launches a missile of player 1\'s');
    await page.evaluate(b => window.testPads.press(0, b, true), WEST);
    if (!await until(2000, async () => (await launched())[1] >= 2, 20)) {
      throw new Fail(`west held on the first pad launches ${(await launched())[1]} missiles of player 1's, not one after another`);
    }
    await page.evaluate(() => window.testPads.unplug(0));
    const unplugged = (await daxoState(page)).pass;
    await until(2000, async () => (await daxoState(page)).pass >= unplugged + 3, 10);
    const before = await launched();
    await sleep(1500);  // long enough for the first missiles to leave and free their slots
    const after = await launched(), state = await daxoState(page);
    if (state.mode !== 'GAME') throw new Fail(`the match is over too soon to tell (daxo.mode ${state.mode})`);
    if (after[1] !== before[1]) {
      throw new Fail(`the first pad, pulled out holding west, keeps player 1 firing: ${before[1]} -> ${after[1]} missiles`);
    }
    return `pad A's south starts the match; pad B's north is player 2's missile (${before[2]}); pad A's west held ` +
           `fires player 1's (${before[1]}), and none after pad A is pulled out`;
  }, {beforeLoad: virtualPads})],

  // The bar beside the stage at a common laptop size: all on screen, the stage 4:3.
  // Its choice takes the mouse, never the game's keys.
  ['bar', async () => withPage('', async page => {
    await page.setViewport({width: 1366, height: 768});
    await waitForTitle(page, 'bar');
    const layout = await page.evaluate(() => {
      const box = id => {
        const element = document.getElementById(id);
        if (!element) return null;
        const r = element.getBoundingClientRect();
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
      };
      return {
        view: {width: innerWidth, height: innerHeight},
        scroll: {width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight},
        boxes: {screen: box('screen'), bar: box('bar'), opponent: box('opponent'), mode: box('mode')},
        text: document.getElementById('bar')?.innerText ?? '',
      };
    });
    const {view, boxes} = layout;
    for (const [name, b] of Object.entries(boxes)) {
      if (!b) throw new Fail(`the page has no #${name}`);
      if (!(b.width > 0 && b.height > 0 && b.left >= 0 && b.top >= 0 && b.right <= view.width && b.bottom <= view.height)) {
        throw new Fail(`#${name} is not wholly in the ${view.width}x${view.height} window: ${JSON.stringify(b)}`);
      }
    }
    if (layout.scroll.width > view.width || layout.scroll.height > view.height) {
      throw new Fail(`the page scrolls: ${layout.scroll.width}x${layout.scroll.height} in ${view.width}x${view.height}`);
    }
    const {screen, bar} = boxes;
    if (Math.abs(screen.width * 3 - screen.height * 4) > 4) throw new Fail(`the stage is ${screen.width}x${screen.height}, not 4:3`);
    if (screen.left < bar.right && bar.left < screen.right && screen.top < bar.bottom && bar.top < screen.bottom) {
      throw new Fail(`the bar ${JSON.stringify(bar)} covers the stage ${JSON.stringify(screen)}`);
    }
    const keys = ['Q', 'S', 'A', 'Z', 'O', 'J', 'K', 'M', 'Esc'].filter(key => !new RegExp(`\\b${key}\\b`).test(layout.text));
    if (keys.length) throw new Fail(`the bar does not show the keys ${keys.join(', ')}: ${JSON.stringify(layout.text)}`);
    const shot = path.join(path.dirname(options.findings), 'page-1366x768.png');
    fs.mkdirSync(path.dirname(shot), {recursive: true});
    await page.screenshot({path: shot});

    // Chosen with the mouse on the title: the computer plays from this title on, and
    // the keys are the game's again.
    await page.focus('#opponent');
    await page.select('#opponent', '2:hard');
    if (await page.evaluate(() => document.activeElement?.id === 'opponent')) {
      throw new Fail('after a choice the bar keeps the focus, and the game\'s keys would change it');
    }
    let state;
    if (!await until(2000, async () => (state = await daxoState(page)).opponent === '2:hard', 50)) {
      throw new Fail(`the title takes no new opponent: daxo.opponent ${JSON.stringify(state.opponent)}`);
    }
    const chosen = await readBar(page);
    if (chosen.mode !== 'You (left) against the computer (right, hard)') {
      throw new Fail(`after the choice the bar says ${JSON.stringify(chosen.mode)}`);
    }
    // Even with the focus on the choice, a key is the game's: T starts the match (by
    // its first letter it would pick "the computer, easy").
    await page.focus('#opponent');
    await tap(page, 'KeyT');
    await waitForMatch(page, 'bar');
    const typed = await readBar(page);
    if (typed.choice !== '2:hard') throw new Fail(`a key on the bar's choice changed it to ${JSON.stringify(typed.choice)}`);
    // A choice during a match waits for the next.
    await page.select('#opponent', '');
    await sleep(300);
    const during = await readBar(page);
    state = await daxoState(page);
    if (state.opponent !== '2:hard' || state.mode !== 'GAME' ||
        during.mode !== 'You (left) against the computer (right, hard). From the next match: a friend on this keyboard') {
      throw new Fail(`a friend chosen during a match: daxo.opponent ${JSON.stringify(state.opponent)}, ` +
                     `mode ${state.mode}, the bar says ${JSON.stringify(during.mode)}`);
    }
    return `at ${view.width}x${view.height} the stage is ${Math.round(screen.width)}x${Math.round(screen.height)} with the bar ` +
           `beside it (${Math.round(bar.width)} px), nothing scrolls; a choice leaves the keys to the game, T on the choice ` +
           `starts the match and changes nothing; a choice during a match waits for the next (screenshot ${shot})`;
  })],

  // Online play needs the page and the desktop programs to agree on the rules' hash.
  ['rules hash', async () => withPage('', async page => {
    await waitForTitle(page, 'rules hash');
    const desktop = execFileSync(options['rules-hash'], {encoding: 'utf8'}).trim();
    const ours = await page.evaluate(() => {
      const half = high => (window.Module._daxo_rules_hash_half(high) >>> 0).toString(16).padStart(8, '0');
      return half(1) + half(0);
    });
    if (ours !== desktop) throw new Fail(`the page's rules hash is ${ours}, the desktop build's ${desktop}`);
    return `the page's rules hash is the desktop build's, ${ours}`;
  })],

  // Two windows of 3 s: the match's start, when its music arrives, and the pace after
  // it. The rate is a figure to read, as a shared machine's timing varies; only a pace
  // under half the game's (30 passes/s) fails, as something is broken then.
  ['frame rate', async () => withPage('', async page => {
    await waitForTitle(page, 'frame rate');
    await tap(page, 'Space');
    await waitForMatch(page, 'frame rate');
    need(await daxoState(page), 'pass');
    const measure = () => page.evaluate(ms => new Promise(resolve => {
      const daxo = window.daxo, start = performance.now(), pass = daxo.pass, frames = daxo.frames;
      let last = pass, lastAt = start, longest = 0;
      const timer = setInterval(() => {
        const now = performance.now();
        if (daxo.pass !== last) {
          longest = Math.max(longest, now - lastAt);
          last = daxo.pass;
          lastAt = now;
        }
        if (now - start < ms) return;
        clearInterval(timer);
        const seconds = (now - start) / 1000;
        resolve({seconds, passes: (daxo.pass - pass) / seconds, longest: Math.max(longest, now - lastAt),
                 frames: typeof frames === 'number' ? (daxo.frames - frames) / seconds : null});
      }, 4);
    }), 3000);
    const tell = w => `${w.passes.toFixed(1)} passes/s, ` +
      (w.frames === null ? '(daxo.frames not told)' : `${w.frames.toFixed(1)} frames/s`) +
      `, longest wait for a pass ${Math.round(w.longest)} ms`;
    const start = await measure();
    const after = await measure();
    const detail = `${after.passes.toFixed(1)} passes/s in a match (first 3 s: ${tell(start)}; next 3 s: ${tell(after)})`;
    if (!(after.passes >= 30)) throw new Fail(`far too slow, ${detail}`);
    return detail;
  })],
];

// ---- run ----

const only = options.only ? new Set(options.only.split(',')) : null;
for (const name of only ?? []) {
  if (!checks.some(([check]) => check === name)) {
    console.error(`no check named "${name}"; the checks: ${checks.map(([check]) => check).join(', ')}`);
    process.exit(2);
  }
}

fs.rmSync(options.findings, {recursive: true, force: true});
const server = await serve({'/': path.resolve(options.site), '/recordings/': recordings});
base = `http://127.0.0.1:${server.address().port}/`;
const failed = [];
try {
  browser = await puppeteer.launch({
    executablePath: options.chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  for (const [name, run] of checks) {
    if (only && !only.has(name)) continue;
    try {
      console.log(`ok   ${name}: ${await run()}`);
    } catch (error) {
      failed.push(name);
      console.log(`FAIL ${name}: ${error instanceof Fail ? error.message : error.stack}`);
    }
  }
} finally {
  await browser?.close();
  server.close();
}
if (failed.length) {
  console.log(`The page failed: ${failed.join(', ')}.` +
              (fs.existsSync(options.findings) ? ` Frames that differ are in ${options.findings}.` : ''));
  process.exit(1);
}
console.log('The page passed every check.');
