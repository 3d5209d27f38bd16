// Gait cycles of a two-legged body, in place: each stance foot stays flat at its lowest height
// and slides back along -z at exactly the gait's speed (the page moves the body at that speed, so
// the foot stays put on screen); the pelvis drops only as far as the stance legs need to reach.
import { deepMerge } from './pose-track.mjs';

const frac = (x) => x - Math.floor(x);
const minJerk = (u) => u * u * u * (10 - 15 * u + 6 * u * u);

// g: { v (units/s), T (cycle s), duty, lift, liftPeak (0..1 of the swing), stepW, ankleY,
//      pelvisY, bob, sway, hipYaw, hipRoll, lean, armSwing, elbow, elbowSwing, armRaise, legReach,
//      hipOffset {x, y}, run (bob lowest at mid-stance) }
export function bipedGait(base, g) {
  const half = (g.v * g.duty * g.T) / 2;
  const foot = (t, phase0) => {
    const phi = frac(t / g.T + phase0);
    if (phi < g.duty) return { z: half - g.v * phi * g.T, lift: 0, pitch: 0, toe: 0, stance: true };
    const u = (phi - g.duty) / (1 - g.duty);
    const s = minJerk(u);
    const peak = g.liftPeak ?? 0.5;
    const lu = u < peak ? 0.5 * (u / peak) : 0.5 + 0.5 * ((u - peak) / (1 - peak));
    const lift = g.lift * Math.sin(Math.PI * lu);
    const off = u < 0.5 ? Math.sin(Math.PI * u / 0.5) : 0;
    const strike = u > 0.6 ? Math.sin(Math.PI * (u - 0.6) / 0.4) : 0;
    const pitch = (g.toeOff ?? 0.55) * off - (g.heel ?? 0.22) * strike;
    return { z: -half + 2 * half * s, lift, pitch, toe: -Math.max(0, pitch) * 0.9, stance: false };
  };
  const L = g.legReach;
  return (t) => {
    const fl = foot(t, 0), fr = foot(t, 0.5);
    const lag = foot(t - (g.armLag ?? 0.05), 0), rag = foot(t - (g.armLag ?? 0.05), 0.5);
    const w = 2 * Math.PI * (t / g.T);
    const sway = g.sway * Math.sin(w + Math.PI / 2 - Math.PI * g.duty);
    const twist = half > 0 ? (fl.z - fr.z) / (2 * half) : 0;
    const yaw = -g.hipYaw * twist;
    const bobPhase = Math.cos(2 * w - 2 * Math.PI * (g.duty / 2));
    let py = g.pelvisY + (g.run ? -g.bob * bobPhase : g.bob * bobPhase);
    // Drop the pelvis as far as the planted legs need.
    for (const [f, sx] of [[fl, 1], [fr, -1]]) {
      if (!f.stance) continue;
      const hx = sx * g.hipOffset.x * Math.cos(yaw) + sway;
      const hz = -sx * g.hipOffset.x * Math.sin(yaw);
      const dx = sx * g.stepW - hx, dz = f.z - hz;
      const reach = Math.sqrt(Math.max(0, (L * 0.985) ** 2 - dx * dx - dz * dz));
      py = Math.min(py, g.ankleY + reach + g.hipOffset.y);
    }
    const leg = (f, sx) => ({
      ankle: [sx * g.stepW, g.ankleY + f.lift, f.z],
      yaw: sx * (g.footYaw ?? 0.08), pitch: f.pitch, roll: 0, toe: f.toe,
    });
    const armL = (g.armSwing ?? 0.4) * -(lag.z - rag.z) / (2 * half || 1);
    const arm = (sw) => ({
      raise: g.armRaise ?? 0.14, swing: sw, twist: g.armTwist ?? -0.2,
      elbow: (g.elbow ?? 0.35) + (g.elbowSwing ?? 0.25) * Math.max(0, sw), wrist: [0, 0, 0],
      shrug: 0, reach: 0,
    });
    return deepMerge(base, {
      pelvis: { p: [sway, py, 0], yaw, pitch: g.pelvisPitch ?? 0.03, roll: g.hipRoll * Math.sin(w + Math.PI / 2 - Math.PI * g.duty) },
      spine: [g.lean ?? 0.04, -yaw * 1.6, -g.hipRoll * 0.6 * Math.sin(w + Math.PI / 2 - Math.PI * g.duty)],
      neck: [0, 0.4 * yaw, 0],
      head: [(g.headPitch ?? -0.04), 0.5 * yaw, 0],
      legs: { L: leg(fl, 1), R: leg(fr, -1) },
      arms: { L: arm(armL), R: arm(-armL) },
    });
  };
}
