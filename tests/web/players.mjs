// What the online tests share: browsers that play as two players on two computers
// would, their pages' status and traces, random fighter keys, and the checks of two
// traces of one match.
import puppeteer from 'puppeteer-core';

import {count, sleep, until} from './common.mjs';

export const FIGHTER_KEYS = ['KeyQ', 'KeyS', 'KeyA', 'KeyZ', 'KeyO', 'KeyJ', 'KeyK', 'KeyM'];

export class Fail extends Error {}

export const seconds = ms => `${(ms / 1000).toFixed(1)} s`;

// A small seeded generator (mulberry32), so a run's keys can be pressed again.
export function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}


// Two browsers, as two players on two computers would have; each launch has a fresh
// profile. Candidates as plain addresses: no mDNS names to resolve in the namespace.
export const browserArgs = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update', '--disable-sync',
                     '--disable-features=WebRtcHideLocalIpsWithMdns'];
export const launch = chromium => puppeteer.launch({executablePath: chromium, headless: true, args: browserArgs});

// The page's WebRTC gets no ICE servers whatever it asks for: a STUN or TURN server
// would be a host beyond loopback, and the two pages meet by their own addresses.
export function withholdIceServers() {
  const Native = window.RTCPeerConnection;
  const withheld = config => {
    const urls = (config?.iceServers ?? []).flatMap(server => [].concat(server.urls ?? []));
    if (urls.length) window.daxoTestIceServers(urls);
    return {...config, iceServers: []};
  };
  class Confined extends Native {
    constructor(config, ...rest) {
      super(withheld(config), ...rest);
      this.daxoAsked = (config?.iceServers ?? []).flatMap(server => [].concat(server.urls ?? []));
    }
    setConfiguration(config) { return super.setConfiguration(withheld(config)); }
    // What the connection that carries the game's channel asked for: the page's own
    // choice, not PeerJS's probe when it loads, which opens a channel of its own.
    createDataChannel(label, ...rest) {
      if (label === 'daxo') window.daxoTestChannelIceServers(this.daxoAsked);
      return super.createDataChannel(label, ...rest);
    }
  }
  window.RTCPeerConnection = window.webkitRTCPeerConnection = Confined;
}

// Notes when each pass ends and in which mode, for the pace of match frames.
export function timePasses() {
  window.daxoTestPasses = [];
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: value => {
      const done = value?.daxoPassDone;
      if (done && !done.timed) {
        value.daxoPassDone = (pass, mode, paused) => {
          window.daxoTestPasses.push([performance.now(), mode]);
          done(pass, mode, paused);
        };
        value.daxoPassDone.timed = true;
      }
      module = value;
    },
  });
}

// Match passes a second among the passes noted from index `from` on: the time between
// two passes counts when both were match frames.
export const matchPace = (page, from) => page.evaluate(from => {
  const passes = window.daxoTestPasses.slice(from);
  let count = 0, ms = 0;
  for (let i = 1; i < passes.length; ++i) {
    if (passes[i][1] !== 'GAME' || passes[i - 1][1] !== 'GAME') continue;
    ++count;
    ms += passes[i][0] - passes[i - 1][0];
  }
  return ms > 0 ? count / (ms / 1000) : 0;
}, from);

// A page in a context of its own; what it logs is kept for a failure's report, and
// anything it asks of a host other than loopback is noted.
export async function open(browser, name, url, trail) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const entry = {name, page, context, log: [], errors: [], outside: [], iceServers: new Set(),
                 channelIceServers: new Set()};
  trail.push(entry);
  await page.exposeFunction('daxoTestIceServers', urls => urls.forEach(url => entry.iceServers.add(url)));
  await page.exposeFunction('daxoTestChannelIceServers', urls => urls.forEach(url => entry.channelIceServers.add(url)));
  await page.evaluateOnNewDocument(withholdIceServers);
  await page.evaluateOnNewDocument(timePasses);
  page.on('console', message => entry.log.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', error => {
    entry.errors.push(error.message);
    entry.log.push(`uncaught: ${error.message}`);
  });
  page.on('request', request => {
    const {protocol, hostname} = new URL(request.url());
    if (!['data:', 'blob:'].includes(protocol) && hostname !== '127.0.0.1') entry.outside.push(request.url());
  });
  page.on('requestfailed', request => entry.log.push(`request failed: ${request.url()} (${request.failure()?.errorText})`));
  // A browser that sees its network change (as a namespace's links settle) fails the
  // requests under way; a player would load the page again, and so does the test, once.
  let reloaded = false;
  page.on('requestfailed', request => {
    if (reloaded || request.failure()?.errorText !== 'net::ERR_NETWORK_CHANGED') return;
    reloaded = true;
    entry.log.push('the network changed under the page: loading it again');
    entry.errors.length = 0;
    page.reload().catch(() => {});
  });
  await page.goto(url, {waitUntil: 'load'});
  return entry;
}

