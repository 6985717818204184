// The npm package as its users get it: the packed file of the web build
// installed into a scratch project (offline, as npm installs any package),
// then run from there: in chromium from the project's folder, under Node's
// worker threads, and in pages that import it by its name, bundled by Vite
// and by esbuild (served as a plain static server serves them) and served
// by Vite's development server.
//   node tests/web/test_package.mjs WEB_BUILD_DIR NATIVE_BUILD_DIR
// The native build gives the node counts the workers must match.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { builtinModules, createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './server.mjs';
import { CHROMIUM, FLAGS, nativeSearch } from './native.mjs';

const [webBuild, nativeBuild] = process.argv.slice(2).map((p) => path.resolve(p));
if (!webBuild || !nativeBuild) {
  console.error('usage: node test_package.mjs WEB_BUILD_DIR NATIVE_BUILD_DIR');
  process.exit(2);
}
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
const webRequire = createRequire(path.join(sourceDir, 'web', 'package.json'));
const puppeteer = webRequire('puppeteer-core');
// Vite's command and its module (for the development server).
const viteDir = path.dirname(webRequire.resolve('vite/package.json'));
const viteManifest = webRequire('vite/package.json');
const vite = path.join(viteDir, viteManifest.bin.vite);
const viteModule = pathToFileURL(path.join(viteDir, viteManifest.exports['.'].import));
const esbuild = path.join(path.dirname(webRequire.resolve('esbuild/package.json')), webRequire('esbuild/package.json').bin.esbuild);

const PROGRAMS = ['tarn', 'tarn_knightmate', 'tarn_lean'];
// The files Node's worker threads run; every other script is the browser's.
const NODE_FILES = ['node.js', 'node-worker.js'];
const PACKAGE_FILES = ['LICENSE', 'README.md', 'index.js', ...NODE_FILES, 'package.json',
  ...PROGRAMS.flatMap((p) => [`${p}.js`, `${p}.wasm`, `${p}.asyncify.wasm`])].sort();
// Fixed searches counted against the native programs (from the start, no book).
const SEARCHES = [['tarn', 6], ['tarn_knightmate', 6], ['tarn_lean', 5]];
// (tarn_lean names itself as tarn does, with its own version.)
const NAMES = { tarn: /^Tarn \d/, tarn_knightmate: /^Tarn for Knightmate \d/, tarn_lean: /^Tarn \d/ };

const failures = [];
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    console.log(`FAIL ${name}: ${error.stack || error}`);
    failures.push(name);
  }
}

// The nodes of a fixed-depth search of a native program, from the start
// without its book.
async function nativeNodes(program, depth) {
  const lines = ['setoption name OwnBook value false', 'position startpos', `go depth ${depth}`];
  return searchNodes(await nativeSearch(nativeBuild, program, lines));
}

function searchNodes(lines) {
  const infos = lines.filter((l) => /^info depth \d+ .* nodes \d+/.test(l));
  assert.ok(infos.length, `no info line with nodes in ${lines.join(' | ')}`);
  return Number(/ nodes (\d+)/.exec(infos[infos.length - 1])[1]);
}

// A Node worker thread of a program, spoken to line by line: talk posts
// the lines and resolves with the lines that came back since, up to the
// one matching; an error of the thread fails what waits.
function nodeEngine(createEngine, program, options) {
  const worker = createEngine(program, options);
  const lines = [];
  let waiting = [];
  worker.on('message', (line) => {
    assert.equal(typeof line, 'string');
    lines.push(line);
    waiting = waiting.filter((w) => !w.look());
  });
  const fail = (error) => { waiting.forEach((w) => w.reject(error)); waiting = []; };
  worker.on('error', fail);
  worker.on('exit', (code) => fail(new Error(`${program}: the thread ended (${code})`)));
  return {
    talk: (sent, pattern, timeout = 60000) => new Promise((resolve, reject) => {
      const from = lines.length;
      const timer = setTimeout(() => reject(new Error(`${program}: no line matching ${pattern} in ${timeout} ms after ${sent}`)),
        timeout);
      const look = () => {
        const i = lines.slice(from).findIndex((l) => pattern.test(l));
        if (i < 0) return false;
        clearTimeout(timer);
        resolve(lines.slice(from, from + i + 1));
        return true;
      };
      waiting.push({ look, reject: (error) => { clearTimeout(timer); reject(error); } });
      for (const line of sent) worker.postMessage(line);
    }),
    end: () => worker.terminate(),
  };
}

