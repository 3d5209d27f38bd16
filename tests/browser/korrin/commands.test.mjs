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
    await s.korrin(() => window.korrinCommand('wave', true));
    assert.ok(!Number.isFinite(await lastCommand()), 'a stage word leaves the user\'s command time alone');
    await s.korrin(() => window.korrinCommand('wave'));
    assert.ok(Number.isFinite(await lastCommand()), 'a user\'s word notes it');
    let from = await s.mark();
    await s.korrin(() => window.korrinCommand('fly away'));
    await s.until(/ command fly away$/, from);
    await s.runFor(300);
    assert.equal((await s.logs()).slice(from).filter((l) => /fly/.test(l)).length, 1, 'a word not his: only its command line');
    // In the quiet his words are held, each named by its word alone.
    await s.call('korrinCommand', 'quiet out left');
    from = await s.mark();
    await s.call('korrinCommand', 'jump 11');
    await s.until(/ quiet: jump held$/, from);
  });
});
