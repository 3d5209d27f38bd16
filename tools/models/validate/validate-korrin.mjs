// Loads every file of Korrin's page with three.js's loader, gathers the clips the way his page
// does, runs the page's own load-time measurements on them and checks each clip's contract
// from the manifest. Returns the failures (empty when all holds) and the measurements.
import * as THREE from 'three';
import { loadGlb, webpSize } from './load-glb.mjs';
import { createClipProbe, measureKorrin, poseHeight, sampleTimes, deepestCrouch, fastestTime, groundSpeed } from '../../../pages/3d/lib/clip-measure.mjs';

const PX = 120;
const LIFE_YAW = Math.PI / 2 - 0.42;
export const DANCE_NAMES = ['celebrate', 'celebration', 'dance01', 'dancing', 'dancing01', 'dancing02', 'flappy', 'handsup', 'happy', 'headdance', 'loop01', 'macarena', 'marching', 'medium', 'party', 'partyidle1', 'partyidle2', 'partyidle3', 'robot', 'sillowmill', 'silly', 'sillylong', 'sportsfan', 'sway', 'swayarms', 'tubeman', 'twist'];
export const BONES = ['Pelvis', 'Head', 'L_Hand', 'R_Hand', 'L_Foot', 'R_Foot', 'L_ToeBase', 'R_ToeBase', 'NeckTwist01', 'NeckTwist02', 'Spine02',
  ...[1, 2, 3, 4, 5].flatMap((i) => [`ScarfA${i}`, `ScarfB${i}`]), 'ScarfATip', 'ScarfBTip', 'HairBack', 'HairBackTip', 'HairTop', 'HairTopTip', 'L_Calf'];
export const BASE_CLIPS = ['idle', 'walk', 'wave', 'jump', 'power_anticipate', 'power_travel', 'power_land', 'ledge_sit_enter', 'ledge_sit', 'ledge_sit_exit', 'sit_enter', 'sit', 'sit_exit', 'trick_windup', 'trick_hold', 'trick_return', 'notice', 'look_up', 'look_down', 'curious', 'surprised', 'happy', 'cheer', 'dizzy', 'hop', 'fall', 'land_recover'];
export const WALL_CLIPS = ['korrin_up_anticipate', 'korrin_up_travel', 'korrin_up_land', 'korrin_up_land_b', 'korrin_down'];
export const MOVE_CLIPS = ['move_kickups', 'move_tennis_ready', 'move_tennis_serve', 'move_tennis_backhand', 'move_tennis_twohand', 'move_stretch_1', 'move_stretch_4', 'move_idle_02', 'move_idle_03', 'move_look_around', 'move_cheer_fist', 'move_cheer_point', 'move_clap'];
export const MOCAP = { idle: 'mocap_idle_look', walk: 'mocap_walk_c', wave: 'mocap_wave', jump: 'mocap_jump', run: 'mocap_run_jog', sprint: 'mocap_run' };

const SLEEP = /sleep|slept|nap(?![a-z])|doze|snooze|slumber|asleep/i;
// Run words as words, also inside camel-case names.
export const runWords = (name) => name.replace(/([a-z0-9])([A-Z])/g, '$1_$2').toLowerCase().split(/[^a-z0-9]+/)
  .filter((w) => ['run', 'running', 'sprint', 'jog', 'dash'].includes(w));
const RUN_ALLOWED = new Set(['mocap_run_jog', 'mocap_run']);

