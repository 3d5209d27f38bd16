// Turns an authored pose of a two-legged body (pelvis placement, spine and head turns, ankle
// targets solved by two-bone IK, arms by angles or by hand targets) into local joint rotations
// for a rig whose bind pose has no rotation. Angles in radians; pitch > 0 bends forward (or
// points the toes down), yaw > 0 turns toward the body's left (+x), roll > 0 leans to its right.
import * as THREE from 'three';
import { rigIndex, restOffset } from '../rig/skeleton.mjs';

const V = (a) => new THREE.Vector3().fromArray(a);
const euler = new THREE.Euler();
const qe = (p = 0, y = 0, r = 0) => new THREE.Quaternion().setFromEuler(euler.set(p, y, r, 'YXZ'));

// Rotation that takes the rest frame (bone axis, front) onto a new frame.
function frameQuat(axis, front, restAxis, restFront) {
  const m = (a, f) => {
    const y = a.clone().negate().normalize();
    const z = f.clone().sub(y.clone().multiplyScalar(f.dot(y))).normalize();
    const x = new THREE.Vector3().crossVectors(y, z);
    return new THREE.Matrix4().makeBasis(x, y, z);
  };
  const mNew = m(axis, front);
  const mRest = m(restAxis, restFront);
  return new THREE.Quaternion().setFromRotationMatrix(mNew.multiply(mRest.invert()));
}

function perp(v, axis, fallback) {
  const p = v.clone().sub(axis.clone().multiplyScalar(v.dot(axis)));
  return p.lengthSq() < 1e-10 ? fallback.clone() : p.normalize();
}

// Two-bone solve: the middle joint for a root at a and an end target b, bent toward hint.
function twoBone(a, b, l1, l2, hint) {
  const ab = b.clone().sub(a);
  let d = ab.length();
  const u = ab.clone().normalize();
  const reach = (l1 + l2) * 0.9999;
  if (d > reach) d = reach;
  d = Math.max(d, Math.abs(l1 - l2) + 1e-4);
  const w = perp(hint, u, new THREE.Vector3(0, 0, 1));
  const ca = THREE.MathUtils.clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1, 1);
  const sa = Math.sqrt(1 - ca * ca);
  const mid = a.clone().add(u.clone().multiplyScalar(l1 * ca)).add(w.clone().multiplyScalar(l1 * sa));
  const end = a.clone().add(u.clone().multiplyScalar(d));
  return { mid, end, w };
}

