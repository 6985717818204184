// The worker's side of a program built for the browser (added before the
// program's own script): each message the page posts is a line of input,
// each line the engine writes goes back to the page as one message.
//
// The engine pauses (src/protocol/worker_input.cpp) to let the worker take
// its messages. Where the browser has WebAssembly's promise integration
// (WebAssembly.Suspending), the worker runs PROGRAM.wasm, the program as
// compiled, and the pause suspends its stack; elsewhere it runs
// PROGRAM.asyncify.wasm, a copy that ASYNCIFY instrumented to unwind and
// rewind its stack (about a tenth slower).
//
// The files are looked for beside this script, found from its own address
// (so that a worker made from a blob that calls importScripts on it works
// too), unless the creator set Module.locateFile before:
//   self.Module = { locateFile: (file) => 'https://example.org/engine/' + file };
//   importScripts('https://example.org/engine/tarn.js');
Module['tarnLines'] = [];
Module['print'] = function (line) { postMessage(line); };
Module['printErr'] = function (line) { console.warn(line); };

(function () {
  var lineWaiter = null;   // resolves the pause that waits for a line
  var turnWaiters = [];    // resolve the pauses that wait for a turn of the event loop
  // Node's worker threads have a turn of their own (setImmediate): their
  // message ports take up to a thousand of their own messages before the
  // parent port's, so that "stop" would wait seconds behind the pauses.
  var immediate = typeof setImmediate === 'function';
  var turns = !immediate && typeof MessageChannel === 'function' ? new MessageChannel() : null;
  if (turns) {
    turns.port1.onmessage = function () {
      var waiting = turnWaiters;
      turnWaiters = [];
      waiting.forEach(function (resolve) { resolve(); });
    };
  }

  self.onmessage = function (event) {
    var text = String(event.data).replace(/\r?\n$/, '');
    text.split(/\r?\n/).forEach(function (line) { Module['tarnLines'].push(line); });
    if (lineWaiter) {
      var resolve = lineWaiter;
      lineWaiter = null;
      resolve();
    }
  };

  // A promise that settles when a line is queued (untilLine) or after the
  // messages waiting now were handled: a message to ourselves comes after
  // them, without the clamping of timers.
  function wait(untilLine) {
    return new Promise(function (resolve) {
      if (untilLine) {
        if (Module['tarnLines'].length) resolve();
        else lineWaiter = resolve;
      } else if (immediate) {
        setImmediate(resolve);
      } else if (turns) {
        turnWaiters.push(resolve);
        turns.port2.postMessage(0);
      } else {
        setTimeout(resolve, 0);
      }
    });
  }

  // A creator may ask for the ASYNCIFY copy (Module.tarnPromiseIntegration
  // false), as the browser tests do.
  var promiseIntegration = Module['tarnPromiseIntegration'] !== false && typeof WebAssembly === 'object'
    && typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
  Module['tarnPromiseIntegration'] = promiseIntegration;
  Module['tarnPause'] = function (untilLine) {
    if (promiseIntegration) return wait(untilLine);
    return Asyncify.handleSleep(function (wakeUp) { wait(untilLine).then(function () { wakeUp(0); }); });
  };

  // This script's own address, from the stack of an error thrown here.
  function ownAddress() {
    try {
      throw new Error();
    } catch (error) {
      var match = /((?:https?|file|chrome-extension|moz-extension):\/\/[^\s()]+?\.js)(?:[?#][^\s():]*)?:\d+:\d+/
        .exec(String(error.stack || ''));
      if (match) return match[1];
    }
    return typeof location === 'object' && location.href.indexOf('blob:') !== 0 ? location.href : '';
  }
  var own = ownAddress();
  var folder = own.slice(0, own.replace(/[?#].*$/, '').lastIndexOf('/') + 1);
  if (!Module['locateFile'] && folder) {
    Module['locateFile'] = function (path) { return folder + path; };
  }

  Module['instantiateWasm'] = function (imports, receiveInstance) {
    var file = Module['tarnProgram'] + (promiseIntegration ? '.wasm' : '.asyncify.wasm');
    var url = Module['locateFile'] ? Module['locateFile'](file, folder) : file;
    if (promiseIntegration) imports.env.worker_pause = new WebAssembly.Suspending(imports.env.worker_pause);
    var failed = function (error) {
      var message = 'The engine could not load ' + url + ': ' + error;
      console.error(message);
      setTimeout(function () { throw new Error(message); }, 0);
    };
    fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP status ' + response.status);
      return response.arrayBuffer();
    }).then(function (bytes) {
      return WebAssembly.instantiate(bytes, imports);
    }).then(function (result) {
      var instance = result.instance;
      if (!promiseIntegration) {
        receiveInstance(instance, result.module);
        return;
      }
      // The program's main function runs until its first pause and returns
      // a promise; a fault in it ends the worker with an error.
      // The script was made for the ASYNCIFY copy: what it reads of that
      // copy's exports is taken from this one.
      var exports = Object.assign({}, instance.exports);
      var table = instance.exports.__indirect_function_table;
      exports.dynCall_v = function (f) { table.get(f)(); };
      exports.dynCall_vi = function (f, a) { table.get(f)(a); };
      var files = instance.exports.__emscripten_embedded_file_data;
      if (files) Module['___emscripten_embedded_file_data'] = files.value;
      var main = WebAssembly.promising(instance.exports.main);
      exports.main = function () {
        main.apply(null, arguments).catch(function (error) {
          console.error('The engine failed: ' + error);
          setTimeout(function () { throw error; }, 0);
        });
        return 0;
      };
      receiveInstance({ exports: exports }, result.module);
    }).catch(failed);
    return {};
  };
})();
