// Every command word of his catalogue rows, from the floor and from a window top, gives its
// logged outcome; the stage's own words never count as the user's pick.
import test from 'node:test';
import assert from 'node:assert/strict';
import { withKorrin, win } from './korrin-session.mjs';

const WINDOWS = [win(11, 300, 900, 400, 100), win(12, 950, 1250, 380, 50)];

async function say(s, text, re, ms) {
  const from = await s.mark();
  await s.call('korrinCommand', text);
  const l = await s.until(re, from, ms);
  assert.ok((await s.logs()).slice(from).some((x) => x.endsWith(` command ${text}`)), `command ${text}`);
  return l;
}
const settle = async (s) => { for (let i = 0; i < 40 && (await s.state()).task !== 'life'; i++) await s.runFor(250); };

test('his catalogue words on the floor', async () => {
  await withKorrin({ windows: WINDOWS }, async (s) => {
    await say(s, 'jump down', /jump down: already on the floor$/);
    await s.runFor(400);
    assert.equal((await s.state()).clip, 'wave', 'a visible wave');
    await settle(s);
    await say(s, 'home', /home: already on the floor$/);
    await settle(s);
    await say(s, 'dash', /dash: (left|right) [\d.]+ H in [\d.]+ s$/);
    await settle(s);
    await say(s, 'wave', /command wave$/);
    await s.runFor(400);
    assert.equal((await s.state()).clip, 'wave');
    await settle(s);
    await say(s, 'climb', /walk: to x \d+ on the floor \(to the foot of window \d+ to climb it\)$|climb: /);
    await s.until(/climb: on top of window \d+/, 0, 20000);
    assert.equal((await s.state()).support, 'win');
  });
});

test('his catalogue words from a window top, and jump up from the floor', async () => {
  await withKorrin({ windows: WINDOWS }, async (s) => {
    await say(s, 'jump', /jump: to window 1[12] x \d+ y \d+ \(up onto a window top\)$/, 20000);
    await s.until(/land: /, await s.mark() - 1);
    await settle(s);
    for (const [word, re] of [['dance', /move: the \w+ dance on window 1[12]$|dance: no room on this window top$/], ['play', /move: kick-ups on window|play: no room/], ['tennis', /move: tennis practice on window|tennis: no room/], ['stretch', /move: a stretch on window|stretch: no room/]]) {
      await say(s, word, re, 20000);
      await settle(s);
    }
    await say(s, 'sit', /seat: clip ledge_sit_enter$/);
    await s.runFor(1500);
    // A word while seated stands him up first.
    const at = await s.mark();
    await say(s, 'jump down', /jump: to the floor x \d+ y 0 \(jump down\)$/, 20000);
    await s.until(/land: /, at);
    assert.equal((await s.state()).support, 'floor');
  });
});

test('the stage\'s own words are not the user\'s pick; the quiet holds his words', async () => {
  await withKorrin({ windows: WINDOWS }, async (s) => {
    const lastCommand = () => s.korrin(() => window.__korrin.away.lastCommandAt);
    // A greeting due: each of the stage's words (second argument true) leaves it and the user's
    // command time alone; the user's own pick skips it, once.
    const seen = await s.korrin(() => {
      const K = window.__korrin;
      K.away.greet = { clap: false };
      const out = [];
      for (const w of ['stretch', 'wave', 'happy', 'cheer', 'dance', 'play', 'sit', 'toy', 'toy off']) {
        window.korrinCommand(w, true);
        out.push([w, K.away.greetPending, Number.isFinite(K.away.lastCommandAt)]);
      }
      window.korrinCommand('wave');
      out.push(['user wave', K.away.greetPending, Number.isFinite(K.away.lastCommandAt)]);
      return out;
    });
    assert.deepEqual(seen.filter(([, due, noted]) => !due || noted).map(([w]) => w), ['user wave']);
    assert.deepEqual(seen.at(-1), ['user wave', false, true]);
    assert.equal((await s.logs()).filter((l) => l.endsWith(' greet skipped: the user picked a command')).length, 1);
    // "toy off" says why he stops; "toy" never counts as the user's, from the stage or not.
    assert.ok((await s.logs()).some((l) => l.endsWith(' toy: a press or a key, he stops')));
    const before = await lastCommand();
    await s.page.clock.runFor(50);
    await s.korrin(() => window.korrinCommand('toy'));
    assert.equal(await lastCommand(), before);
    let from = await s.mark();
    await s.korrin(() => window.korrinCommand('fly away'));
    await s.until(/ command fly away$/, from);
    await s.runFor(300);
    assert.equal((await s.logs()).slice(from).filter((l) => /fly/.test(l)).length, 1, 'a word not his: only its command line');
    // In the quiet his words are held, each named by its word alone.
    await s.call('korrinCommand', 'quiet out left');
    from = await s.mark();
    const noted = await lastCommand();
    await s.runFor(100);
    await s.call('korrinCommand', 'jump 11');
    await s.until(/ quiet: jump held$/, from);
    assert.equal(await lastCommand(), noted, 'a held word is not counted');
  });
});

// Polls his state every 20 ms of page time until ok(state), up to ms.
const waitState = (s, ok, ms = 10000) => s.waitFor(async () => { const st = await s.state(); return ok(st) && st; }, ms, 20, `no such state (${ok})`);

