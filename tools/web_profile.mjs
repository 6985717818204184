// Where a worker's search spends its time: the sampling profiler of
// headless chromium, attached to the worker, during a fixed-depth search.
// Prints the functions by self time (their names where the .wasm was
// linked with --profiling-funcs).
//   node tools/web_profile.mjs [WEB_BUILD_DIR] [DEPTH] [PROGRAM]
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const [webBuild = 'build-web', depthText = '12', program = 'tarn'] = process.argv.slice(2);
const { blankPage } = await import(path.join(sourceDir, 'tests', 'web', 'native.mjs'));
const require = createRequire(path.join(sourceDir, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

const { page, close } = await blankPage(puppeteer, webBuild);
const created = new Promise((resolve) => page.once('workercreated', resolve));
await page.evaluate((file) => {
  window.engine = new Worker(file);
  window.lines = [];
  window.engine.onmessage = (e) => window.lines.push(String(e.data));
  window.engine.postMessage('uci');
}, `${program}.js`);
const worker = await created;
await page.waitForFunction(() => window.lines.includes('uciok'));
const cdp = worker.client;
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
await cdp.send('Profiler.start');
await page.evaluate((depth) => {
  for (const l of ['setoption name OwnBook value false', 'ucinewgame', 'position startpos', `go depth ${depth}`]) {
    window.engine.postMessage(l);
  }
}, Number(depthText));
await page.waitForFunction(() => window.lines.some((l) => l.startsWith('bestmove')), { timeout: 0, polling: 200 });
const { profile } = await cdp.send('Profiler.stop');
const info = await page.evaluate(() => window.lines.filter((l) => / nps /.test(l)).pop());
console.log(info);

// Self time by function: samples of each node, summed by name.
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const counts = new Map();
for (const id of profile.samples) counts.set(id, (counts.get(id) || 0) + 1);
const self = new Map();
let total = 0;
for (const [id, n] of counts) {
  const f = byId.get(id).callFrame;
  const name = f.functionName || `(${f.url.split('/').pop()}:${f.lineNumber})`;
  self.set(name, (self.get(name) || 0) + n);
  total += n;
}
const rows = [...self].sort((a, b) => b[1] - a[1]);
for (const [name, n] of rows.slice(0, Number(process.env.TOP || 40))) {
  console.log(`${(100 * n / total).toFixed(2).padStart(6)} %  ${name}`);
}
if (process.env.PROFILE_OUT) fs.writeFileSync(process.env.PROFILE_OUT, JSON.stringify(profile));
await close();
