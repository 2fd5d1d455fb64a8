// What the browser tests share: waiting, counting, and the site served on loopback as
// a web server would serve it.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
export const count = n => n.toLocaleString('en-US');

// Polls probe until it answers truthy; null after timeoutMs.
export async function until(timeoutMs, probe, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const answer = await probe();
    if (answer) return answer;
    if (Date.now() > end) return null;
    await sleep(everyMs);
  }
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.wav': 'audio/wav', '.ogg': 'audio/ogg', '.opus': 'audio/ogg', '.mp3': 'audio/mpeg', '.m4a': 'audio/mp4',
  '.png': 'image/png', '.ico': 'image/x-icon', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// routes: URL prefix -> folder. The recordings come from a folder of their own.
export function serve(routes) {
  const ordered = Object.entries(routes).sort(([a], [b]) => b.length - a.length);
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    for (const [prefix, dir] of ordered) {
      if (!pathname.startsWith(prefix)) continue;
      const file = path.join(dir, path.normalize(pathname.slice(prefix.length) || 'index.html'));
      if (!file.startsWith(dir + path.sep) || !fs.statSync(file, {throwIfNoEntry: false})?.isFile()) break;
      const body = fs.readFileSync(file);
      response.writeHead(200, {
        'content-type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
        'content-length': body.length,
        'cache-control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : body);
      return;
    }
    response.writeHead(404, {'content-type': 'text/plain'});
    response.end('not found\n');
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}