const packed = fs.readdirSync(webBuild).filter((f) => /^tarn-engine-.*\.tgz$/.test(f));
assert.equal(packed.length, 1, `packed files: ${packed.join(' ')}`);
const project = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-npm-'));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-chromium-'));
let browser = null;
try {
  fs.writeFileSync(path.join(project, 'package.json'),
    JSON.stringify({ name: 'scratch', version: '1.0.0', private: true, type: 'module' }));
  const install = spawnSync('npm', ['install', '--offline', '--no-audit', '--no-fund', path.join(webBuild, packed[0])],
    { cwd: project, encoding: 'utf8', timeout: 300000 });
  assert.equal(install.status, 0, install.stderr);
  const installed = path.join(project, 'node_modules', 'tarn-engine');
  const manifest = JSON.parse(fs.readFileSync(path.join(installed, 'package.json'), 'utf8'));

  await check('the package holds its files, and the browser\'s import no Node module', async () => {
    assert.deepEqual(fs.readdirSync(installed).sort(), PACKAGE_FILES);
    const builtins = builtinModules.filter((m) => !m.startsWith('_')).map((m) => m.replace(/[/]/g, '\\/'));
    const nodeModule = `['"](?:node:[\\w/]+|${builtins.join('|')})['"]`;
    const imports = new RegExp(`\\brequire\\s*\\(|\\bimport\\s*\\(\\s*${nodeModule}|\\bfrom\\s*${nodeModule}|\\bimport\\s*${nodeModule}`);
    for (const file of PACKAGE_FILES.filter((f) => f.endsWith('.js') && !NODE_FILES.includes(f))) {
      assert.doesNotMatch(fs.readFileSync(path.join(installed, file), 'utf8'), imports, file);
    }
    // The check sees a Node import where there is one.
    assert.match(fs.readFileSync(path.join(installed, 'node-worker.js'), 'utf8'), imports);
  });

  // ---- Node ----

  // The package as a script of the project imports it: by its name, which
  // under Node (the "node" condition) is node.js.
  const resolved = createRequire(path.join(project, 'index.js')).resolve('tarn-engine');
  const node = await import(pathToFileURL(resolved));

  await check('under Node the package is node.js, its worker threads answer as the native programs', async () => {
    assert.equal(path.basename(resolved), 'node.js');
    assert.equal(createRequire(path.join(project, 'index.js')).resolve('tarn-engine/node'), resolved);
    assert.deepEqual(node.programs, PROGRAMS);
    assert.throws(() => node.createEngine('tarn_960'), /No program tarn_960/);
    for (const [program, depth] of SEARCHES) {
      const engine = nodeEngine(node.createEngine, program);
      try {
        const hello = await engine.talk(['uci'], /^uciok$/);
        assert.match((hello.find((l) => l.startsWith('id name ')) || '').slice(8), NAMES[program]);
        const search = await engine.talk(['setoption name OwnBook value false', 'position startpos', `go depth ${depth}`],
          /^bestmove /);
        assert.equal(searchNodes(search), await nativeNodes(program, depth), `${program} go depth ${depth}`);
      } finally {
        await engine.end();
      }
    }
  });

  await check('under Node isready and stop are answered during go infinite', async () => {
    const engine = nodeEngine(node.createEngine, 'tarn');
    try {
      await engine.talk(['uci', 'setoption name OwnBook value false'], /^uciok$/);
      // Answered within the pause of 10 ms; the bound is far above it, far
      // under the seconds a thread takes that reads the parent's messages
      // only between floods of its own.
      const ready = await engine.talk(['position startpos', 'go infinite', 'isready'], /^readyok$/, 5000);
      assert.ok(!ready.some((l) => l.startsWith('bestmove')), ready.join(' | '));
      await new Promise((resolve) => setTimeout(resolve, 300));
      await engine.talk(['stop'], /^bestmove \S+/, 5000);
      // The engine goes on taking lines after it.
      await engine.talk(['isready'], /^readyok$/);
    } finally {
      await engine.end();
    }
  });

  await check('under Node a .wasm that cannot be read ends the thread with an error', async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-npm-broken-'));
    try {
      fs.cpSync(installed, copy, { recursive: true });
      fs.rmSync(path.join(copy, 'tarn_lean.asyncify.wasm'));
      fs.rmSync(path.join(copy, 'tarn_lean.wasm'));
      const broken = await import(pathToFileURL(path.join(copy, 'node.js')));
      const engine = nodeEngine(broken.createEngine, 'tarn_lean');
      try {
        await assert.rejects(engine.talk(['uci'], /^uciok$/), /could not load .*tarn_lean/);
      } finally {
        await engine.end();
      }
    } finally {
      fs.rmSync(copy, { recursive: true, force: true });
    }
  });

  // ---- chromium ----

  browser = await puppeteer.launch({ executablePath: CHROMIUM, userDataDir: profile, args: FLAGS });
  // A page, its answers as window.answers once window.done; the console's
  // errors and the page's are failures.
  async function openPage(url, wait = 60000) {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.goto(url);
      await page.waitForFunction(() => window.done === true, { timeout: wait });
      const answers = await page.evaluate(() => window.answers);
      assert.deepEqual(errors, []);
      return answers;
    } finally {
      await context.close();
    }
  }
  // A page of a folder served as a plain static server serves it.
  async function servedPage(root, file) {
    const server = await serve(root);
    try {
      return await openPage(`http://127.0.0.1:${server.address().port}/${file}`);
    } finally {
      server.close();
    }
  }
  const idName = (lines) => (lines.find((l) => l.startsWith('id name ')) || '').slice(8);

  // The page's side of a worker: uci, then the lines sent, up to bestmove.
  const ASK = `
window.answers = {};
const ask = (name, worker, lines = []) => new Promise((resolve) => {
  const got = [];
  worker.onmessage = (e) => {
    got.push(String(e.data));
    if (e.data === 'uciok') lines.forEach((l) => worker.postMessage(l));
    if (e.data === 'uciok' && !lines.length || String(e.data).startsWith('bestmove')) resolve(got);
  };
  worker.onerror = (e) => resolve(['error: ' + e.message]);
  worker.postMessage('uci');
}).then((got) => { window.answers[name] = got; });`;

  await check('in chromium from the project\'s folder (no bundler)', async () => {
    fs.writeFileSync(path.join(project, 'index.html'), `<!doctype html><title>scratch</title><link rel="icon" href="data:,">
<script type="module">
import { createEngine } from './node_modules/tarn-engine/index.js';
${ASK}
Promise.all([
  ask('module', createEngine('tarn')),
  ask('asyncify', createEngine('tarn_lean', { promiseIntegration: false })),
  ask('plain', new Worker('node_modules/tarn-engine/tarn_knightmate.js')),
]).then(() => { window.done = true; });
</script>`);
    const answers = await servedPage(project, 'index.html');
    assert.match(idName(answers.module), NAMES.tarn);
    assert.match(idName(answers.asyncify), NAMES.tarn_lean);
    assert.match(idName(answers.plain), NAMES.tarn_knightmate);
    // The package's version is the program's (1.1.02 written 1.1.2).
    const programVersion = /(\d+(?:\.\d+)+)\S*$/.exec(idName(answers.module))[1];
    assert.deepEqual(manifest.version.split('.').map(Number), programVersion.split('.').map(Number));
  });

  // The recipes of the package's README. An app of the project: a page
  // whose script imports the package by its name and makes two workers
  // with createEngine (either .wasm), which answer uci and search.
  async function withApp(body) {
    const app = fs.mkdtempSync(path.join(project, 'app-'));
    try {
      fs.writeFileSync(path.join(app, 'index.html'), `<!doctype html><title>bundled</title><link rel="icon" href="data:,">
<script type="module" src="./main.js"></script>`);
      fs.writeFileSync(path.join(app, 'main.js'), `import { createEngine } from 'tarn-engine';
${ASK}
const search = ['setoption name OwnBook value false', 'position startpos', 'go depth 5'];
Promise.all([
  ask('tarn', createEngine('tarn'), search),
  ask('asyncify', createEngine('tarn_knightmate', { promiseIntegration: false }), search),
]).then(() => { window.done = true; });
`);
      await body(app);
    } finally {
      fs.rmSync(app, { recursive: true, force: true });
    }
  }
  // The app's answers: the programs' names and the native node counts.
  async function checkApp(answers) {
    assert.match(idName(answers.tarn), NAMES.tarn);
    assert.match(idName(answers.asyncify), NAMES.tarn_knightmate);
    for (const [name, program] of [['tarn', 'tarn'], ['asyncify', 'tarn_knightmate']]) {
      assert.match(answers[name][answers[name].length - 1], /^bestmove \S+/, name);
      assert.equal(searchNodes(answers[name]), await nativeNodes(program, 5), `${name}: bundled go depth 5`);
    }
  }
  // The app bundled by the command into app/dist, served from there;
  // nothing of Node's went into the bundle.
  async function checkBundle(app, command, args) {
    const build = spawnSync(command, args, { cwd: app, encoding: 'utf8', timeout: 300000 });
    assert.equal(build.status, 0, build.stdout + build.stderr);
    const dist = path.join(app, 'dist');
    for (const file of fs.readdirSync(dist, { recursive: true }).filter((f) => f.endsWith('.js'))) {
      assert.doesNotMatch(fs.readFileSync(path.join(dist, file), 'utf8'), /worker_threads/, file);
    }
    return dist;
  }

  // Vite, with no configuration, copies the files the package names and
  // hands their new addresses to the workers.
  await check('bundled by Vite, the workers find their .wasm files and search', async () => {
    await withApp(async (app) => {
      const dist = await checkBundle(app, process.execPath, [vite, 'build', '--logLevel', 'warn']);
      const assets = fs.readdirSync(path.join(dist, 'assets'));
      for (const [stem, type] of [['tarn', '.js'], ['tarn', '.wasm'], ['tarn.asyncify', '.wasm']]) {
        assert.ok(assets.some((a) => a.startsWith(`${stem}-`) && a.endsWith(type)), `${stem}${type} in ${assets.join(' ')}`);
      }
      await checkApp(await servedPage(dist, 'index.html'));
    });
  });

  // Vite's development server, with the package kept out of its
  // dependency optimiser (whose copy would look for the files in its cache).
  await check('in Vite\'s development server, the package kept out of the optimiser', async () => {
    await withApp(async (app) => {
      fs.writeFileSync(path.join(app, 'vite.config.js'), "export default { optimizeDeps: { exclude: ['tarn-engine'] } };\n");
      const { createServer } = await import(viteModule);
      // On a server of this test's (any free port), its page's socket too.
      const server = http.createServer();
      const dev = await createServer({ root: app, logLevel: 'warn', server: { middlewareMode: true, hmr: { server } } });
      server.on('request', dev.middlewares);
      await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
      try {
        await checkApp(await openPage(`http://127.0.0.1:${server.address().port}/index.html`));
      } finally {
        server.close();
        await dev.close();
      }
    });
  });

  // esbuild leaves the addresses as written: the files are copied beside
  // the bundle.
  await check('bundled by esbuild, with the files copied beside the bundle', async () => {
    await withApp(async (app) => {
      const dist = await checkBundle(app, esbuild, ['main.js', '--bundle', '--format=esm', '--outdir=dist', '--log-level=warning']);
      fs.copyFileSync(path.join(app, 'index.html'), path.join(dist, 'index.html'));
      for (const file of fs.readdirSync(installed).filter((f) => /^tarn.*\.js$|\.wasm$/.test(f))) {
        fs.copyFileSync(path.join(installed, file), path.join(dist, file));
      }
      await checkApp(await servedPage(dist, 'index.html'));
    });
  });
} finally {
  if (browser) await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(project, { recursive: true, force: true });
}

if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join(', ')}`);
  process.exit(1);
}
console.log('all passed');
