// What the browser tests share: the browser they start, and UCI sessions
// with the native programs, whose node counts the workers must match.
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';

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
