// What the browser tests and tools share: the browser they start, a blank
// page of the web build, and UCI sessions with the native programs, whose
// node counts the workers must match.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './server.mjs';

export const CHROMIUM = process.env.TARN_CHROMIUM || '/usr/bin/chromium';
export const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// A UCI session with a native program of the build: the lines are sent,
// the output read up to "bestmove", then the program quits (a line read
// during the search would be taken as meant for it).
export function nativeSearch(nativeBuild, program, lines) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(nativeBuild, program), [], { cwd: os.tmpdir() });
    let out = '';
    child.stdout.on('data', (data) => {
      out += data;
      if (/^bestmove /m.test(out) && !child.stdin.writableEnded) child.stdin.end('quit\n');
    });
    child.on('error', reject);
    child.on('close', (status) => (status === 0 ? resolve(out.split('\n')) : reject(new Error(`${program}: status ${status}`))));
    child.stdin.write(['uci', ...lines, ''].join('\n'));
  });
}

// A blank page served from the web build, in a headless browser of its
// own, for the tools that run workers there: close ends all.
export async function blankPage(puppeteer, webBuild) {
  const root = path.resolve(webBuild);
  const blank = path.join(root, 'blank.html');
  fs.writeFileSync(blank, '<!doctype html><title>tarn</title><link rel="icon" href="data:,">');
  const server = await serve(root);
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-browser-'));
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, userDataDir, args: FLAGS });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/blank.html`);
  const close = async () => {
    await browser.close();
    server.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
    fs.rmSync(blank, { force: true });
  };
  return { page, close };
}
