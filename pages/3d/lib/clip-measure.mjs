// Load-time measurements of a companion's clips: ground and wall speeds from planted feet,
// idle steps near the first pose, swing hit times, deepest crouches and the join poses.
// No DOM and no import of its own: the caller passes its three.js namespace, so the page and
// the model tool's validator run exactly this code.

export const HZ = 60;

export function median(values) {
  if (!values.length) return NaN;
  const s = values.slice().sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

// Sample times of a clip at hz: i from 0 while i < round(duration x hz), so a loop's wrap is
// not sampled twice.
export function sampleTimes(duration, hz = HZ) {
  const n = Math.round(duration * hz);
  const out = [];
  for (let i = 0; i < n; i++) out.push(i / hz);
  return out;
}

// tracks: per foot a list of [x, y, z]. Stance pairs are those below the foot's lowest height
// plus tol in both samples; each gives minus the change of z times hz. The median of all.
export function groundSpeed(tracks, tol, hz = HZ) {
  const speeds = [];
  for (const tr of tracks) {
    const m = Math.min(...tr.map((p) => p[1]));
    for (let i = 1; i < tr.length; i++) {
      if (tr[i - 1][1] < m + tol && tr[i][1] < m + tol) speeds.push(-(tr[i][2] - tr[i - 1][2]) * hz);
    }
  }
  return median(speeds);
}

// Toes on a wall ahead (+z): pairs within tol of the largest z give minus sign times the change
// of y times hz (sign 1 running up, -1 running down). The median.
export function wallSpeed(tracks, tol, sign, hz = HZ) {
  const speeds = [];
  for (const tr of tracks) {
    const m = Math.max(...tr.map((p) => p[2]));
    for (let i = 1; i < tr.length; i++) {
      if (tr[i - 1][2] > m - tol && tr[i][2] > m - tol) speeds.push(-sign * (tr[i][1] - tr[i - 1][1]) * hz);
    }
  }
  return median(speeds);
}

// frames: per step a map bone → [x, y, z]; true where every bone is within tol of step 0.
export function nearFirstPose(frames, tol) {
  const first = frames[0];
  return frames.map((f) => Object.keys(first).every((k) => Math.hypot(f[k][0] - first[k][0], f[k][1] - first[k][1], f[k][2] - first[k][2]) <= tol));
}

// The time at which a point moves fastest (central differences over the samples).
export function fastestTime(track, times) {
  let best = 0, bt = times[0];
  for (let i = 1; i < track.length; i++) {
    const a = track[i - 1], b = track[i];
    const v = Math.hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]) / (times[i] - times[i - 1]);
    if (v > best) { best = v; bt = (times[i] + times[i - 1]) / 2; }
  }
  return bt;
}

// The angle of the line from pelvis to head, counter-clockwise from straight up on screen.
export const bodyAxis = (pelvis, head) => Math.atan2(-(head[0] - pelvis[0]), head[1] - pelvis[1]);

// A probe poses one clip at a time on the model (its mixer alone, the holder at the origin).
// model: the loaded scene; holder: the object whose yaw is set (default the model).
export function createClipProbe(THREE, model, holder = model) {
  const mixer = new THREE.AnimationMixer(model);
  const bones = new Map();
  model.traverse((o) => { if (o.isBone) bones.set(o.name, o); });
  const v = new THREE.Vector3();
  let current = null;
  const probe = {
    bones,
    bone: (name) => bones.get(name),
    pose(clip, t, yaw = 0) {
      if (current !== clip) {
        mixer.stopAllAction();
        current = clip;
        const a = mixer.clipAction(clip);
        a.reset(); a.setLoop(THREE.LoopRepeat, Infinity); a.play();
      }
      holder.rotation.set(0, yaw, 0);
      holder.position.set(0, 0, 0);
      mixer.clipAction(clip).time = t;
      mixer.update(0);
      holder.updateMatrixWorld(true);
      model.updateMatrixWorld(true);
    },
    world(name) {
      const b = bones.get(name);
      if (!b) throw new Error(`no bone ${name}`);
      return b.getWorldPosition(v).toArray();
    },
    // World positions of bones over sample times.
    track(clip, times, names, yaw = 0) {
      const out = Object.fromEntries(names.map((n) => [n, []]));
      for (const t of times) {
        probe.pose(clip, t, yaw);
        for (const n of names) out[n].push(probe.world(n));
      }
      return out;
    },
    stop() {
      mixer.stopAllAction();
      current = null;
      holder.rotation.set(0, 0, 0);
      holder.position.set(0, 0, 0);
      holder.updateMatrixWorld(true);
    },
  };
  return probe;
}

const FEET = ['L_Foot', 'R_Foot', 'L_ToeBase', 'R_ToeBase'];
const TOES = ['L_ToeBase', 'R_ToeBase'];

// The join pose of a clip at a time and yaw: pelvis (x, y), body axis, the four foot bones' x
// and the lowest of their heights.
export function joinPose(probe, clip, t, yaw) {
  probe.pose(clip, t, yaw);
  const pel = probe.world('Pelvis');
  const head = probe.world('Head');
  const feet = FEET.map((n) => probe.world(n));
  return { pelvis: [pel[0], pel[1]], axis: bodyAxis(pel, head), feetX: feet.map((p) => p[0]), sole: Math.min(...feet.map((p) => p[1])) };
}

