// Korrin's clip rules: which files bring which clips, the mocap takes that replace base clips,
// the names never played (sleep) or kept to Play Tag (running), the one-shot clips, the clips
// that keep a planted-foot lock, and the planted flags of a clip's metadata. Pure.

export const BASE_FILE = 'korrin.glb';
export const WALL_FILES = ['korrin-wallrun.glb', 'korrin.pre-newwalk.glb'];
export const MOVES = { glb: 'korrin-moves.glb', json: 'korrin-moves.json' };
export const DANCES = { glb: 'korrin-dances.glb', json: 'korrin-dances.json' };
export const MOCAP_FILES = ['korrin-mocap-jump.glb', 'korrin-mocap.glb'];
export const RICH = 'korrin-rich.webp';
export const MOCAP = Object.freeze({ idle: 'mocap_idle_look', walk: 'mocap_walk_c', wave: 'mocap_wave', jump: 'mocap_jump', run: 'mocap_run_jog', sprint: 'mocap_run' });

export const isSleep = (name) => /sleep|asleep|slept|snooze|doze|nap(?![a-z])|slumber/i.test(String(name));
// Running as a word, also inside a camel-case name.
export function isRun(name) {
  return String(name).replace(/([a-z0-9])([A-Z])/g, '$1_$2').toLowerCase().split(/[^a-z0-9]+/)
    .some((w) => w === 'run' || w === 'running' || w === 'sprint' || w === 'jog' || w === 'dash');
}

export const ONE_SHOT = new Set(['jump', 'land_soft', 'land_squat', 'land_hero', 'land_roll', 'korrin_up_anticipate', 'korrin_up_land', 'korrin_up_land_b',
  'power_anticipate', 'power_land', 'land_recover', 'hop', 'sit_enter', 'sit_exit', 'trick_windup', 'trick_hold', 'trick_return', 'notice',
  'ledge_sit_enter', 'ledge_sit_exit', 'surprised', 'cheer', 'wave', 'happy', 'dizzy', 'look_up', 'look_down', 'curious', 'move_cheer_fist',
  'move_cheer_point', 'move_clap', 'move_tennis_serve', 'move_tennis_backhand', 'move_tennis_twohand']);

// Clips that keep the planted-foot lock when they start.
export const keepsLock = (name) => name === 'idle' || name === 'jump' || name.startsWith('land_') || name === 'power_land' ||
  name === 'land_recover' || name === 'power_anticipate' || name.startsWith('move_');

// The clips during which the look layer is silent: they carry their own head.
export function ownHead(name) {
  if (!name) return false;
  if (/^(korrin_|power_|trick_|look_)/.test(name)) return true;
  if (['hop', 'fall', 'dizzy', 'land_recover', 'curious', 'notice', 'surprised', 'sit_enter', 'sit_exit', 'ledge_sit_enter', 'ledge_sit_exit'].includes(name)) return true;
  if (name.startsWith('move_')) return !(name.startsWith('move_stretch') || name.startsWith('move_idle') || name === 'move_look_around');
  return false;
}
export const GREETING_CLIPS = new Set(['wave', 'cheer']);

// What play() should do with a clip name. Returns {name, line} where name is the clip to play
// instead (or the same), line a refusal to log.
export function vetClip(name, { tagRound = false } = {}) {
  if (isSleep(name)) return { name: 'idle', line: `refused clip ${name}: nobody sleeps` };
  if (isRun(name) && !tagRound) return { name: 'walk', line: `refused clip ${name}: nobody runs` };
  return { name, line: null };
}

// Metadata: an object whose clips field maps names to records; only the read fields are kept.
export function readMeta(json) {
  if (!json || typeof json !== 'object' || !json.clips || typeof json.clips !== 'object') return null;
  const out = {};
  for (const [name, r] of Object.entries(json.clips)) {
    if (!r || typeof r !== 'object') continue;
    out[name] = { fps: r.fps, frames: r.frames, loop: r.loop, planted: r.planted, kicks: r.kicks, contacts: r.contacts };
  }
  return out;
}

// Merges metadata for the clips a file added only (a clip loaded earlier keeps its own).
export function mergeMeta(into, meta, added) {
  if (!meta) return into;
  for (const n of added) if (meta[n] && !into[n]) into[n] = meta[n];
  return into;
}

// The planted flags [left, right] of a clip at a time, or null without them.
export function plantedAt(meta, time, duration, loop) {
  if (!meta || !Array.isArray(meta.planted) || !(meta.fps > 0) || !meta.planted.length) return null;
  let t = time;
  if (loop && duration > 0) t = ((t % duration) + duration) % duration;
  else t = Math.min(Math.max(0, t), Math.max(0, duration - 1e-4));
  const f = Math.min(meta.planted.length - 1, Math.floor(t * meta.fps));
  const p = meta.planted[f];
  return Array.isArray(p) ? [!!p[0], !!p[1]] : null;
}

// Which clips of a loaded file to take: the wall file's "korrin_" clips, the moves file's
// "move_", the dances file's "move_dance_", the base file's all but run names.
export const TAKE = Object.freeze({
  base: (n) => !isRun(n),
  wall: (n) => n.startsWith('korrin_'),
  moves: (n) => n.startsWith('move_'),
  dances: (n) => n.startsWith('move_dance_'),
});
