// The planted-foot lock: while a clip plays in place, the bones near the lowest foot that the
// clip says are planted keep their x on screen; the holder (and his x) move by the mean drift.
// Pure: the page passes the four foot bones' world (x, y) each frame.

export const FOOT_BONES = ['L_Foot', 'R_Foot', 'L_ToeBase', 'R_ToeBase'];
const SIDE = [0, 1, 0, 1]; // left or right flag per bone

// A fresh lock: every bone stores where it is at its first planted frame.
export const armLock = () => ({ stored: [null, null, null, null] });

// pts: four [x, y]; flags: [left, right] planted flags of a move in this frame, or null outside
// a move. Returns d, the correction to apply to the holder and his x.
export function lockStep(lock, pts, flags) {
  const lo = Math.min(pts[0][1], pts[1][1], pts[2][1], pts[3][1]);
  const planted = pts.map((p, i) => p[1] - lo <= 3 && (!flags || flags[SIDE[i]]));
  let sum = 0;
  let n = 0;
  for (let i = 0; i < 4; i++) {
    if (planted[i] && lock.stored[i] !== null) { sum += lock.stored[i] - pts[i][0]; n += 1; }
  }
  let d = n ? sum / n : 0;
  if (flags) d = Math.max(-1, Math.min(1, d));
  for (let i = 0; i < 4; i++) {
    if (!planted[i]) lock.stored[i] = null;
    else if (lock.stored[i] === null) lock.stored[i] = pts[i][0] + d;
  }
  return d;
}
