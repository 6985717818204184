// The speed of the programs built for the browser beside the native ones:
// the same fixed-depth search in a worker in headless chromium and in the
// native program, one after the other, in the same run. NATIVE_BUILD_DIR
// may name several builds, separated by commas (build,build-portable): each
// round runs the worker, then each native program, and the medians of the
// speeds and of the ratios come last.
//   node tools/web_speed.mjs [WEB_BUILD_DIR] [NATIVE_BUILD_DIR] [DEPTH] [ROUNDS]
import path from 'node:path';
import { createRequire } from 'node:module';

const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const [webBuild = 'build-web', nativeText = 'build', depthText = '12', roundsText = '3'] = process.argv.slice(2);
const nativeBuilds = nativeText.split(',');
const depth = Number(depthText);
const rounds = Number(roundsText);
const { blankPage, nativeSearch } = await import(path.join(sourceDir, 'tests', 'web', 'native.mjs'));
const require = createRequire(path.join(sourceDir, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

const SEARCH = ['uci', 'setoption name OwnBook value false', 'ucinewgame', 'position startpos', `go depth ${depth}`];
const lastNps = (lines) => {
  const infos = lines.filter((l) => /^info depth \d+ .* nps \d+/.test(l));
  const last = infos[infos.length - 1];
  return { nps: Number(/ nps (\d+)/.exec(last)[1]), nodes: Number(/ nodes (\d+)/.exec(last)[1]) };
};

const nativeRun = async (nativeBuild, program) => lastNps(await nativeSearch(path.resolve(nativeBuild), program, SEARCH.slice(1)));

const { page, close } = await blankPage(puppeteer, webBuild);
const program = process.env.PROGRAM || 'tarn';
const webRun = () => page.evaluate((file, lines) => new Promise((resolve) => {
  const worker = new Worker(file);
  const out = [];
  worker.onmessage = (e) => {
    out.push(String(e.data));
    if (String(e.data).startsWith('bestmove')) { worker.terminate(); resolve(out); }
  };
  for (const l of lines) worker.postMessage(l);
}), `${program}.js`, SEARCH).then(lastNps);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const webNps = [];
const nativeNps = nativeBuilds.map(() => []);
const ratios = nativeBuilds.map(() => []);
for (let i = 0; i < rounds; i++) {
  const web = await webRun();
  webNps.push(web.nps);
  for (const [n, nativeBuild] of nativeBuilds.entries()) {
    const nat = await nativeRun(nativeBuild, program);
    nativeNps[n].push(nat.nps);
    ratios[n].push(web.nps / nat.nps);
    console.log(`depth ${depth}: chromium ${web.nps} nps (${web.nodes} nodes), ${nativeBuild} ${nat.nps} nps (${nat.nodes} nodes): ${(web.nps / nat.nps).toFixed(2)}`);
  }
}
console.log(`median chromium ${median(webNps)} nps`);
for (const [n, nativeBuild] of nativeBuilds.entries()) {
  console.log(`median ${nativeBuild} ${median(nativeNps[n])} nps, median ratio ${median(ratios[n]).toFixed(3)}`);
}
await close();