test('in the air of his own jump a word is "busy: leaping"; on the wall of his wall run it is "busy: wall", and climb says nothing', async () => {
  await withKorrin({ windows: WINDOWS }, async (s) => {
    await s.call('korrinCommand', 'jump');
    await waitState(s, (st) => st.support === 'air' && st.mode === 'dash', 20000);
    let from = await s.mark();
    await s.call('korrinCommand', 'wave');
    assert.deepEqual((await s.logs()).slice(from).map((l) => l.replace(/^[\d.]+ /, '')), ['command wave', 'busy: leaping']);
    await s.until(/land: /, from);
    await s.call('korrinCommand', 'jump down');
    await s.until(/land: /, await s.mark(), 20000);
    await settle(s);
    await s.call('korrinCommand', 'climb');
    await waitState(s, (st) => st.mode === 'wall' && st.support === 'air', 20000);
    from = await s.mark();
    await s.call('korrinCommand', 'wave');
    await s.call('korrinCommand', 'climb');
    assert.deepEqual((await s.logs()).slice(from).map((l) => l.replace(/^[\d.]+ /, '')), ['command wave', 'busy: wall', 'command climb']);
    await s.until(/climb: on top of window \d+/, from, 20000);
  });
});

test('on a top: "jump <id>" goes across to that window; "home" runs down the side', async () => {
  // His top between two others, one on each side, both in reach of a jump across.
  const three = [win(11, 400, 800, 400, 100), win(12, 850, 1200, 380, 50), win(13, 60, 350, 420, 100)];
  await withKorrin({ windows: three }, async (s) => {
    await say(s, 'jump 11', /jump: to window 11 x \d+ y \d+ \(up onto a window top\)$/, 20000);
    await s.until(/land: /, await s.mark() - 1);
    await settle(s);
    for (const to of [12, 11, 13]) {
      const from = await s.mark();
      await say(s, `jump ${to}`, new RegExp(`jump: to window ${to} x \\d+ y \\d+ \\(a jump across\\)$`), 20000);
      await s.until(/land: /, from, 20000);
      await settle(s);
      assert.equal((await s.state()).id, to);
    }
    const from = await s.mark();
    await say(s, 'home', /down: over the edge$/, 20000);
    await s.until(/land: /, from, 20000);
    await settle(s);
    assert.equal((await s.state()).support, 'floor');
  });
});

test('pointer play: its refusals, two bolts at a fresh pointer, and "toy off" stopping it at his next step', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    const { x } = await s.state();
    const side = x < 640 ? 1 : -1;
    const toy = async (px, py, re) => {
      if (px !== null) await s.call('korrinPointer', px, py);
      const from = await s.mark();
      await s.call('korrinCommand', 'toy', true);
      return s.until(re, from);
    };
    await toy(null, 0, / toy refused: the pointer is not seen$/);
    await toy(x + side * 60, 80, / toy refused: the pointer is too near or too far$/);
    await toy(x + side * 600, 80, / toy refused: the pointer is too near or too far$/);
    await toy(x + side * 300, 80 + 2.3 * 120, / toy refused: wrong level$/);
    // The pointer seen 3 s ago still counts; a little more does not.
    await s.call('korrinPointer', x + side * 300, 80);
    await s.runFor(2900);
    await toy(null, 0, / toy: bolt 1 at x \d+ y \d+$/);
    await settle(s);
    await s.runFor(3200);
    await toy(null, 0, / toy refused: the pointer is not seen$/);
    // A fresh pointer that keeps moving a little: two bolts, 0.9 s apart.
    let from = await s.mark();
    await s.call('korrinPointer', x + side * 300, 80);
    await s.call('korrinCommand', 'toy', true);
    for (let i = 0; i < 60 && !(await s.logs()).slice(from).some((l) => / toy: done \(\d bolts\)$/.test(l)); i++) {
      await s.call('korrinPointer', x + side * (300 + (i % 2)), 80);
      await s.runFor(250);
    }
    let lines = (await s.logs()).slice(from).map((l) => l.replace(/^[\d.]+ /, '')).filter((l) => /^toy/.test(l));
    assert.deepEqual(lines.map((l) => l.replace(/ at x \d+ y \d+$/, '')), ['toy: bolt 1', 'toy: bolt 2', 'toy: done (2 bolts)']);
    // Aimed on the line to the pointer, 40 pt short of it, and within 280 pt of his hand.
    const bx = Number(/ at x (\d+)/.exec(lines[0])[1]);
    assert.ok(side * (bx - x) > 100 && side * (x + side * 300 - bx) >= 35, `bolt at x ${bx}, he at ${x}`);
    await settle(s);
    // "toy off" (a press or a key): he stops at his next step and says so.
    from = await s.mark();
    await s.call('korrinPointer', x + side * 300, 80);
    await s.call('korrinCommand', 'toy', true);
    await s.runFor(100);
    await s.call('korrinCommand', 'toy off', true);
    await s.until(/ toy: stopped$/, from);
    lines = (await s.logs()).slice(from).map((l) => l.replace(/^[\d.]+ /, ''));
    assert.ok(lines.includes('toy: a press or a key, he stops'));
    assert.ok(!lines.some((l) => /toy: done|toy: bolt 2/.test(l)), lines.join('\n'));
    await settle(s);
    // Chill on (a seat that is not a home): refused.
    await s.call('chillPlan', { on: true, mode: 'win', win: null, x: 0, need: 0 });
    await toy(x + side * 300, 80, / toy refused: chill$/);
  });
});
