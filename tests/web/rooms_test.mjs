// Online rooms between the desktop program and the page: a desktop hosts and a page
// joins with the desktop's page link; a page hosts and a desktop joins with the page's
// room link, taken whole; two desktops meet in a room, and a third is turned away; two
// desktops play through a TURN relay of our own (coturn), relayed candidates only. Each
// match is played with random keys on both sides; both traces must agree line for
// line, both fighters must be hit, both sides must keep the game's pace, and a
// desktop's recording must replay to its trace. Then the ways a room fails, each once:
// no signaling server, no such room, no channel, a refused version, junk on the
// channel, a channel cut in the middle of a match.
// scripts/test-web runs this inside tests/web/private-net, with our own PeerJS server;
// no program is given a public server, and no packet leaves the namespace.
//   tests/web/private-net node tests/web/rooms_test.mjs --site build-web/site --daxo build/daxo \
//        --replay build/daxo-replay [--chromium PATH] [--seconds 20] [--seed N] [--only NAME,...]
import {execFile, execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs, promisify} from 'node:util';

import {PeerServer} from 'peer';

import {count, serve, sleep, until} from './common.mjs';
import {compareTraces, Fail, hits, isPlaying, launch, matchPace, netStatus, open, pressRandomKeys, random, seconds,
        tap, waitForStatus} from './players.mjs';

const run = promisify(execFile);
const {values: options} = parseArgs({
  options: {
    site: {type: 'string'},
    daxo: {type: 'string'},
    replay: {type: 'string'},
    chromium: {type: 'string', default: '/usr/bin/chromium'},
    seconds: {type: 'string', default: '20'},
    seed: {type: 'string'},
    only: {type: 'string'},
  },
});
if (!options.site || !options.daxo || !options.replay) {
  console.error('usage: rooms_test.mjs --site DIR --daxo PROGRAM --replay PROGRAM [--chromium PATH] [--seconds N] [--seed N] [--only NAME,...]');
  process.exit(2);
}
const links = Object.keys(os.networkInterfaces()).filter(name => !['lo', 'v0', 'v1'].includes(name));
if (links.length) {
  console.error(`rooms_test.mjs runs inside tests/web/private-net; here the network has ${links.join(', ')}`);
  process.exit(2);
}

const SECONDS = Number(options.seconds);
const SEED = Number(options.seed ?? Math.floor(Math.random() * 1e9));
// As in the page's online test: only a gross fault of pace fails; each run prints it.
const MIN_PACE = 30;
// The namespace's own address (tests/web/private-net): WebRTC gathers no loopback
// candidates, and the relay must listen where the players can reach it.
const ADDRESS = '10.213.0.1';
const WORK = fs.mkdtempSync(path.join(os.tmpdir(), 'daxo-rooms-'));

const site = await serve({'/': path.resolve(options.site)});
const base = `http://127.0.0.1:${site.address().port}/`;
const signaling = await new Promise(resolve => PeerServer({host: '127.0.0.1', port: 0, path: '/daxo'}, resolve));
const signal = `http://127.0.0.1:${signaling.address().port}/daxo`;
const children = new Set();
let desktops = [];  // the case's, whose output a failure shows

// ---- the desktop program, in a window on a display of its own ----

async function newDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '800x600x24', '-nolisten', 'tcp', '-noreset'],
                     {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  children.add(xvfb);
  let text = '';
  xvfb.stdio[3].on('data', data => { text += data; });
  if (!await until(10000, () => /\d+\n/.test(text), 20)) throw new Fail('Xvfb gave no display number');
  return `:${text.trim()}`;
}

class Desktop {
  // `args` after the program; a folder of its own for its settings, lock and files.
  constructor(name, args, {log = false} = {}) {
    this.name = name;
    this.dir = fs.mkdtempSync(path.join(WORK, `${name.replace(/\W+/g, '-')}-`));
    this.trace = path.join(this.dir, 'trace.jsonl');
    this.recording = path.join(this.dir, 'keys.txt');
    this.out = '';
    this.args = [...args, '--window', '--stats', '--trace', this.trace, '--record', this.recording];
    this.log = log;
    desktops.push(this);
  }

