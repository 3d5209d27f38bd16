// Runs each program on its own virtual display (openbox and a compositor), waits for the
// companion to stand, then samples the CPU time and resident memory of the program's whole
// process group over the window. Prints both and the ratios Korrin / bare.
import { readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { Session, waitFor, sleep } from '../../tests/e2e/harness/index.mjs';

const seconds = Number(process.argv[2] || 60);
const build = process.env.WOBBLIN_BUILD_DIR || 'build';
const TICK = 100; // clock ticks per second of /proc's times (USER_HZ)

// Every process of one process group: CPU seconds (user + system) and resident KiB.
async function groupUsage(pgid) {
  let cpu = 0, rss = 0;
  for (const pid of await readdir('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(f[2]) !== pgid) continue; // field 5: process group
      cpu += (Number(f[11]) + Number(f[12])) / TICK; // utime, stime
      const status = await readFile(`/proc/${pid}/status`, 'utf8');
      rss += Number((status.match(/VmRSS:\s+(\d+)/) || [0, 0])[1]);
    } catch { /* gone meanwhile */ }
  }
  return { cpu, rss };
}

async function measure(program, started) {
  const s = await Session.start({ wm: true, compositor: true, screen: '1440x900x24', network: 'private' });
  try {
    const app = s.launch({ path: join(build, program) });
    await waitFor(async () => started.test(await s.readLog('stage.log').catch(() => '')), { timeout: 90000, what: `${program} started` });
    await sleep(5000); // loading and the first frames settle
    const pgid = app.pid;
    const a = await groupUsage(pgid);
    const t0 = Date.now();
    const rss = [];
    while (Date.now() - t0 < seconds * 1000) {
      await sleep(1000);
      rss.push((await groupUsage(pgid)).rss);
    }
    const b = await groupUsage(pgid);
    const wall = (Date.now() - t0) / 1000;
    return { cpu: (100 * (b.cpu - a.cpu)) / wall, rss: rss.reduce((x, y) => x + y, 0) / rss.length / 1024 };
  } finally {
    await s.close();
  }
}

const korrin = await measure('wobblin', /hero-korrin: [\d.]+ started: screen/);
const bare = await measure('wobblin-bare-korrin', /stage: hero-korrin frame loaded/);
const row = (name, r) => console.log(`${name.padEnd(34)} CPU ${r.cpu.toFixed(1).padStart(6)} % of a core   resident ${r.rss.toFixed(0).padStart(5)} MiB`);
row('Korrin standing idle', korrin);
row('bare three.js page, same patch', bare);
console.log(`ratio Korrin / bare: CPU ${(korrin.cpu / bare.cpu).toFixed(2)}, memory ${(korrin.rss / bare.rss).toFixed(2)} (aim: at most 1.3)`);
