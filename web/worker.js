// The worker's side of a program built for the browser (added before the
// program's own script): each message the page posts is a line of input,
// each line the engine writes goes back to the page as one message.
Module['tarnLines'] = [];
Module['print'] = function (line) { postMessage(line); };
Module['printErr'] = function (line) { console.warn(line); };
self.onmessage = function (event) {
  var text = String(event.data).replace(/\r?\n$/, '');
  text.split(/\r?\n/).forEach(function (line) { Module['tarnLines'].push(line); });
};
