// Online play in the browser: two headless Chromium instances play one match over a
// WebRTC data channel, finding each other through a PeerJS server of our own. Each
// case opens a room on page A, joins it from page B through A's room link, starts the
// match from B and presses random fighter keys on both pages for a while; then both
// pages' traces must agree pass for pass, both fighters must have been hit, both pages
// must have kept the game's pace, and B must play on alone once A's page is closed.
// The plain case also sends a third page to A's used link and one to a room nobody
// opened; the other case plays over the page's own lossy, jittery test link.
// scripts/test-web runs this inside tests/web/private-net, a network namespace of its
// own, so no packet leaves the machine; every page is told our signaling server, and
// its WebRTC is given no STUN or TURN server.
//   tests/web/private-net node tests/web/online_test.mjs --site build-web/site \
//        [--chromium /usr/bin/chromium] [--seconds 20] [--seed N] [--only NAME,...] [--findings DIR]
// Each check prints one line; a failed check exits non-zero. Traces that disagree are
// written to the findings folder, when there is one.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {PeerServer} from 'peer';
import {count, serve, sleep, until} from './common.mjs';
import {compareTraces, Fail, hits, isPlaying, lastLine, launch, matchPace, netStatus, open, passCount, pressRandomKeys,
        random, seconds, tap, traceLength, waitForStatus, holdUntilSeen} from './players.mjs';

const {values: options} = parseArgs({
  options: {
    site: {type: 'string'},
    chromium: {type: 'string', default: '/usr/bin/chromium'},
    seconds: {type: 'string', default: '20'},
    seed: {type: 'string'},
    only: {type: 'string'},
    findings: {type: 'string'},
    replay: {type: 'string'},
  },
});
if (!options.site) {
  console.error('usage: online_test.mjs --site DIR [--chromium PATH] [--seconds N] [--seed N] [--only NAME,...] [--findings DIR]');
  process.exit(2);
}
// Outside a namespace of its own the browsers could reach other machines.
const links = Object.keys(os.networkInterfaces()).filter(name => !['lo', 'v0', 'v1'].includes(name));
if (links.length) {
  console.error(`online_test.mjs runs inside tests/web/private-net; here the network has ${links.join(', ')}`);
  process.exit(2);
}

const SECONDS = Number(options.seconds);
const SEED = Number(options.seed ?? Math.floor(Math.random() * 1e9));
// Match passes a second: the game's pace is 60, and each run prints what it measured.
// Only a gross fault fails (a page that waits for the other's every datagram, a
// stall): a busy machine must not. Only match frames count, as the result and the
// title run slower by the game's own rules.
const MIN_PACE = 30;

const CASES = [
  {name: 'plain', strangers: true},
  // No STUN server at all, as on a private network: the link carries the choice along.
  {name: 'lossy link', link: `30,30,10,${SEED}`, stun: 'none'},
  {name: 'desync', desync: true},
];

// ---- the servers: the site and the signaling, both on loopback ----

const site = await serve({'/': path.resolve(options.site)});
const base = `http://127.0.0.1:${site.address().port}/`;
const signaling = await new Promise(resolve => PeerServer({host: '127.0.0.1', port: 0, path: '/daxo'}, resolve));
const signal = `http://127.0.0.1:${signaling.address().port}/daxo`;

// ---- the pages ----

// ---- a case ----