  async start() {
    this.display = await newDisplay();
    const env = {...process.env, DISPLAY: this.display, SDL_AUDIODRIVER: 'dummy', XDG_RUNTIME_DIR: this.dir,
                 XDG_CONFIG_HOME: this.dir, XDG_STATE_HOME: this.dir};
    if (this.log) env.DAXO_ROOM_LOG = '1';
    this.child = spawn(options.daxo, this.args, {env, stdio: ['ignore', 'pipe', 'pipe']});
    children.add(this.child);
    for (const stream of [this.child.stdout, this.child.stderr]) stream.on('data', data => { this.out += data; });
    this.ended = new Promise(resolve => this.child.on('exit', (code, signal) => resolve(code ?? signal)));
    return this;
  }

  // The first match of `pattern` in what the program printed.
  async said(pattern, timeoutMs, wanted) {
    const found = await until(timeoutMs, () => pattern.exec(this.out), 50);
    if (!found) throw new Fail(`${this.name} did not say ${wanted} in ${seconds(timeoutMs)}; it said: ${JSON.stringify(this.out.slice(-600))}`);
    return found;
  }

  xdotool(...args) { return run('xdotool', args, {env: {...process.env, DISPLAY: this.display}}); }

  async title() {
    try {
      return (await this.xdotool('search', '--name', '^DAXO', 'getwindowname', '%@')).stdout.trim().split('\n')[0];
    } catch {
      return '';
    }
  }

  async waitTitle(pattern, timeoutMs, wanted) {
    let text = '';
    if (await until(timeoutMs, async () => pattern.test(text = await this.title()), 100)) return text;
    throw new Fail(`${this.name}'s window title is ${JSON.stringify(text)} after ${seconds(timeoutMs)}, not ${wanted}`);
  }

  async focus() {
    const {stdout} = await this.xdotool('search', '--sync', '--onlyvisible', '--name', '^DAXO');
    await this.xdotool('windowfocus', '--sync', stdout.trim().split('\n')[0]);
  }

  lines() {
    return fs.existsSync(this.trace) ? fs.readFileSync(this.trace, 'utf8').split('\n').filter(line => line.startsWith('{')) : [];
  }

  lastMode() { return JSON.parse(this.lines().at(-1) ?? '{}').MODE; }

  // Random fighter keys, down and up, for ms; the pace of match passes over them, from
  // the trace's growth between looks that both found it in a match (the result and
  // the title run slower by the game's own rules).
  async pressRandomKeys(ms, next) {
    const keys = ['q', 's', 'a', 'z', 'o', 'j', 'k', 'm'];
    const started = Date.now();
    let presses = 0, passes = 0, time = 0;
    let last = {at: started, lines: this.lines()};
    while (Date.now() - started < ms) {
      const key = keys[Math.floor(next() * keys.length)];
      await this.xdotool('keydown', key, 'sleep', (0.02 + next() * 0.08).toFixed(3), 'keyup', key);
      ++presses;
      await sleep(next() * 40);
      const now = {at: Date.now(), lines: this.lines()};
      const inMatch = lines => JSON.parse(lines.at(-1) ?? '{}').MODE === 'GAME';
      if (inMatch(last.lines) && inMatch(now.lines)) {
        passes += now.lines.length - last.lines.length;
        time += now.at - last.at;
      }
      last = now;
    }
    return {presses, pace: time ? passes / (time / 1000) : 0};
  }

  // Escape, as a player leaves; the status it ended with.
  async leave() {
    await this.xdotool('key', 'Escape').catch(() => {});
    return this.end(10000);
  }

  async end(timeoutMs) {
    const status = await Promise.race([this.ended, sleep(timeoutMs).then(() => 'still running')]);
    if (status === 'still running') this.child.kill('SIGKILL');
    return status;
  }
}

// The desktop's recording replays to its trace, state for state, up to where the
// online match ended (a side left alone goes back to the title by itself).
function replays(desktop) {
  const states = line => line.replace(/,"wav":.*}$/, '}');
  const text = fs.readFileSync(desktop.recording, 'utf8');
  const end = Number(/# the online match ended after pass (\d+)/.exec(text)?.[1] ?? Infinity);
  const seen = desktop.lines().slice(0, end).map(states);
  const replayed = execFileSync(options.replay, ['--passes', String(seen.length), desktop.recording],
                                {encoding: 'utf8', maxBuffer: 64 << 20}).split('\n').filter(line => line).map(states);
  const at = seen.findIndex((line, i) => line !== replayed[i]);
  if (at >= 0) throw new Fail(`daxo-replay of ${desktop.name}'s recording differs at pass ${at + 1}:\n     replay: ${replayed[at]}\n     trace:  ${seen[at]}`);
  return `${desktop.name}'s recording replays to its trace for all ${count(seen.length)} passes`;
}