export async function validateKorrin(files, manifest) {
  const fail = [];
  const check = (ok, msg) => { if (!ok) fail.push(msg); return ok; };
  const loaded = {};
  for (const [name, bytes] of files) if (name.endsWith('.glb')) loaded[name] = await loadGlb(bytes);
  const meta = {};
  for (const f of ['korrin-moves.json', 'korrin-dances.json']) {
    const m = JSON.parse(Buffer.from(files.get(f)).toString('utf8'));
    check(m && typeof m.clips === 'object', `${f}: no clips field`);
    meta[f] = m.clips || {};
  }

  // Every clip by name in its file; names free of sleep words and of run words but the mocap runs.
  const names = (f) => (loaded[f] ? loaded[f].animations.map((c) => c.name) : []);
  const want = { 'korrin.glb': BASE_CLIPS, 'korrin-wallrun.glb': WALL_CLIPS, 'korrin-moves.glb': MOVE_CLIPS, 'korrin-mocap-jump.glb': Object.values(MOCAP) };
  for (const [f, list] of Object.entries(want)) for (const n of list) check(names(f).includes(n), `${f}: missing clip ${n}`);
  const dances = names('korrin-dances.glb').filter((n) => n.startsWith('move_dance_')).sort();
  check(dances.length === 29, `dances: ${dances.length} clips, want 29`);
  for (const d of DANCE_NAMES) check(dances.includes(`move_dance_${d}`), `dances: missing move_dance_${d}`);
  for (const f of Object.keys(loaded)) {
    for (const n of names(f)) {
      check(!SLEEP.test(n), `${f}: clip ${n} has a sleep word`);
      check(!runWords(n).length || (f === 'korrin-mocap-jump.glb' && RUN_ALLOWED.has(n)), `${f}: clip ${n} has a run word`);
      check(manifest.clips[n] && manifest.clips[n].file === f, `${f}: clip ${n} not in the manifest for this file`);
    }
  }

  // The model: skinned, the bones by name, an emissive standard material with a base-colour
  // image, and the rich texture of the same size.
  const model = loaded['korrin.glb'].scene;
  const skinned = [];
  model.traverse((o) => { if (o.isSkinnedMesh) skinned.push(o); });
  check(skinned.length > 0, 'korrin.glb: no skinned mesh');
  const boneNames = new Set();
  model.traverse((o) => { if (o.isBone) boneNames.add(o.name); });
  for (const b of BONES) check(boneNames.has(b), `korrin.glb: missing bone ${b}`);
  model.traverse((o) => {
    if (!o.isBone) return;
    check(o.quaternion.angleTo(new THREE.Quaternion()) < 1e-6, `korrin.glb: bone ${o.name} has a rotation in its bind pose`);
  });
  const rich = webpSize(files.get('korrin-rich.webp'));
  for (const m of skinned) {
    const mat = m.material;
    check(mat.isMeshStandardMaterial && mat.emissive && mat.emissive.getHex() !== 0, 'korrin.glb: material is not a standard material with an emissive colour');
    check(mat.map && mat.map.image, 'korrin.glb: material has no base-colour image');
    if (mat.map) check(mat.map.image.width === rich.width && mat.map.image.height === rich.height, `korrin-rich.webp is ${rich.width}x${rich.height}, the base colour ${mat.map.image.width}x${mat.map.image.height}`);
  }
  // No clip keys a spring chain.
  for (const f of Object.keys(loaded)) for (const c of loaded[f].animations) {
    for (const t of c.tracks) check(!/^(Scarf|Hair)/.test(t.name), `${f}: clip ${c.name} keys the chain bone of ${t.name}`);
  }

  // The clips the page plays, gathered as it gathers them.
  const clips = {};
  const take = (f, pred) => { for (const c of loaded[f].animations) if (pred(c.name) && !clips[c.name]) clips[c.name] = c; };
  take('korrin.glb', (n) => !runWords(n).length);
  take('korrin-wallrun.glb', (n) => n.startsWith('korrin_'));
  take('korrin-moves.glb', (n) => n.startsWith('move_'));
  take('korrin-dances.glb', (n) => n.startsWith('move_dance_'));
  const base = { ...clips };
  for (const [to, from] of Object.entries(MOCAP)) {
    const c = loaded['korrin-mocap-jump.glb'].animations.find((a) => a.name === from);
    if (c) clips[to] = c;
  }

  const probe = createClipProbe(THREE, model);
  const H = poseHeight(THREE, probe, model, clips.idle, 0);
  const S = PX / H;
  check(H > 0.9 && H < 1.1, `korrin.glb: idle height ${H.toFixed(3)} units, want about one`);
  model.scale.setScalar(S);
  const bodyBones = [...boneNames].filter((n) => !/^(Scarf|Hair)/.test(n));
  const logs = [];
  const m = measureKorrin(probe, clips, { px: PX, S, lifeYaw: LIFE_YAW, bodyBones, log: (l) => logs.push(l) });
  const near = (a, b, rel) => Math.abs(a - b) <= rel * Math.abs(b);
  const contractOf = (n) => manifest.clips[MOCAP[n] && clips[n] !== base[n] ? MOCAP[n] : n] || {};

  // Gaits: stance feet slide at the authored speed; run and sprint usable.
  check(near(m.SPEED.walk, contractOf('walk').ground * S, 0.015), `walk: stance feet slide at ${(m.SPEED.walk / S).toFixed(3)} units/s, built for ${contractOf('walk').ground}`);
  for (const g of ['run', 'sprint']) {
    check(m.SPEED[g] !== undefined, `${g}: no usable ${g} (${logs.join('; ')})`);
    if (m.SPEED[g] !== undefined) check(near(m.SPEED[g], contractOf(g).ground * S, 0.015), `${g}: stance feet slide at ${(m.SPEED[g] / S).toFixed(3)} units/s, built for ${contractOf(g).ground}`);
  }
  check(near(m.measured.up, 2.1 * S, 0.01), `korrin_up_travel: toes move at ${(m.measured.up / S).toFixed(3)} units/s, want 2.1`);
  check(near(m.measured.down, 1.801 * S, 0.01), `korrin_down: toes move at ${(m.measured.down / S).toFixed(3)} units/s, want 1.801`);
  // Every clip built as a ground gait, also the base walk the mocap take replaces.
  for (const [n, c] of Object.entries(manifest.clips)) {
    if (!c.ground) continue;
    const clip = Object.values(loaded).flatMap((g) => g.animations).find((a) => a.name === n);
    const tr = probe.track(clip, sampleTimes(clip.duration), ['L_Foot', 'R_Foot']);
    const v = groundSpeed([tr.L_Foot, tr.R_Foot], 0.012 * PX);
    check(near(v, c.ground * S, 0.015), `${n}: stance feet slide at ${(v / S).toFixed(3)} units/s, built for ${c.ground}`);
  }

  // The jump's phases.
  const jumpPhases = (clip, name) => {
    const lowAt = (t) => { probe.pose(clip, t); return Math.min(...['L_Foot', 'R_Foot', 'L_ToeBase', 'R_ToeBase'].map((b) => probe.world(b)[1])); };
    const ground = lowAt(0);
    for (let t = 0; t <= 0.72; t += 0.04) check(lowAt(t) - ground < 0.012 * PX, `${name}: a foot leaves the ground at ${t.toFixed(2)} s, before the take-off`);
    for (let t = 0.8; t <= 1.25; t += 0.05) check(lowAt(t) - ground > 0.02 * PX, `${name}: feet on the ground at ${t.toFixed(2)} s, in the air phase`);
    check(lowAt(1.3) - ground < 0.02 * PX, `${name}: feet not down at the touchdown`);
    for (let t = 1.34; t < clip.duration; t += 0.06) check(lowAt(t) - ground < 0.012 * PX, `${name}: a foot leaves the ground at ${t.toFixed(2)} s, after the touchdown`);
  };
  jumpPhases(clips.jump, 'jump (mocap)');
  jumpPhases(base.jump, 'jump');

  // Wall run: its half-loop pose is where the second vault starts, time 0 where the first does.
  const samePose = (ca, ta, cb, tb, what) => {
    probe.pose(ca, ta); const a = bodyBones.map((b) => probe.world(b));
    probe.pose(cb, tb); const b = bodyBones.map((x) => probe.world(x));
    const worst = Math.max(...a.map((p, i) => Math.hypot(p[0] - b[i][0], p[1] - b[i][1], p[2] - b[i][2])));
    check(worst < 0.5, `${what}: poses differ by ${worst.toFixed(2)} pt`);
  };
  const travel = clips.korrin_up_travel;
  samePose(travel, travel.duration / 2, clips.korrin_up_land_b, 0, 'korrin_up_travel half loop vs korrin_up_land_b start');
  samePose(travel, 0, clips.korrin_up_land, 0, 'korrin_up_travel start vs korrin_up_land start');

  // Loops close: the motion runs on smoothly through the wrap. The bend there (the second
  // difference of the pose over one 1/30 s step) is no sharper than anywhere inside the clip.
  const poseAt = (c, t) => { probe.pose(c, t); return bodyBones.map((b) => probe.world(b)); };
  const bend = (a, b, c) => Math.max(...a.map((p, i) => Math.hypot(p[0] - 2 * b[i][0] + c[i][0], p[1] - 2 * b[i][1] + c[i][1], p[2] - 2 * b[i][2] + c[i][2])));
  for (const c of Object.values(clips)) {
    if (!manifest.clips[c.name]?.loop) continue;
    const n = Math.max(3, Math.round(c.duration * 30));
    const ps = Array.from({ length: n }, (_, i) => poseAt(c, (i / n) * c.duration));
    let inside = 0;
    for (let i = 2; i < n; i++) inside = Math.max(inside, bend(ps[i], ps[i - 1], ps[i - 2]));
    const wrap = Math.max(bend(ps[0], ps[n - 1], ps[n - 2]), bend(ps[1], ps[0], ps[n - 1]));
    check(wrap <= 1.5 * inside + 0.3, `${c.name} loop: bends ${wrap.toFixed(2)} pt over the wrap, at most ${inside.toFixed(2)} inside`);
  }

  // One clear deepest crouch per landing clip.
  for (const n of Object.keys(m.LAND_DEEP)) {
    const { samples, time } = deepestCrouch(probe, clips[n]);
    const i = samples.findIndex((s) => s.t === time);
    const tolPt = 0.3;
    let mono = true;
    for (let k = 1; k <= i; k++) if (samples[k].h > samples[k - 1].h + tolPt) mono = false;
    for (let k = i + 1; k < samples.length; k++) if (samples[k].h < samples[k - 1].h - tolPt) mono = false;
    check(mono && samples[0].h - samples[i].h > 3, `${n}: no single clear deepest crouch`);
  }

  // The seats: the ledge sit's at y = 0 with the shins hanging in front of the edge, the plain
  // sit's 0.17 PX above his soles (the page lowers it onto an edge by that much).
  const mesh = skinned[0];
  const pel = mesh.skeleton.bones.findIndex((b) => b.name === 'Pelvis');
  const seatAt = (c, t) => {
    probe.pose(c, t);
    const v = new THREE.Vector3();
    const pos = mesh.geometry.attributes.position;
    const si = mesh.geometry.attributes.skinIndex, sw = mesh.geometry.attributes.skinWeight;
    let seat = Infinity;
    for (let i = 0; i < pos.count; i++) {
      let w = 0;
      for (let k = 0; k < 4; k++) if (si.getComponent(i, k) === pel) w += sw.getComponent(i, k);
      if (w < 0.5) continue;
      seat = Math.min(seat, mesh.getVertexPosition(i, v).applyMatrix4(mesh.matrixWorld).y);
    }
    return seat;
  };
  for (const [name, want] of [['ledge_sit', 0], ['sit', 0.17 * PX]]) {
    const c = clips[name];
    for (const t of [0, c.duration / 3, (2 * c.duration) / 3]) {
      const seat = seatAt(c, t);
      check(Math.abs(seat - want) < 0.012 * PX, `${name}: seat at ${(seat / S).toFixed(3)} units at ${t.toFixed(2)} s, want ${(want / S).toFixed(3)}`);
      if (name !== 'ledge_sit') continue;
      for (const f of ['L_Foot', 'R_Foot']) {
        const p = probe.world(f);
        check(p[1] < -0.05 * PX && p[2] > 0.1 * PX, `ledge_sit: ${f} not hanging in front at ${t.toFixed(2)} s`);
      }
    }
  }

  // One right-hand speed peak per tennis swing.
  for (const n of ['move_tennis_serve', 'move_tennis_backhand', 'move_tennis_twohand']) {
    const c = clips[n];
    if (!c) continue;
    const times = sampleTimes(c.duration);
    const tr = probe.track(c, times, ['R_Hand']).R_Hand;
    const sp = tr.slice(1).map((p, i) => Math.hypot(p[0] - tr[i][0], p[1] - tr[i][1], p[2] - tr[i][2]) * 60);
    const hit = fastestTime(tr, times);
    const peak = Math.max(...sp);
    const others = sp.filter((s, i) => Math.abs((times[i] + times[i + 1]) / 2 - hit) > 0.2 && s > 0.6 * peak && s >= (sp[i - 1] ?? 0) && s >= (sp[i + 1] ?? 0));
    check(others.length === 0, `${n}: more than one right-hand speed peak`);
  }

  // The idle comes back near its time-0 pose.
  check(m.IDLE_OK[0] && m.IDLE_OK.filter(Boolean).length >= 3, `idle: too few steps near its first pose (${m.IDLE_OK.map((b) => (b ? 1 : 0)).join('')})`);

  // Dances: distinct from each other, with planted frames in their metadata.
  const danceSig = dances.map((n) => {
    const c = clips[n];
    const tr = probe.track(c, [0.25, 0.5, 0.75].map((u) => u * c.duration), ['L_Hand', 'R_Hand', 'Head', 'L_Foot', 'R_Foot']);
    return Object.values(tr).flat().flat();
  });
  for (let i = 0; i < dances.length; i++) for (let j = i + 1; j < dances.length; j++) {
    const d = Math.max(...danceSig[i].map((x, k) => Math.abs(x - danceSig[j][k])));
    check(d > 3 || clips[dances[i]].duration !== clips[dances[j]].duration, `${dances[i]} and ${dances[j]} are the same dance`);
  }
  for (const n of [...dances, ...MOVE_CLIPS]) {
    const f = n.startsWith('move_dance_') ? 'korrin-dances.json' : 'korrin-moves.json';
    const r = meta[f][n];
    if (!check(r, `${f}: no metadata for ${n}`)) continue;
    check([24, 30, 33.3].includes(r.fps) && r.frames > 0 && Array.isArray(r.planted) && r.planted.length === r.frames, `${f}: ${n} metadata out of form`);
    check(r.planted.some((p) => p[0] || p[1]), `${f}: ${n} has no planted frame`);
    // Planted flags agree with the loaded clip: a planted toe is at its lowest.
    const c = clips[n];
    const lows = {};
    const tr = probe.track(c, r.planted.map((_, i) => Math.min(i / r.fps, c.duration - 1e-4)), ['L_ToeBase', 'R_ToeBase']);
    for (const s of ['L', 'R']) lows[s] = Math.min(...tr[`${s}_ToeBase`].map((p) => p[1]));
    const bad = r.planted.findIndex((p, i) => (p[0] && tr.L_ToeBase[i][1] - lows.L > 3) || (p[1] && tr.R_ToeBase[i][1] - lows.R > 3));
    check(bad < 0, `${f}: ${n} says a foot is planted at frame ${bad} but it is lifted`);
  }
  const kick = meta['korrin-moves.json'].move_kickups;
  if (kick) {
    check(Array.isArray(kick.kicks) && kick.kicks.length > 0 && kick.contacts && kick.contacts.names.includes('L_Calf'), 'move_kickups: kicks or contacts missing (L_Calf among the contacts)');
    if (kick.contacts) check(kick.contacts.pos.length === kick.frames && kick.kicks.every((k) => kick.contacts.names.includes(k.part)), 'move_kickups: contacts out of form');
  }
  probe.stop();
  model.scale.setScalar(1);
  return { failures: fail, measures: { H_UNITS: H, S, ...m, logs } };
}