async function runCase({name, link, stun, strangers, desync}, browsers, report) {
  const trail = [];
  const extra = (link ? `&test-link=${link}` : '') + (stun ? `&stun=${stun}` : '');
  const step = async (check, body) => {
    try {
      report.ok(`${name}: ${check}: ${await body()}`);
      return true;
    } catch (error) {
      report.fail(`${name}: ${check}: ${error instanceof Fail ? error.message : error.stack}`);
      return false;
    }
  };
  // Steps that the rest needs end the case when they fail.
  const must = async (check, body) => {
    if (!await step(check, body)) throw new Fail('');
  };
  const failures = report.failures;
  try {
    let A, B, roomLink, traces;
    await must('connect', async () => {
      const started = Date.now();
      A = await open(browsers[0], 'A', `${base}index.html?online&signal=${signal}&trace${extra}`, trail);
      const href = await until(15000, () => A.page.evaluate(() => document.getElementById('room-link')?.getAttribute('href')), 50);
      if (!href) throw new Fail(`no #room-link with an href after 15 s; A's #net-status says ${JSON.stringify(await netStatus(A.page))}`);
      let url = null;
      try { url = new URL(href); } catch {}
      if (!url || !/^https?:$/.test(url.protocol) || !url.searchParams.get('join') || url.searchParams.get('signal') !== signal ||
          !url.searchParams.has('trace') || !url.pathname.endsWith('/index.html') ||
          (stun && url.searchParams.get('stun') !== stun)) {
        throw new Fail(`A's room link ${JSON.stringify(href)} is not an absolute index.html?join=ROOM&signal=${signal}&trace`);
      }
      const waiting = await waitForStatus(A, 5000, text => /waiting for your friend/i.test(text), '"waiting for your friend to open the link"');
      // The stage says it too, on the layer over it, along its top: a page in full
      // screen shows no bar.
      const layer = await until(3000, () => A.page.evaluate(() => {
        const layer = document.getElementById('layer'), screen = document.getElementById('screen');
        if (!layer || layer.style.display !== 'block' || !layer.width) return null;
        const box = layer.getBoundingClientRect(), under = screen.getBoundingClientRect();
        const band = layer.getContext('2d').getImageData(0, 0, layer.width, Math.round(layer.height / 6)).data;
        let inked = 0;
        for (let i = 3; i < band.length; i += 4) inked += band[i] > 128;
        return {inked, over: Math.abs(box.left - under.left) < 1 && Math.abs(box.width - under.width) < 1};
      }), 50);
      if (!layer || !layer.inked || !layer.over) {
        throw new Fail(`while waiting, the layer over A's stage shows ${JSON.stringify(layer)}, not the words along its top`);
      }
      const ready = Date.now() - started;
      roomLink = url.href + (link && !url.searchParams.has('test-link') ? `&test-link=${link}` : '');
      const joined = Date.now();
      // B keeps its recording for download, as a player reporting a bug would.
      B = await open(browsers[1], 'B', `${roomLink}&record${desync ? '&test-desync' : ''}`, trail);
      // Out of step, A stops playing at the first comparison of the two sides' states.
      const playing = text => isPlaying(text) || (desync && /out of step/.test(text));
      const said = await Promise.all([A, B].map(entry => waitForStatus(entry, 15000, playing, '"playing online..."')));
      return `A's room link is ${url.pathname}${url.search} after ${seconds(ready)}, with A saying "${waiting}"; ` +
             `both say "${said[0]}" / "${said[1]}" ${seconds(Date.now() - joined)} after B's page opens`;
    });

    if (desync) {
      // B's states are as A's, but the hashes it sends say otherwise.
      await step('out of step', async () => {
        const said = await waitForStatus(A, 10000, text => /out of step/.test(text), 'that the two are out of step');
        const files = await until(3000, () => A.page.evaluate(async () => {
          const links = [...document.querySelectorAll('#bar .downloads a')];
          if (links.length < 2) return null;
          return Promise.all(links.map(async a => [a.download, await (await fetch(a.href)).text()]));
        }), 100);
        if (!files) throw new Fail(`A says "${said}", but offers no state file and recording for download`);
        const state = files.find(([file]) => /^desync-pass-\d+-player-1\.txt$/.test(file));
        const recording = files.find(([file]) => file === 'daxo-online-recording.txt');
        if (!state || !state[1].startsWith('# DAXO ') || !/\n\{"pass":\d+,"MODE"/.test(state[1])) {
          throw new Fail(`A's state file is not a state line: ${JSON.stringify(files.map(([file]) => file))}`);
        }
        if (!recording || !recording[1].includes('hosted and played player 1')) {
          throw new Fail("A's recording is not the host's recording");
        }
        return `A says "${said}" and offers ${state[0]} and ${recording[0]}`;
      });
      return;
    }

    await must('B starts the match', async () => {
      const inMatch = entry => lastLine(entry.page).then(line => line?.MODE === 'GAME');
      // The title takes keys only after its first pass; Space again until it has.
      const started = await until(15000, async () => {
        await tap(B.page, 'Space');
        return until(1000, async () => await inMatch(A) && await inMatch(B), 50);
      }, 0);
      if (!started) throw new Fail(`no match after 15 s of Space on B: A's last trace line is in ${(await lastLine(A.page))?.MODE}, B's in ${(await lastLine(B.page))?.MODE}`);
      return `Space on B: both traces reach a match pass`;
    });

    await step('own fighters', async () => {
      // A presses player 2's key of a shared keyboard, B player 1's: online each moves its own.
      const checks = [[A, 'KeyO', 1, 2], [B, 'KeyQ', 2, 1]];
      for (const [entry, code, row, other] of checks) {
        // The other page's last key-up reaches this page's confirmed trace a few
        // passes after its own: only from then on must the other's row stay let go.
        await until(3000, async () => (await lastLine(entry.page))?.KEY?.[other]?.every(held => !held), 20);
        const lines = await holdUntilSeen(entry, code, row, 0);
        const wrong = lines.find(line => line.KEY[other].some(held => held));
        if (wrong) throw new Fail(`${entry.name} holding ${code} shows player ${other}'s keys held at pass ${wrong.pass}: ${JSON.stringify(wrong.KEY)}`);
      }
      return `A's O holds player 1's jump (KEY[1][0]) and B's Q player 2's (KEY[2][0]), the other player's keys untouched`;
    });

    const pace = {};
    await must(`${SECONDS} s of random keys`, async () => {
      const from = await Promise.all([A, B].map(entry => entry.page.evaluate(() => window.daxoTestPasses.length)));
      const presses = await Promise.all([A, B].map((entry, i) => pressRandomKeys(entry.page, SECONDS * 1000, random(SEED + i))));
      [pace.A, pace.B] = await Promise.all([A, B].map((entry, i) => matchPace(entry.page, from[i])));
      return `${presses[0]} presses on A, ${presses[1]} on B (seed ${SEED}), ` +
             `now "${await netStatus(A.page)}" / "${await netStatus(B.page)}"`;
    });

    await step('pace', async () => {
      const detail = `A ${pace.A.toFixed(1)}, B ${pace.B.toFixed(1)} match passes/s during the keys`;
      if (!(pace.A >= MIN_PACE && pace.B >= MIN_PACE)) throw new Fail(`too slow: ${detail}`);
      return detail;
    });

    if (strangers) {
      await step('strangers', async () => {
        // A third player on A's used link is turned away, and a room nobody opened is not there.
        const noRoom = roomLink.replace(/([?&]join=)[^&]*/, '$1daxo-no-such-room');
        // A mistyped STUN server stops the page rather than fall back on the public one.
        const badStun = `${base}index.html?online&signal=${signal}&stun=stun.example.org`;
        const [third, lost, mistyped] = await Promise.all([open(browsers[0], 'C (A\'s link again)', roomLink, trail),
                                                           open(browsers[0], 'D (no such room)', noRoom, trail),
                                                           open(browsers[0], 'E (stun mistyped)', badStun, trail)]);
        const progress = text => !text || /^(starting|loading|connecting|waiting|playing online)/i.test(text);
        const [refused, missing, stunWords] = await Promise.all([
          waitForStatus(third, 15000, text => !progress(text), 'a refusal'),
          waitForStatus(lost, 15000, text => /room does not exist/i.test(text), '"this link\'s room does not exist"'),
          waitForStatus(mistyped, 15000, text => /^stun must be/.test(text), '"stun must be ..."'),
        ]);
        await Promise.all([third, lost, mistyped].map(entry => entry.context.close()));
        const still = await Promise.all([A, B].map(entry => netStatus(entry.page)));
        if (!still.every(isPlaying)) throw new Fail(`after the third player, A and B say ${JSON.stringify(still)}`);
        return `a third page on A's link: "${refused}"; a link to no room: "${missing}"; a mistyped stun=: ` +
               `"${stunWords}"; A and B play on`;
      });
    }

    await step('traces agree', async () => {
      // Both sides have confirmed what they ran so far once neither is still guessing.
      await sleep(1000);
      traces = await Promise.all([A, B].map(entry => entry.page.evaluate(() => window.daxoTrace ?? [])));
      let compared;
      try {
        compared = compareTraces(...traces, MIN_PACE * SECONDS);
      } catch (error) {
        if (!options.findings) throw error;
        const dir = path.join(options.findings, name.replace(/[^a-z0-9]+/gi, '-'));
        fs.mkdirSync(dir, {recursive: true});
        traces.forEach((lines, i) => fs.writeFileSync(path.join(dir, `trace-${'AB'[i]}.jsonl`), lines.map(line => `${line}\n`).join('')));
        error.message += `\n     both traces are in ${dir}`;
        throw error;
      }
      const {first, last, shared} = compared;
      return `${count(shared)} passes agree line for line (passes ${first}-${last}; A has ${count(traces[0].length)}, B ${count(traces[1].length)})`;
    });

    await step('both hit', async () => {
      if (!traces) throw new Fail('no traces to read');
      return hits(traces[0].length > traces[1].length ? traces[0] : traces[1]);
    });

    await step('A leaves', async () => {
      const started = Date.now();
      await A.page.close();  // as a player closes the tab: the page's unload handlers run
      const left = await waitForStatus(B, 10000, text => /other player left/i.test(text), '"the other player left"');
      const after = Date.now() - started;
      // Alone, B may go back to the title, whose first pass waits most of a second.
      const before = await passCount(B.page);
      await sleep(2000);
      const passes = await passCount(B.page) - before;
      if (!(passes >= 20)) throw new Fail(`B says "${left}", but runs ${passes} passes in the next 2 s`);
      return `B says "${left}" ${seconds(after)} after A's page closed, and plays on (${passes} passes in 2 s)`;
    });

    await step("B's recording", async () => {
      const text = await until(3000, () => B.page.evaluate(async () => {
        const a = document.querySelector('.downloads a[download="daxo-online-recording.txt"]');
        return a ? (await fetch(a.href)).text() : null;
      }), 100);
      if (!text) throw new Fail('B offers no recording for download once the match is over');
      if (!text.startsWith('# DAXO ') || !text.includes('joined and played player 2')) {
        throw new Fail(`B's recording does not start as a recording of the joiner: ${JSON.stringify(text.slice(0, 160))}`);
      }
      const end = Number(/# the online match ended after pass (\d+)/.exec(text)?.[1]);
      if (!end) throw new Fail("B's recording does not say where the online match ended");
      if (!options.replay) return `offered for download, the match to pass ${end} (no --replay to replay it)`;
      // The recording replays to the page's own trace, state for state (the devices'
      // calls differ with their answers, as for the desktop's recordings).
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'daxo-online-')), 'B.txt');
      fs.writeFileSync(file, text);
      const states = line => line.replace(/,"wav":.*}$/, '}');
      const replayed = execFileSync(options.replay, ['--passes', String(end), file], {encoding: 'utf8', maxBuffer: 64 << 20})
          .split('\n').filter(line => line).map(states);
      const seen = (await B.page.evaluate(() => window.daxoTrace)).slice(0, end).map(states);
      const at = seen.findIndex((line, i) => line !== replayed[i]);
      if (replayed.length !== end || seen.length !== end || at >= 0) {
        throw new Fail(`daxo-replay of B's recording differs from B's trace at pass ${at + 1}:\n     replay: ${replayed[at]}\n     B:      ${seen[at]}`);
      }
      return `offered for download; daxo-replay of it goes through B's states for all ${count(end)} passes of the match`;
    });

    await step('loopback only', async () => {
      const outside = trail.flatMap(entry => entry.outside.map(url => `${entry.name}: ${url}`));
      if (outside.length) throw new Fail(`pages asked beyond loopback: ${outside.slice(0, 5).join(', ')}`);
      const errors = trail.flatMap(entry => entry.errors.map(error => `${entry.name}: ${error}`));
      if (errors.length) throw new Fail(`uncaught page errors: ${errors.slice(0, 5).join('; ')}`);
      const withheld = [...new Set(trail.flatMap(entry => [...entry.iceServers]))];
      if (stun === 'none') {
        const named = trail.flatMap(entry => [...entry.channelIceServers].filter(url => /^stuns?:/.test(url))
                                                 .map(url => `${entry.name}: ${url}`));
        if (named.length) throw new Fail(`with stun=none the pages' channels still named ${named.join(', ')}`);
      }
      const asked = [...new Set(trail.flatMap(entry => [...entry.channelIceServers]))];
      return `${trail.length} pages asked only 127.0.0.1 and threw nothing; the game's channels asked for ` +
             `${asked.length ? asked.join(', ') : 'no ICE server'}` +
             (withheld.length ? `; the ICE servers they named were withheld: ${withheld.join(', ')}` : '');
    });
  } catch (error) {
    if (!(error instanceof Fail)) report.fail(`${name}: ${error.stack}`);
  } finally {
    if (report.failures > failures) {
      for (const entry of trail) {
        console.log(`     ${entry.name}'s console (${entry.log.length} lines${entry.log.length > 200 ? ', the last 200' : ''}):`);
        for (const line of entry.log.slice(-200)) console.log(`       ${line}`);
      }
    }
    await Promise.all(trail.map(entry => entry.context.close().catch(() => {})));
  }
}

// ---- run ----

const only = options.only ? new Set(options.only.split(',')) : null;
for (const name of only ?? []) {
  if (!CASES.some(c => c.name === name)) {
    console.error(`no case named "${name}"; the cases: ${CASES.map(c => c.name).join(', ')}`);
    process.exit(2);
  }
}

if (options.findings) fs.rmSync(options.findings, {recursive: true, force: true});
const report = {
  failures: 0,
  ok: line => console.log(`ok   ${line}`),
  fail(line) {
    ++this.failures;
    console.log(`FAIL ${line}`);
  },
};
const browsers = [];
try {
  browsers.push(...await Promise.all([launch(options.chromium), launch(options.chromium)]));
  for (const c of CASES) if (!only || only.has(c.name)) await runCase(c, browsers, report);
} finally {
  await Promise.all(browsers.map(browser => browser.close()));
  site.close();
  signaling.close();
}
if (report.failures) {
  console.log(`Online play failed ${report.failures} check${report.failures > 1 ? 's' : ''} (seed ${SEED}; --seed ${SEED} presses the same keys).`);
  process.exit(1);
}
console.log('Online play passed every check.');
process.exit(0);