export function createHumanoidPoser(rig) {
  const index = rigIndex(rig);
  const joint = (n) => rig[index.get(n)];
  const off = (n) => V(restOffset(rig, index, joint(n)));
  const len = (a, b) => V(joint(a).pos).distanceTo(V(joint(b).pos));
  const restAxis = (a, b) => V(joint(b).pos).sub(V(joint(a).pos)).normalize();
  const Z = new THREE.Vector3(0, 0, 1);
  const sides = { L: 1, R: -1 };
  const toeLen = off('L_ToeBase').length();
  const L = {};
  for (const s of ['L', 'R']) {
    L[s] = {
      thigh: len(`${s}_Thigh`, `${s}_Calf`), calf: len(`${s}_Calf`, `${s}_Foot`),
      upper: len(`${s}_UpperArm`, `${s}_Forearm`), fore: len(`${s}_Forearm`, `${s}_Hand`),
      armRest: restAxis(`${s}_UpperArm`, `${s}_Forearm`), legRest: restAxis(`${s}_Thigh`, `${s}_Calf`),
    };
  }

  // pose → { rot: {name: [x,y,z,w]}, pos: {Pelvis: [x,y,z]} }
  return function solve(pose) {
    const rot = {};
    // An optional body frame turns the whole pose (a run up a wall is a run on the wall's plane).
    const fr = pose.frame;
    const frameQ = fr ? new THREE.Quaternion().setFromEuler(new THREE.Euler(fr.rot[0], fr.rot[1], fr.rot[2], 'ZXY')) : new THREE.Quaternion();
    const frameT = fr ? V(fr.t) : new THREE.Vector3();
    const toModel = (p) => V(p).applyQuaternion(frameQ).add(frameT);
    const pel = pose.pelvis || {};
    const pelvisPos = toModel(pel.p || joint('Pelvis').pos);
    const pelvisQ = frameQ.clone().multiply(qe(pel.pitch, pel.yaw, pel.roll));
    rot.Pelvis = pelvisQ.toArray();

    // Spine and neck: the totals are shared over their joints.
    const sp = pose.spine || [0, 0, 0];
    const shares = [0.3, 0.35, 0.35];
    let chestQ = pelvisQ.clone();
    ['Spine01', 'Spine02', 'Spine03'].forEach((n, i) => {
      const q = qe(sp[0] * shares[i], sp[1] * shares[i], sp[2] * shares[i]);
      rot[n] = q.toArray();
      chestQ.multiply(q);
    });
    const nk = pose.neck || [0, 0, 0];
    const hd = pose.head || [0, 0, 0];
    rot.NeckTwist01 = qe(nk[0] * 0.5, nk[1] * 0.5, nk[2] * 0.5).toArray();
    rot.NeckTwist02 = qe(nk[0] * 0.5, nk[1] * 0.5, nk[2] * 0.5).toArray();
    rot.Head = qe(hd[0], hd[1], hd[2]).toArray();

    // World position of a chain point: pelvis, spine joints, clavicles (rest offsets).
    const spineWorld = [];
    {
      let q = pelvisQ.clone();
      let p = pelvisPos.clone();
      for (const n of ['Spine01', 'Spine02', 'Spine03']) {
        p = p.clone().add(off(n).applyQuaternion(q));
        q = q.clone().multiply(new THREE.Quaternion().fromArray(rot[n]));
        spineWorld.push({ p, q });
      }
    }
    const chest = spineWorld[2];

    for (const s of ['L', 'R']) {
      const sx = sides[s];
      const P = `${s}_`;
      // Leg.
      const leg = (pose.legs && pose.legs[s]) || {};
      const hip = pelvisPos.clone().add(off(`${P}Thigh`).applyQuaternion(pelvisQ));
      // A foot pitched toes-down pivots on its toes: the ankle rises with the heel.
      const a0 = leg.ankle || joint(`${P}Foot`).pos;
      const ankle = toModel([a0[0], a0[1] + toeLen * Math.sin(Math.max(0, leg.pitch || 0)), a0[2]]);
      const footQ = frameQ.clone().multiply(qe(leg.pitch, leg.yaw, leg.roll));
      const kneeHint = (leg.knee ? V(leg.knee).applyQuaternion(frameQ) : Z.clone().applyQuaternion(footQ))
        .add(Z.clone().applyQuaternion(pelvisQ).multiplyScalar(0.3));
      const ik = twoBone(hip, ankle, L[s].thigh, L[s].calf, kneeHint);
      const a1 = ik.mid.clone().sub(hip).normalize();
      const a2 = ik.end.clone().sub(ik.mid).normalize();
      const thighQ = frameQuat(a1, perp(ik.w, a1, Z), L[s].legRest, Z);
      const calfQ = frameQuat(a2, perp(ik.w, a2, Z), L[s].legRest, Z);
      rot[`${P}Thigh`] = pelvisQ.clone().invert().multiply(thighQ).toArray();
      rot[`${P}Calf`] = thighQ.clone().invert().multiply(calfQ).toArray();
      rot[`${P}Foot`] = calfQ.clone().invert().multiply(footQ).toArray();
      rot[`${P}ToeBase`] = qe(leg.toe || 0, 0, 0).toArray();

      // Arm.
      const arm = (pose.arms && pose.arms[s]) || {};
      const clavQ = qe(0, -sx * (arm.reach || 0), -sx * (arm.shrug || 0));
      rot[`${P}Clavicle`] = clavQ.toArray();
      const clavWorldQ = chest.q.clone().multiply(clavQ);
      const clavPos = chest.p.clone().add(off(`${P}Clavicle`).applyQuaternion(chest.q));
      const shoulder = clavPos.clone().add(off(`${P}UpperArm`).applyQuaternion(clavWorldQ));
      let upperQ;
      let foreQ;
      if (arm.hand) {
        // Hand target in model space (after the body frame), elbow pushed toward arm.elbowDir.
        const target = toModel(arm.hand);
        const hint = arm.elbowDir ? V(arm.elbowDir).applyQuaternion(frameQ)
          : new THREE.Vector3(sx * 0.5, -0.3, -1).applyQuaternion(chest.q);
        const k = twoBone(shoulder, target, L[s].upper, L[s].fore, hint);
        const u1 = k.mid.clone().sub(shoulder).normalize();
        const u2 = k.end.clone().sub(k.mid).normalize();
        const f1 = perp(k.end.clone().sub(shoulder), u1, Z.clone().applyQuaternion(chest.q));
        const f2 = perp(u1.clone().negate(), u2, f1);
        upperQ = frameQuat(u1, f1, L[s].armRest, Z);
        foreQ = frameQuat(u2, f2, L[s].armRest, Z);
      } else {
        // Angles in the chest frame: raise from hanging down sideways, swing forward, twist, elbow.
        const raise = arm.raise === undefined ? Math.asin(L[s].armRest.x * sx) : arm.raise;
        const swing = arm.swing || 0;
        const dir = new THREE.Vector3(sx * Math.sin(raise), -Math.cos(raise), 0)
          .applyAxisAngle(new THREE.Vector3(1, 0, 0), -swing);
        const a = dir.clone().applyQuaternion(chest.q);
        // The front turns with the swing, so a forward arm bends its elbow upward.
        const f = perp(new THREE.Vector3(0, Math.sin(swing), Math.cos(swing)).applyQuaternion(chest.q), a, Z);
        f.applyAxisAngle(a, -sx * (arm.twist || 0));
        upperQ = frameQuat(a, f, L[s].armRest, Z);
        const e = arm.elbow === undefined ? 0.15 : arm.elbow;
        const a2f = a.clone().multiplyScalar(Math.cos(e)).add(f.clone().multiplyScalar(Math.sin(e)));
        const f2 = a.clone().multiplyScalar(-Math.sin(e)).add(f.clone().multiplyScalar(Math.cos(e)));
        foreQ = frameQuat(a2f, f2, L[s].armRest, Z);
      }
      rot[`${P}UpperArm`] = clavWorldQ.clone().invert().multiply(upperQ).toArray();
      rot[`${P}Forearm`] = upperQ.clone().invert().multiply(foreQ).toArray();
      const w = arm.wrist || [0, 0, 0];
      rot[`${P}Hand`] = qe(w[0], sx * w[1], sx * w[2]).toArray();
    }
    return { rot, pos: { Pelvis: pelvisPos.toArray() } };
  };
}

