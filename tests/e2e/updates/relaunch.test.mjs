// End to end: the test build of the program, copied into a writable temporary folder, finds,
// verifies and installs a newer version from a loopback HTTPS server, relaunches as it, and does
// not reinstall anything when started again with the server gone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const build = resolve(process.env.WOBBLIN_BUILD_DIR ?? join(here, '../../../build'));
const needed = ['wobblin_update_test_a', 'wobblin_update_test_b', 'update_test_sign']
  .map((name) => join(build, 'tests/native/updates', name));

test('an update is found, installed and relaunched, and not installed again', { timeout: 240_000 }, (t) => {
  const missing = needed.filter((p) => !existsSync(p));
  if (missing.length) return t.skip(`not built: ${missing.join(', ')}`);
  // Its own network namespace where the system allows one: the marker port and the loopback
  // server are then not shared with other tests running the program at the same time.
  const scenario = [join(here, 'relaunch-scenario.mjs'), build];
  const isolated = spawnSync('unshare', ['--net', 'true']).status === 0;
  const run = isolated
    ? spawnSync('unshare', ['--net', 'sh', '-c', 'ip link set lo up && exec node "$0" "$1"', ...scenario],
      { encoding: 'utf8', timeout: 200_000 })
    : spawnSync(process.execPath, scenario, { encoding: 'utf8', timeout: 200_000 });
  const steps = run.stdout.split('\n').filter(Boolean).map((l) => JSON.parse(l).step);
  assert.equal(run.status, 0, `${run.stdout}\n${run.stderr}`);
  assert.deepEqual(steps, ['found', 'installed', 'stayed']);
});
