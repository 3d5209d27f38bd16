// The page side of the shell's bridge, injected by the shell into the top frame of every page
// before the page's own scripts run. It publishes the page API `WobblinShell`:
//   invoke(name, args)            -> promise of the command's reply; rejects with the error text
//   listen(event, handler)        -> an unlisten function; handler gets {event, payload}; the
//                                    function's `ready` promise settles with the registration
//   unlisten(event[, handler])    -> promise; without a handler every handler of the event goes
//   emit(event, payload)          -> promise; to every page listening to the event
//   emitTo(label, event, payload) -> promise; to the page of that window, if it listens
//   closeWindow()                 -> promise; closes this page's own window
// Every answer of the native side arrives as JSON text and is read with JSON.parse: nothing
// received is ever run as code.
(function (root) {
  'use strict';
  if (root.WobblinShell) return;

  const port = root.webkit && root.webkit.messageHandlers && root.webkit.messageHandlers.wobblin;
  const handlers = new Map(); // event -> Set of handler functions

  function send(message) {
    if (!port) return Promise.reject('no shell bridge in this page');
    return Promise.resolve(port.postMessage(JSON.stringify(message))).then((text) => {
      let answer;
      try {
        answer = JSON.parse(text);
      } catch (_) {
        throw 'malformed bridge reply';
      }
      if (!answer || typeof answer !== 'object') throw 'malformed bridge reply';
      if (answer.ok === true) return answer.value;
      throw typeof answer.error === 'string' ? answer.error : 'malformed bridge reply';
    });
  }

  function invoke(name, args) {
    return send({ op: 'invoke', name: String(name), args: args === undefined ? {} : args });
  }

  function unlisten(event, handler) {
    const set = handlers.get(event);
    if (!set) return Promise.resolve();
    if (handler === undefined) set.clear();
    else set.delete(handler);
    if (set.size > 0) return Promise.resolve();
    handlers.delete(event);
    return send({ op: 'unlisten', event: String(event) });
  }

  function listen(event, handler) {
    const name = String(event);
    const off = () => unlisten(name, handler);
    if (typeof handler !== 'function') {
      off.ready = Promise.reject('listen needs a handler function');
      return off;
    }
    const first = !handlers.has(name);
    if (first) handlers.set(name, new Set());
    handlers.get(name).add(handler);
    off.ready = !first
      ? Promise.resolve()
      : send({ op: 'listen', event: name }).catch((err) => {
          const set = handlers.get(name);
          if (set) set.delete(handler);
          if (set && set.size === 0) handlers.delete(name);
          throw err;
        });
    // A refusal is for whoever waits on ready; unobserved it must not surface as an error.
    off.ready.catch(() => {});
    return off;
  }

  function emit(event, payload) {
    return send({ op: 'emit', event: String(event), payload: payload === undefined ? null : payload });
  }

  function emitTo(label, event, payload) {
    return send({
      op: 'emit_to',
      target: String(label),
      event: String(event),
      payload: payload === undefined ? null : payload,
    });
  }

  function closeWindow() {
    return send({ op: 'close' });
  }

  // Called by the shell's event scripts with one JSON text {event, payload}.
  function deliver(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch (_) {
      return;
    }
    if (!message || typeof message.event !== 'string') return;
    const set = handlers.get(message.event);
    if (!set) return;
    for (const handler of [...set]) {
      try {
        handler({ event: message.event, payload: message.payload });
      } catch (err) {
        if (root.console) root.console.error(err);
      }
    }
  }

  const api = Object.freeze({ invoke, listen, unlisten, emit, emitTo, closeWindow });
  Object.defineProperty(root, 'WobblinShell', { value: api, enumerable: true });
  Object.defineProperty(root, '__wobblinShellDeliver', { value: deliver });
})(typeof window !== 'undefined' ? window : globalThis);
