// The engine's workers under Node: the programs' browser scripts, each run
// in a worker thread (node:worker_threads, set up by node-worker.js) and
// spoken to as in the browser: each message posted is one line of input,
// each line the engine writes comes back as one message. Package users get
// this file from `import ... from 'tarn-engine'` under Node (the "node"
// condition of package.json) or as 'tarn-engine/node'.
import { Worker } from 'node:worker_threads';

const PROGRAMS = ['tarn', 'tarn_knightmate', 'tarn_lean'];

export const programs = [...PROGRAMS];

// The addresses (file: URLs) of a program's files, as index.js gives them.
export function engineFiles(program = 'tarn') {
  if (!PROGRAMS.includes(program)) throw new Error(`No program ${program}: ${PROGRAMS.join(', ')}`);
  const file = (name) => String(new URL(`./${name}`, import.meta.url));
  return { script: file(`${program}.js`), wasm: file(`${program}.wasm`), asyncifyWasm: file(`${program}.asyncify.wasm`) };
}

// A worker thread running the program. Where Node has WebAssembly's
// promise integration it runs PROGRAM.wasm, else (Node 18 to 22 by
// default) PROGRAM.asyncify.wasm; promiseIntegration false asks for the
// latter. The thread keeps the process alive until terminate() (after
// "quit" the program has ended but the thread waits for messages, as a
// browser's worker does).
export function createEngine(program = 'tarn', { promiseIntegration = true } = {}) {
  engineFiles(program);
  return new Worker(new URL('./node-worker.js', import.meta.url), { workerData: { program, promiseIntegration } });
}