// Everything Korrin's page measures at load. clips: name → AnimationClip (the page's own
// choice of clips, mocap takes already in place); px: points per companion height; S: points
// per model unit (the model is already scaled by S); bodyBones: bone names of the body proper.
export function measureKorrin(probe, clips, { px, S, lifeYaw, bodyBones, log = () => {} }) {
  const out = { SPEED: {}, IDLE_OK: [], SWING_HIT: {}, LAND_DEEP: {}, TOE_JUMP: [0, 0], JTD: [[0, 0.5 * px], [0, 0.5 * px]], AXIS_UP: [0, 0], DREL: [[0, 0], [0, 0]], AXIS_DOWN: [-Math.PI, Math.PI], PTRAV: [[0, 0.5 * px], [0, 0.5 * px]] };
  const gait = (name) => {
    const c = clips[name];
    if (!c) return NaN;
    const tr = probe.track(c, sampleTimes(c.duration), ['L_Foot', 'R_Foot']);
    return groundSpeed([tr.L_Foot, tr.R_Foot], 0.012 * px);
  };
  out.SPEED.walk = gait('walk');
  for (const g of ['run', 'sprint']) {
    const v = gait(g);
    if (v >= 1.4 * out.SPEED.walk && v <= 6 * out.SPEED.walk) out.SPEED[g] = v;
    else if (clips[g]) log(`${g} speed ${Number.isFinite(v) ? v.toFixed(1) : v} unusable: no ${g}`);
  }
  const wall = (name, sign, built) => {
    const c = clips[name];
    if (!c) return { v: built, measured: NaN };
    const tr = probe.track(c, sampleTimes(c.duration), TOES);
    const v = wallSpeed([tr.L_ToeBase, tr.R_ToeBase], 0.01 * px, sign);
    return { v: Math.abs(v - built) <= 0.1 * built ? v : built, measured: v };
  };
  const up = wall('korrin_up_travel', 1, 2.1 * S);
  const down = wall('korrin_down', -1, 1.801 * S);
  out.SPEED.up = up.v; out.SPEED.down = down.v;
  out.measured = { up: up.measured, down: down.measured };

  const idle = clips.idle;
  if (idle) {
    const steps = [];
    for (let t = 0; t < idle.duration - 1e-9; t += 0.25) steps.push(t);
    const tr = probe.track(idle, steps, bodyBones);
    const frames = steps.map((_, i) => Object.fromEntries(bodyBones.map((b) => [b, tr[b][i]])));
    out.IDLE_OK = nearFirstPose(frames, 5);
  }
  for (const name of ['move_tennis_serve', 'move_tennis_backhand', 'move_tennis_twohand']) {
    const c = clips[name];
    if (!c) continue;
    const times = sampleTimes(c.duration);
    out.SWING_HIT[name] = fastestTime(probe.track(c, times, ['R_Hand']).R_Hand, times);
  }
  const boxY = (name, pick, fallback) => {
    const c = clips[name];
    if (!c) return fallback;
    const ys = [];
    for (let i = 0; i < 6; i++) {
      probe.pose(c, (c.duration * i) / 6);
      for (const b of bodyBones) ys.push(probe.world(b)[1]);
    }
    return pick(...ys);
  };
  out.lowDown = boxY('korrin_down', Math.min, 0.25 * S);
  out.hiUp = boxY('korrin_up_travel', Math.max, 0.5 * px);

  [-1, 1].forEach((f, k) => {
    if (clips.jump) {
      probe.pose(clips.jump, 0.73, f * (Math.PI / 2 - 0.3));
      out.TOE_JUMP[k] = Math.max(...TOES.map((n) => f * probe.world(n)[0]));
      const td = joinPose(probe, clips.jump, 1.3, f * (Math.PI / 2 - 0.3));
      out.JTD[k] = [td.pelvis[0], td.pelvis[1] - td.sole];
      out.AXIS_UP[k] = joinPose(probe, clips.jump, 1.3, f * lifeYaw).axis;
    }
    if (clips.korrin_down) {
      const d = joinPose(probe, clips.korrin_down, 0, -f * Math.PI / 2);
      out.DREL[k] = d.pelvis; out.AXIS_DOWN[k] = d.axis;
    }
    if (clips.power_travel) out.PTRAV[k] = joinPose(probe, clips.power_travel, 0, f * (Math.PI / 2 - 0.18)).pelvis;
  });
  for (const name of ['land_soft', 'land_squat', 'land_hero', 'land_roll', 'land_recover', 'power_land']) {
    const c = clips[name];
    if (!c) continue;
    out.LAND_DEEP[name] = deepestCrouch(probe, c).time;
  }
  probe.stop();
  return out;
}

// Over 31 times spread over the first 80% of a clip: pelvis height minus sole height, and the
// time at which it is least.
export function deepestCrouch(probe, clip) {
  const samples = [];
  for (let i = 0; i <= 30; i++) {
    const t = (0.8 * clip.duration * i) / 30;
    const j = joinPose(probe, clip, t, 0);
    samples.push({ t, h: j.pelvis[1] - j.sole });
  }
  const best = samples.reduce((a, b) => (b.h < a.h ? b : a));
  return { time: best.t, samples };
}

// Height of the skinned meshes in the clip's pose at time t (a precise box).
export function poseHeight(THREE, probe, model, clip, t = 0) {
  probe.pose(clip, t);
  const box = new THREE.Box3();
  model.traverse((o) => { if (o.isSkinnedMesh) box.expandByObject(o, true); });
  return box.max.y - box.min.y;
}