// ---- a side: a desktop or a page, behind the same few questions ----

function desktopSide(desktop) {
  return {
    name: desktop.name,
    playing: () => desktop.waitTitle(/^DAXO - online as player/, 20000, '"online as player N"'),
    start: () => desktop.xdotool('key', 'space'),
    mode: async () => desktop.lastMode(),
    keys: (ms, next) => desktop.pressRandomKeys(ms, next),
    trace: async () => desktop.lines(),
    leave: () => desktop.leave(),
    alone: () => desktop.waitTitle(/the other player left/, 10000, '"the other player left"'),
  };
}

function pageSide(entry) {
  return {
    name: entry.name,
    playing: () => waitForStatus(entry, 20000, isPlaying, '"playing online..."'),
    start: () => tap(entry.page, 'Space'),
    mode: async () => JSON.parse(await entry.page.evaluate(() => window.daxoTrace?.at(-1) ?? '{}')).MODE,
    keys: async (ms, next) => {
      const from = await entry.page.evaluate(() => window.daxoTestPasses.length);
      const presses = await pressRandomKeys(entry.page, ms, next);
      return {presses, pace: await matchPace(entry.page, from)};
    },
    trace: () => entry.page.evaluate(() => window.daxoTrace ?? []),
    leave: async () => { await entry.page.close(); return 0; },
    alone: () => waitForStatus(entry, 10000, text => /other player left/i.test(text), '"the other player left"'),
  };
}

// ---- cases ----

// Both sides say they play, the joiner starts the match, both press random keys; then
// the traces, the hits and the pace. The host leaves at the end.
async function playMatch(step, must, host, join) {
  await must('both play', async () => {
    const said = await Promise.all([host.playing(), join.playing()]);
    return `${host.name}: "${said[0]}", ${join.name}: "${said[1]}"`;
  });
  await must(`${join.name} starts the match`, async () => {
    const started = await until(15000, async () => {
      await join.start();
      return until(1000, async () => await host.mode() === 'GAME' && await join.mode() === 'GAME', 50);
    }, 0);
    if (!started) throw new Fail(`no match after 15 s of Space: ${host.name} in ${await host.mode()}, ${join.name} in ${await join.mode()}`);
    return 'both traces reach a match pass';
  });
  let pace;
  await must(`${SECONDS} s of random keys`, async () => {
    pace = await Promise.all([host, join].map((side, i) => side.keys(SECONDS * 1000, random(SEED + i))));
    return `${pace[0].presses} presses on ${host.name}, ${pace[1].presses} on ${join.name} (seed ${SEED})`;
  });
  await step('pace', async () => {
    const detail = `${host.name} ${pace[0].pace.toFixed(1)}, ${join.name} ${pace[1].pace.toFixed(1)} match passes/s during the keys`;
    if (!(pace[0].pace >= MIN_PACE && pace[1].pace >= MIN_PACE)) throw new Fail(`too slow: ${detail}`);
    return detail;
  });
  let traces;
  await step('traces agree', async () => {
    await sleep(1000);
    // A page has no display mode to change: its lines never hold the desktop's display
    // calls, only the game's state and its sound and music calls.
    const withoutDisplay = line => line.replace(/,"display":\[[^\]]*\]/, '');
    traces = (await Promise.all([host.trace(), join.trace()])).map(lines => lines.map(withoutDisplay));
    const {first, last, shared} = compareTraces(...traces, MIN_PACE * SECONDS);
    return `${count(shared)} passes agree line for line (passes ${first}-${last})`;
  });
  await step('both hit', async () => hits(traces[0].length > traces[1].length ? traces[0] : traces[1]));
  await step(`${host.name} leaves`, async () => {
    const status = await host.leave();
    if (status !== 0) throw new Fail(`${host.name} ended with status ${status}`);
    return `${join.name} says "${await join.alone()}"`;
  });
}

const desktopArgs = ['--signal', signal, '--stun', 'none'];

