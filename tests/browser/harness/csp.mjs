// The program's content-security policies: the built-in one every page gets, and the stage
// window's rewrite of it (the same rules the native stage hook applies to each response).
export const BUILTIN_CSP =
  "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost wss://chat.wobblin.invalid";

// Directives in text order, each [name (ASCII lower case), sources as written]; empty pieces skipped.
export function splitCspDirectives(policy) {
  const out = [];
  for (const piece of String(policy).split(';')) {
    const words = piece.split(/\s+/u).filter(Boolean);
    if (words.length) out.push([words[0].replace(/[A-Z]/g, (c) => c.toLowerCase()), words.slice(1)]);
  }
  return out;
}

const asciiLower = (s) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());
const validHeader = (s) => /^[\t\x20-\x7e]*$/.test(s);

// The stage window's policy: script-src gains 'wasm-unsafe-eval', connect-src and img-src gain
// blob:, each made from default-src when missing. Returns the policy unchanged when it holds
// anything but tabs and printable ASCII.
export function stageCsp(policy) {
  if (typeof policy !== 'string' || !validHeader(policy)) return policy;
  const dirs = splitCspDirectives(policy);
  const def = dirs.find(([n]) => n === 'default-src');
  for (const [name, source] of [['script-src', "'wasm-unsafe-eval'"], ['connect-src', 'blob:'], ['img-src', 'blob:']]) {
    let dir = dirs.find(([n]) => n === name);
    if (!dir) {
      if (!def) continue;
      dir = [name, def[1].slice()];
      dirs.push(dir);
    }
    dir[1] = dir[1].filter((s) => s !== "'none'");
    if (!dir[1].some((s) => asciiLower(s) === asciiLower(source))) dir[1].push(source);
  }
  const out = dirs.map(([n, srcs]) => [n, ...srcs].join(' ')).join('; ');
  return validHeader(out) ? out : policy;
}
