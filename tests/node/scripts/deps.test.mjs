// A fresh Debian 12 machine with only the compilers, CMake and Node.js gets everything else from
// scripts/install-deps.sh. This checks the list behind it: every library the build looks for and
// every command the scripts and tests run belongs to a package of scripts/deps.txt or to one they
// pull in, on this machine's own package database.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, realpathSync } from 'node:fs';
import { join } from 'node:path';

const root = new URL('../../../', import.meta.url).pathname;
const sh = (cmd, args) => execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });

// Packages of the list the installer always brings. A "package|command" line is met on a fresh
// machine by a command from elsewhere (Node.js from a tarball) that brings none of the package's
// dependencies, so it pulls nothing in here even where this machine has the package.
const listed = readFileSync(join(root, 'scripts/deps.txt'), 'utf8')
  .split('\n')
  .map((l) => l.trim())
  .filter((l) => l && !l.startsWith('#') && !l.includes('|'));

// The installed packages the list pulls in, through Depends and Pre-Depends (every installed
// alternative counts; virtual names resolve to their installed providers).
function closure(start) {
  const rows = sh('dpkg-query', ['-W', '-f=${Package}\t${Status}\t${Depends}, ${Pre-Depends}\t${Provides}\n']);
  const deps = new Map();
  const providers = new Map();
  for (const row of rows.split('\n')) {
    const [pkg, status, depends, provides] = row.split('\t');
    if (!pkg || !/install ok installed/.test(status)) continue;
    const names = (text) =>
      text
        .split(/[,|]/)
        .map((d) => d.trim().split(/[\s:(]/)[0])
        .filter(Boolean);
    deps.set(pkg, names(depends || ''));
    for (const p of names(provides || '')) providers.set(p, [...(providers.get(p) || []), pkg]);
  }
  const seen = new Set();
  const todo = [...start];
  while (todo.length) {
    const name = todo.pop();
    for (const pkg of deps.has(name) ? [name] : providers.get(name) || []) {
      if (seen.has(pkg)) continue;
      seen.add(pkg);
      todo.push(...deps.get(pkg));
    }
  }
  return seen;
}

const owner = (path) => {
  try {
    return sh('dpkg', ['-S', path]).split(':')[0].trim();
  } catch (e) {
    // Debian 12 merged /bin into /usr/bin, yet its packages may still name their files /bin/...
    const alias = path.replace(/^\/usr\/(s?bin|lib)\//, '/$1/');
    if (alias === path) throw e;
    return sh('dpkg', ['-S', alias]).split(':')[0].trim();
  }
};

test('every pkg-config module, CMake package, command and data file comes with the installer list', () => {
  const have = closure(listed);
  const missing = [];
  const needs = [];

  const cmake = readFileSync(join(root, 'cmake/deps.cmake'), 'utf8');
  for (const m of cmake.matchAll(/pkg_check_modules\(\w+ REQUIRED IMPORTED_TARGET ([^)]+)\)/g)) {
    for (const mod of m[1].trim().split(/\s+/)) {
      const dir = sh('pkg-config', ['--variable=pcfiledir', mod]).trim();
      needs.push([`pkg-config ${mod}`, join(dir, `${mod}.pc`)]);
    }
  }
  for (const [name, file] of [
    ['nlohmann_json', '*/nlohmann_jsonConfig.cmake'],
    ['GTest', '*/GTestConfig.cmake'],
    ['benchmark', '*/benchmarkConfig.cmake'],
  ]) {
    needs.push([`CMake package ${name}`, file]);
  }
  // Read at run time, not found through a command or a library: the authority bundle the updater
  // trusts by default (update-ca-certificates writes it), and the locale source the number
  // formatting test builds a decimal-comma locale from.
  needs.push(['authority bundle', '/usr/sbin/update-ca-certificates']);
  needs.push(['locale source de_DE', '/usr/share/i18n/locales/de_DE']);
  const commands = ['Xvfb', 'openbox', 'xcompmgr', 'xdotool', 'import', 'xprop', 'xwininfo', 'xdpyinfo',
    'xlogo', 'xclock', 'dbus-run-session', 'dbus-launch', 'dbus-daemon', 'flock', 'unshare', 'nsenter', 'ip',
    'ps', 'curl', 'openssl', '/usr/bin/python3', 'localedef', 'chromium', 'pkg-config', 'cmake', 'c++'];
  for (const c of commands) {
    let path;
    try {
      path = realpathSync(sh('sh', ['-c', `command -v ${c}`]).trim());
    } catch {
      missing.push(`${c}: not installed`);
      continue;
    }
    needs.push([`command ${c}`, path]);
  }
  for (const [what, path] of needs) {
    let pkg;
    try {
      pkg = owner(path);
    } catch {
      missing.push(`${what}: no package owns ${path}`);
      continue;
    }
    if (!have.has(pkg)) missing.push(`${what}: package ${pkg} is not in scripts/deps.txt nor pulled in by it`);
  }
  assert.deepEqual(missing, []);
});
