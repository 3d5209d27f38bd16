// The update scenario of relaunch.test.mjs, run inside its own network namespace (so the marker
// port and the loopback server are this scenario's alone). Prints one JSON line per step and
// exits non-zero at the first failed check.
//   node relaunch-scenario.mjs <build dir>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync,
  readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { Session, waitFor } from '../harness/index.mjs';

const build = process.argv[2];
const testBuilds = join(build, 'tests/native/updates');
const tmp = mkdtempSync('/tmp/wob-e2e-update-');
const app = join(tmp, 'app');
const program = join(app, 'wobblin');
const versionB = '0.7.26';
let session;
let data;

const step = (name, detail = {}) => console.log(JSON.stringify({ step: name, ...detail }));

// The relaunched copy is in the first copy's process group, which the session no longer stops
// once that copy ended; so every process of our program file is stopped here by its id.
async function cleanup() {
  for (const pid of programPids()) try { process.kill(pid, 'SIGKILL'); } catch {}
  await session?.close();
  rmSync(tmp, { recursive: true, force: true });
}

// Processes running our copied program file, with their arguments (the relaunched copy is not
// our child).
function programs() {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const argv = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      if (argv[0] === program) found.push({ pid: Number(entry), argv });
    } catch {}
  }
  return found;
}
const programPids = () => programs().map((p) => p.pid);
const relaunchedCopies = () => programs().filter((p) => p.argv.includes('--wobblin-relaunched')).map((p) => p.pid);

const state = () => {
  try { return JSON.parse(readFileSync(join(data, 'updates.json'), 'utf8')); } catch { return {}; }
};

const until = (what, check, timeout = 45_000) => waitFor(check, { timeout, interval: 100, what });

function makeCertificates(dir) {
  mkdirSync(dir);
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  const openssl = (...args) => execFileSync('openssl', args, { cwd: dir, stdio: 'ignore' });
  openssl('req', '-x509', ...ec, '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2', '-subj', '/CN=wobblin-e2e-ca',
    '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign');
  openssl('req', ...ec, '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=wobblin.app');
  writeFileSync(join(dir, 'server.ext'),
    'subjectAltName=DNS:wobblin.app,DNS:www.wobblin.app,DNS:dl.wobblin.app\nextendedKeyUsage=serverAuth\n');
  openssl('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-days', '2',
    '-out', 'server.pem', '-extfile', 'server.ext');
  return { ca: join(dir, 'ca.pem'), key: readFileSync(join(dir, 'server.key')), cert: readFileSync(join(dir, 'server.pem')) };
}

const runProgram = () => session.launch({ path: program });

try {
  mkdirSync(app);
  session = await Session.start({ wm: true });
  data = session.dataDir;
  mkdirSync(data, { recursive: true });
  copyFileSync(join(testBuilds, 'wobblin_update_test_a'), program);
  chmodSync(program, 0o755);
  const bytesA = readFileSync(program);
  const bytesB = readFileSync(join(testBuilds, 'wobblin_update_test_b'));
  const signature = execFileSync(join(testBuilds, 'update_test_sign'), [versionB, join(testBuilds, 'wobblin_update_test_b')],
    { encoding: 'utf8' }).trim();

  const pki = makeCertificates(join(tmp, 'pki'));
  copyFileSync(pki.ca, join(app, 'update-test-ca.pem'));
  const requests = [];
  const manifest = { version: versionB, url: `https://dl.wobblin.app/pkg/wobblin-${versionB}`, signature };
  const sockets = new Set();
  const server = createServer({ key: pki.key, cert: pki.cert }, (req, res) => {
    requests.push(req.url);
    if (req.url.startsWith('/api/update?')) {
      res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(manifest));
    } else if (req.url === `/pkg/wobblin-${versionB}`) {
      res.writeHead(200, { 'content-length': bytesB.length }).end(bytesB);
    } else {
      res.writeHead(404).end();
    }
  });
  server.on('secureConnection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  writeFileSync(join(app, 'update-test-port'), String(server.address().port));

  // Two earlier runs of A ended early, so this start is bad: the first check comes after 2 s.
  writeFileSync(join(data, 'updates.json'), JSON.stringify({ boot_version: '0.7.25', boot_starts: 2 }));

  // 1. A finds B, downloads and verifies it, and keeps it as the pending update.
  const first = runProgram();
  await until('the pending update', () => state().pending?.version === versionB);
  assert.ok(requests.some((u) => u.startsWith('/api/update?') && u.includes('v=0.7.25') && u.endsWith('&bad=1')), requests.join());
  assert.ok(requests.includes(`/pkg/wobblin-${versionB}`));
  assert.deepEqual(readFileSync(join(data, 'update.pkg')), bytesB);
  assert.deepEqual(readFileSync(program), bytesA);
  step('found', { requests });
  await first.stop();

  // 2. The next start of A installs B over the program file and relaunches it.
  const second = runProgram();
  await until('B running', () => state().boot_version === versionB && relaunchedCopies().length === 1);
  const { code: secondEnd } = await second.exited;
  assert.equal(secondEnd, 0, second.stderr);
  assert.deepEqual(readFileSync(program), bytesB);
  const [b] = relaunchedCopies();
  assert.equal(readlinkSync(`/proc/${b}/exe`), program);  // B's own file, not a replaced one
  assert.equal(state().pending, undefined);
  assert.equal(existsSync(join(data, 'update.pkg')), false);
  step('installed', { b, state: state() });
  process.kill(b, 'SIGTERM');
  await until('B stopped', () => programPids().length === 0, 10_000);

  // 3. B starts again with the service gone: nothing is reinstalled, nothing relaunched.
  await new Promise((r) => { server.close(r); for (const s of sockets) s.destroy(); });
  const starts = state().boot_starts;
  const third = runProgram();
  await until('the start counted', () => state().boot_starts === starts + 1);
  await sleep(3_000);
  assert.equal(third.running, true, third.stderr);
  assert.deepEqual(readFileSync(program), bytesB);
  assert.deepEqual(relaunchedCopies(), []);
  assert.equal(state().boot_version, versionB);
  step('stayed', { state: state() });
  await third.stop();
  await cleanup();
  process.exit(0);
} catch (e) {
  console.error(e?.stack ?? String(e));
  await cleanup();
  process.exit(1);
}
