// A worker thread running one program's browser script (node.js starts it,
// workerData naming the program). The script was made for a browser's
// worker; what it uses of one is set up here from Node's: the messages of
// the parent port as self.onmessage's events, postMessage to the parent,
// its own address, and fetch, which reads the .wasm from disk.
import { parentPort, workerData } from 'node:worker_threads';
import { webcrypto } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { runInThisContext } from 'node:vm';

const { program = 'tarn', promiseIntegration = true } = workerData || {};
const script = new URL(`./${program}.js`, import.meta.url);

globalThis.self = globalThis;
// A worker's address, from which the script's runtime takes its folder.
globalThis.location = { href: script.href };
// Node 18 has the browser's crypto only as a module.
if (!globalThis.crypto) globalThis.crypto = webcrypto;
globalThis.postMessage = (message) => parentPort.postMessage(message);
parentPort.on('message', (data) => {
  if (typeof self.onmessage === 'function') self.onmessage({ data });
});

const webFetch = globalThis.fetch;
globalThis.fetch = async (url, options) => {
  if (!String(url).startsWith('file:')) return webFetch(url, options);
  const bytes = await readFile(new URL(url));
  return new Response(bytes, { headers: { 'Content-Type': 'application/wasm' } });
};

// A classic script in this thread's global scope, as a worker's
// importScripts runs it; its stack names it by its file: address, where
// the script looks for its .wasm files.
globalThis.importScripts = (...urls) => {
  for (const url of urls) {
    const address = new URL(url, script);
    runInThisContext(readFileSync(address, 'utf8'), { filename: address.href });
  }
};

globalThis.Module = promiseIntegration ? {} : { tarnPromiseIntegration: false };
importScripts(script.href);