export const netStatus = page => page.evaluate(() => document.getElementById('net-status')?.textContent.trim() ?? null);
export const passCount = page => page.evaluate(() => window.daxo?.pass);
export const traceLength = page => page.evaluate(() => window.daxoTrace?.length ?? 0);
// Trace lines from index on, read as objects.
export const traceFrom = (page, index = 0) =>
  page.evaluate(i => (window.daxoTrace ?? []).slice(i), index).then(lines => lines.map(line => JSON.parse(line)));
export const lastLine = page => page.evaluate(() => window.daxoTrace?.at(-1) ?? null).then(line => line && JSON.parse(line));

// Waits for #net-status to satisfy test; the last text seen goes into the failure.
export async function waitForStatus(entry, timeoutMs, test, wanted) {
  let text;
  if (await until(timeoutMs, async () => test(text = await netStatus(entry.page) ?? ''), 50)) return text;
  throw new Fail(`${entry.name}'s #net-status is ${JSON.stringify(text)} after ${seconds(timeoutMs)}, not ${wanted}`);
}
export const isPlaying = text => /^playing online/i.test(text);

// The game looks at held keys once a pass: a key is held until two passes have run.
export async function tap(page, code) {
  const start = await passCount(page);
  await page.keyboard.down(code);
  await until(2000, async () => !(await passCount(page) < start + 2), 10);
  await page.keyboard.up(code);
}

// Holds code on entry's page until its confirmed trace shows the key held in
// KEY[row][column], then lets go until it shows it let go; the lines in between.
export async function holdUntilSeen(entry, code, row, column) {
  const from = await traceLength(entry.page);
  await entry.page.keyboard.down(code);
  const seen = await until(3000, async () => (await lastLine(entry.page))?.KEY?.[row]?.[column] === true, 20);
  await entry.page.keyboard.up(code);
  if (!seen) throw new Fail(`${entry.name} holds ${code}, yet its trace shows no KEY[${row}][${column}] held in 3 s`);
  if (!await until(3000, async () => (await lastLine(entry.page))?.KEY?.[row]?.[column] === false, 20)) {
    throw new Fail(`${entry.name} let go of ${code}, yet its trace shows KEY[${row}][${column}] held 3 s later`);
  }
  return traceFrom(entry.page, from);
}

// Random fighter keys on one page, down and up every 30-120 ms, for ms; all let go after.
export async function pressRandomKeys(page, ms, next) {
  const held = new Set();
  const end = Date.now() + ms;
  let presses = 0;
  while (Date.now() < end) {
    const key = FIGHTER_KEYS[Math.floor(next() * FIGHTER_KEYS.length)];
    if (held.delete(key)) await page.keyboard.up(key);
    else {
      held.add(key);
      await page.keyboard.down(key);
      ++presses;
    }
    await sleep(30 + next() * 90);
  }
  for (const key of held) await page.keyboard.up(key);
  return presses;
}

// The traces' passes in a row, each line once; the passes both traces have agree.
export function compareTraces(a, b, minShared) {
  const passes = {};
  for (const [name, lines] of [['A', a], ['B', b]]) {
    if (!lines.length) throw new Fail(`${name}'s window.daxoTrace is empty`);
    const first = JSON.parse(lines[0]).pass;
    lines.forEach((line, i) => {
      const pass = JSON.parse(line).pass;
      if (pass !== first + i) throw new Fail(`${name}'s trace goes from pass ${first + i - 1} to ${pass}`);
    });
    passes[name] = {first, last: first + lines.length - 1};
  }
  const first = Math.max(passes.A.first, passes.B.first), last = Math.min(passes.A.last, passes.B.last);
  for (let pass = first; pass <= last; ++pass) {
    const lineA = a[pass - passes.A.first], lineB = b[pass - passes.B.first];
    if (lineA !== lineB) {
      const [fieldsA, fieldsB] = [JSON.parse(lineA), JSON.parse(lineB)];
      const fields = [...new Set([...Object.keys(fieldsA), ...Object.keys(fieldsB)])]
        .filter(field => JSON.stringify(fieldsA[field]) !== JSON.stringify(fieldsB[field]));
      throw new Fail(`the traces differ at pass ${pass}, in ${fields.join(', ')}:\n     A: ${lineA}\n     B: ${lineB}`);
    }
  }
  const shared = Math.max(0, last - first + 1);
  if (shared < minShared) {
    throw new Fail(`the traces share only ${count(shared)} passes (A ${passes.A.first}-${passes.A.last}, ` +
                   `B ${passes.B.first}-${passes.B.last})`);
  }
  return {first, last, shared};
}

// Each fighter's hit points fall below what its first match pass gives it.
export function hits(lines) {
  const game = lines.map(line => JSON.parse(line)).filter(line => line.MODE === 'GAME');
  if (!game.length) throw new Fail('the trace has no match pass');
  const told = [1, 2].map(p => {
    const start = game[0][`HP${p}`], least = Math.min(...game.map(line => line[`HP${p}`]));
    return {p, start, least};
  });
  const unhit = told.filter(t => !(t.least < t.start));
  const detail = told.map(t => `HP${t.p} ${t.start} -> ${t.least}`).join(', ');
  if (unhit.length) throw new Fail(`player ${unhit.map(t => t.p).join(' and ')} never hit: ${detail}`);
  return detail;
}