const CASES = {
  async 'desktop hosts'(step, must, browsers, trail) {
    const host = await new Desktop('desktop A', ['--online', ...desktopArgs, '--site', base]).start();
    let link;
    await must('the room', async () => {
      const [, room] = await host.said(/your room is (\S+)\. Your friend starts: daxo --join \S+/, 15000, 'its room');
      [, link] = await host.said(/or opens the page: (\S+)/, 1000, 'the page link');
      const title = await host.waitTitle(/^DAXO - waiting for a player in room /, 15000, '"waiting for a player in room ..."');
      if (!link.startsWith(`${base}index.html?join=${room}&signal=`) || !link.includes('stun=none')) throw new Fail(`the page link is ${link}`);
      return `room ${room}, link ${link}, title "${title}"`;
    });
    await host.focus();
    const page = await open(browsers[0], 'page B', `${link}&trace`, trail);
    await playMatch(step, must, desktopSide(host), pageSide(page));
    await step("desktop A's recording", async () => replays(host));
  },

  async 'page hosts'(step, must, browsers, trail) {
    const page = await open(browsers[0], 'page A', `${base}index.html?online&signal=${signal}&stun=none&trace`, trail);
    let link;
    await must('the room', async () => {
      link = await until(15000, () => page.page.evaluate(() => document.getElementById('room-link')?.getAttribute('href')), 50);
      if (!link) throw new Fail(`no room link; page A says ${JSON.stringify(await netStatus(page.page))}`);
      return link;
    });
    // The page's link, taken whole: room, server and STUN choice.
    const join = await new Desktop('desktop B', ['--join', link]).start();
    await join.waitTitle(/^DAXO - online as player 2/, 20000, '"online as player 2"');
    await join.focus();
    await playMatch(step, must, pageSide(page), desktopSide(join));
    await step("desktop B's recording", async () => replays(join));
  },

  async 'two desktops'(step, must) {
    const host = await new Desktop('desktop A', ['--online', ...desktopArgs]).start();
    const [, room] = await host.said(/your room is (\S+)\./, 15000, 'its room');
    const join = await new Desktop('desktop B', ['--join', room, ...desktopArgs]).start();
    await join.waitTitle(/^DAXO - online as player 2/, 20000, '"online as player 2"');
    await Promise.all([host.focus(), join.focus()]);
    await step('a third is turned away', async () => {
      const third = await new Desktop('desktop C', ['--join', `room:${room}`, ...desktopArgs]).start();
      const status = await third.end(20000);
      const line = (await third.said(/^daxo: (?!room:)(.*)$/m, 1000, 'why')).at(1);
      if (status !== 1 || !/already has a player|full/i.test(line)) throw new Fail(`desktop C ended with ${status}, saying "${line}"`);
      return `desktop C: "${line}", status 1`;
    });
    await playMatch(step, must, desktopSide(host), desktopSide(join));
    await step("desktop A's recording", async () => replays(host));
    await join.leave();
  },

  async 'relay'(step, must) {
    const turn = spawn('turnserver', ['-n', '--listening-ip', ADDRESS, '--relay-ip', ADDRESS, '--listening-port', '3478',
                                      '--lt-cred-mech', '--user', 'daxo:relay-word', '--realm', 'daxo.test', '--no-tls',
                                      '--no-dtls', '--no-cli', '--log-file', 'stdout', '--simple-log', '--verbose',
                                      '--pidfile', path.join(WORK, 'turn.pid'), '--db', path.join(WORK, 'turn.db')],
                       {stdio: ['ignore', 'pipe', 'pipe']});
    children.add(turn);
    let turnLog = '';
    turn.stdout.on('data', data => { turnLog += data; });
    await until(5000, () => /listener opened|Total General servers/i.test(turnLog), 50);
    const relay = ['--turn', `turn:daxo:relay-word@${ADDRESS}:3478`, '--relay'];
    const host = await new Desktop('desktop A', ['--online', ...desktopArgs, ...relay], {log: true}).start();
    const [, room] = await host.said(/your room is (\S+)\./, 15000, 'its room');
    const join = await new Desktop('desktop B', ['--join', room, ...desktopArgs, ...relay], {log: true}).start();
    await must('relayed', async () => {
      const routes = await Promise.all([host, join].map(d => d.said(/channel to \S+ is open, from (.*)/, 20000, 'its route')));
      const direct = routes.filter(route => !/^relay .* to relay /.test(route[1]));
      if (direct.length) throw new Fail(`a channel not through the relay: ${routes.map(r => r[1]).join('; ')}`);
      if (/relay-word/.test(host.out + join.out + await host.title() + await join.title())) throw new Fail('the TURN password was shown');
      return routes.map(route => route[1]).join('; ');
    });
    await Promise.all([host.focus(), join.focus()]);
    await playMatch(step, must, desktopSide(host), desktopSide(join));
    await join.leave();
    await step('the relay carried it', async () => {
      const allocations = (turnLog.match(/ALLOCATE processed, success/g) ?? []).length;
      const sent = (turnLog.match(/SEND processed|CHANNEL_BIND processed, success/g) ?? []).length;
      if (!allocations) throw new Fail(`coturn's log shows no allocation:\n${turnLog.slice(-800)}`);
      return `coturn allocated ${allocations} relays and bound ${sent} routes for the two`;
    });
  },

  async 'errors'(step, must, browsers, trail) {
    // Each alone on its display, all at once: they wait out their own timeouts.
    const errors = [
      {name: 'no server', args: ['--join', 'room:daxo-nobody', '--signal', 'http://127.0.0.1:9/daxo', '--stun', 'none'],
       line: /^daxo: cannot reach the signaling server at 127\.0\.0\.1:9 \(no answer in 10 seconds\)$/m, within: 20000},
      {name: 'no room', args: ['--join', 'daxo-nobody-here', ...desktopArgs],
       line: /^daxo: the room daxo-nobody-here does not exist on the signaling server at 127\.0\.0\.1:\d+$/m, within: 20000},
      // A page hosts; this desktop may use only a relay that is not there.
      {name: 'no channel', host: true, args: [...desktopArgs, '--turn', `turn:u:p@${ADDRESS}:9`, '--relay'],
       line: /^daxo: could not connect to the other player: .*\(a TURN relay helps: --turn\)$/m, within: 45000},
    ];
    const hosts = {};
    const [browser] = browsers;
    await Promise.all([...errors.map(async e => {
      await step(e.name, async () => {
        let args = e.args;
        if (e.host) {
          const host = await new Desktop(`${e.name} host`, ['--online', ...desktopArgs]).start();
          hosts[e.name] = host;
          const [, room] = await host.said(/your room is (\S+)\./, 15000, 'its room');
          args = ['--join', room, ...args];
        }
        const desktop = await new Desktop(e.name, args).start();
        const started = Date.now();
        const status = await desktop.end(e.within);
        const [line] = await desktop.said(e.line, 1000, String(e.line));
        if (status !== 1) throw new Fail(`ended with ${status}, not 1`);
        return `"${line}" and status 1 after ${seconds(Date.now() - started)}`;
      });
    }), step('another version, and junk', async () => {
      // A host of another version, in a page of its own: it sends junk on the game's
      // channel, then refuses the desktop's hello as a host of that version would.
      const fake = await browser.newPage();
      trail.push({name: 'the other version', context: {close: () => fake.close()}, log: []});
      await fake.goto(`${base}COPYRIGHT.txt`);
      await fake.addScriptTag({url: `${base}peerjs.min.js`});
      const port = Number(new URL(signal).port);
      await fake.evaluate(port => new Promise(resolve => {
        const peer = new Peer('daxo-other-version', {host: '127.0.0.1', port, path: '/daxo', config: {iceServers: []}});
        peer.on('open', resolve);
        peer.on('connection', connection => {
          const channel = connection.peerConnection.createDataChannel('daxo', {negotiated: true, id: 101, ordered: false,
                                                                              maxRetransmits: 0});
          channel.binaryType = 'arraybuffer';
          channel.onopen = () => { for (let i = 0; i < 5; ++i) channel.send(new Uint8Array([0x44, 0x58, 1, 9, i])); };
          channel.onmessage = e => {
            const hello = new Uint8Array(e.data);
            if (hello[0] !== 0x44 || hello[1] !== 0x58 || hello[3] !== 1) return;
            const at = 5 + hello[4] + 8;  // past the version and the rules' hash: the nonce
            const version = [...'0.0.1-other'].map(c => c.charCodeAt(0));
            channel.send(new Uint8Array([0x44, 0x58, 1, 3, version.length, ...version, 0, 0, 0, 0, 0, 0, 0, 0,
                                         ...hello.slice(at, at + 4), 1]));
          };
        });
      }), port);
      const desktop = await new Desktop('another version', ['--join', 'daxo-other-version', ...desktopArgs]).start();
      const status = await desktop.end(30000);
      const [line] = await desktop.said(/^daxo: the other side has DAXO 0\.0\.1-other and this is DAXO \S+: both need the same version$/m,
                                        1000, 'the two versions');
      const [, dropped] = await desktop.said(/(\d+) dropped \(junk/, 1000, 'its datagram figures');
      if (status !== 1) throw new Fail(`ended with ${status}, not 1`);
      if (!(Number(dropped) >= 5)) throw new Fail(`the junk was not counted: ${dropped} dropped`);
      return `"${line}", status 1, and the junk counted: ${dropped} dropped`;
    }), step('a cut channel', async () => {
      // The joiner's program dies in the middle of a match: the host plays on alone.
      const host = await new Desktop('cut host', ['--online', ...desktopArgs]).start();
      const [, room] = await host.said(/your room is (\S+)\./, 15000, 'its room');
      const join = await new Desktop('cut joiner', ['--join', room, ...desktopArgs]).start();
      await join.waitTitle(/^DAXO - online as player 2/, 20000, '"online as player 2"');
      await join.focus();
      await until(10000, async () => { await join.xdotool('key', 'space'); return host.lastMode() === 'GAME'; }, 500);
      join.child.kill('SIGKILL');
      const cut = Date.now();
      const title = await host.waitTitle(/connection was lost|other player left/, 20000, '"the connection was lost"');
      const after = Date.now() - cut;
      await sleep(1000);
      if (host.child.exitCode !== null) throw new Fail(`the host ended (${host.child.exitCode}) when the channel was cut`);
      const passes = host.lines().length;
      await sleep(1000);
      if (!(host.lines().length > passes + 20)) throw new Fail('the host stopped running passes after the cut');
      await host.leave();
      return `the host says "${title}" ${seconds(after)} after the joiner was killed, and plays on`;
    })]);
    for (const host of Object.values(hosts)) await host.leave();
  },
};

// ---- run ----

const only = options.only ? new Set(options.only.split(',')) : null;
for (const name of only ?? []) {
  if (!(name in CASES)) {
    console.error(`no case named "${name}"; the cases: ${Object.keys(CASES).join(', ')}`);
    process.exit(2);
  }
}
let failures = 0;
const browsers = [];
try {
  browsers.push(await launch(options.chromium));
  for (const [name, body] of Object.entries(CASES)) {
    if (only && !only.has(name)) continue;
    const trail = [];
    const step = async (check, work) => {
      try {
        console.log(`ok   ${name}: ${check}: ${await work()}`);
        return true;
      } catch (error) {
        ++failures;
        console.log(`FAIL ${name}: ${check}: ${error instanceof Fail ? error.message : error.stack}`);
        return false;
      }
    };
    const must = async (check, work) => {
      if (!await step(check, work)) throw new Fail('');
    };
    const before = new Set(children);
    desktops = [];
    const failed = failures;
    try {
      await body(step, must, browsers, trail);
    } catch (error) {
      if (!(error instanceof Fail)) {
        ++failures;
        console.log(`FAIL ${name}: ${error.stack}`);
      }
    } finally {
      if (failures > failed) {
        for (const d of desktops) console.log(`     ${d.name} (${d.args.join(' ')}) said:\n${d.out.replace(/^/gm, '       ')}`);
        for (const entry of trail) console.log(`     ${entry.name}'s console:\n${entry.log.slice(-100).join('\n').replace(/^/gm, '       ')}`);
      }
      for (const child of children) if (!before.has(child)) child.kill('SIGKILL');
      await Promise.all(trail.map(entry => entry.context.close().catch(() => {})));
    }
  }
} finally {
  for (const child of children) child.kill('SIGKILL');
  await Promise.all(browsers.map(browser => browser.close()));
  site.close();
  signaling.close();
}
if (failures) {
  console.log(`Online rooms failed ${failures} check${failures > 1 ? 's' : ''} (seed ${SEED}); the programs' files are in ${WORK}.`);
  process.exit(1);
}
fs.rmSync(WORK, {recursive: true, force: true});
console.log('Online rooms passed every check.');
process.exit(0);
