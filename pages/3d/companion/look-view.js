// The look layer's drawing side: measures the head's direction in the model's frame, carries
// the wanted turn on the springs, turns the neck (0.4 of it) and the head (the rest) about the
// model's up and side axes after the mixer, and puts both back after the frame is drawn.
import * as THREE from '../lib/three.module.js';
import { LOOK, wantedTurn, springStep, easeWeight } from './look.js';

const v1 = new THREE.Vector3(), v2 = new THREE.Vector3();
const qm = new THREE.Quaternion(), qa = new THREE.Quaternion(), qp = new THREE.Quaternion(), qt = new THREE.Quaternion();
const UP = new THREE.Vector3(0, 1, 0), SIDE = new THREE.Vector3(1, 0, 0);

export function createLookView({ model, neck, head }) {
  const saved = { neck: new THREE.Quaternion(), head: new THREE.Quaternion() };
  const lv = {
    yaw: { x: 0, v: 0 }, pitch: { x: 0, v: 0 }, weight: 0, applied: false,
    // target: {x, y, z, fast} in stage space or null; on: the layer may act now.
    apply(target, dt, on) {
      lv.applied = false;
      if (!neck || !head) return;
      let goalYaw = 0, goalPitch = 0;
      const want = on && target;
      if (want) {
        model.getWorldQuaternion(qm);
        const inv = qm.clone().invert();
        head.getWorldPosition(v1);
        const dir = v2.set(target.x, target.y, target.z).sub(v1).applyQuaternion(inv).normalize();
        const fwd = new THREE.Vector3(0, 0, 1).applyQuaternion(head.getWorldQuaternion(qt)).applyQuaternion(inv);
        const t = wantedTurn(Math.atan2(fwd.x, fwd.z), Math.asin(Math.max(-1, Math.min(1, fwd.y))), Math.atan2(dir.x, dir.z), Math.asin(Math.max(-1, Math.min(1, dir.y))));
        if (t) { goalYaw = t.yaw; goalPitch = t.pitch; }
      }
      lv.weight = easeWeight(lv.weight, !!want, dt);
      const fast = want && target.fast;
      const om = fast ? LOOK.fastStiff : LOOK.stiff, rate = fast ? LOOK.fastRate : LOOK.rate;
      springStep(lv.yaw, goalYaw, dt, om, rate);
      springStep(lv.pitch, goalPitch, dt, om, rate);
      const yaw = lv.yaw.x * lv.weight, pitch = lv.pitch.x * lv.weight;
      if (Math.abs(yaw) < 1e-4 && Math.abs(pitch) < 1e-4) return;
      save();
      model.getWorldQuaternion(qm);
      turn(neck, yaw * LOOK.neckShare, pitch * LOOK.neckShare);
      neck.updateMatrixWorld(true);
      turn(head, yaw * (1 - LOOK.neckShare), pitch * (1 - LOOK.neckShare));
      head.updateMatrixWorld(true);
    },
    // A turn given in the world (a page's own look where the model's axes do not serve): the
    // neck and the head each turned about the world axis [x, y, z] by their angle, on top of
    // whatever this layer already applied this frame.
    turnWorld(axis, neckAngle, headAngle) {
      if (!neck || !head) return;
      save();
      v1.set(axis[0], axis[1], axis[2]);
      turnAbout(neck, qa.setFromAxisAngle(v1, neckAngle));
      neck.updateMatrixWorld(true);
      turnAbout(head, qa.setFromAxisAngle(v1, headAngle));
      head.updateMatrixWorld(true);
    },
    restore() {
      if (!lv.applied) return;
      neck.quaternion.copy(saved.neck);
      head.quaternion.copy(saved.head);
      lv.applied = false;
    },
  };
  // The clip's pose is kept once a frame, before the first turn, for restore().
  function save() {
    if (lv.applied) return;
    saved.neck.copy(neck.quaternion);
    saved.head.copy(head.quaternion);
    lv.applied = true;
  }
  // Turns a bone about the model's up and side axes, given in the world.
  function turn(bone, yaw, pitch) {
    const up = UP.clone().applyQuaternion(qm);
    const side = SIDE.clone().applyQuaternion(qm);
    qa.setFromAxisAngle(up, yaw);
    qp.setFromAxisAngle(side, -pitch);
    turnAbout(bone, qa.multiply(qp));
  }
  // Turns a bone by a rotation given in the world frame.
  function turnAbout(bone, world) {
    bone.parent.getWorldQuaternion(qt);
    const local = qt.clone().invert().multiply(world).multiply(qt);
    bone.quaternion.premultiply(local);
  }
  return lv;
}
