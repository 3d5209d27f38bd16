// Linear-blend skinning on the processor, and the orthographic view used by the renders.
import * as THREE from 'three';
import { buildBones, applyFrame } from '../rig/skeleton.mjs';

// mesh: { positions, normals, joints, weights } in the bind pose; frame: a sampled clip frame.
export function poseMesh(rig, mesh, frame) {
  const set = buildBones(rig);
  if (frame) applyFrame(set, rig, frame);
  const skin = rig.map((j, i) => set.bones[i].matrixWorld.clone().multiply(new THREE.Matrix4().makeTranslation(-j.pos[0], -j.pos[1], -j.pos[2])));
  const n = mesh.positions.length / 3;
  const pos = new Float32Array(n * 3), nor = new Float32Array(n * 3);
  const m = new THREE.Matrix4(), acc = new THREE.Matrix4();
  const v = new THREE.Vector3();
  for (let i = 0; i < n; i++) {
    acc.set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (let k = 0; k < 4; k++) {
      const w = mesh.weights[4 * i + k];
      if (!w) continue;
      m.copy(skin[mesh.joints[4 * i + k]]);
      for (let e = 0; e < 16; e++) acc.elements[e] += m.elements[e] * w;
    }
    v.fromArray(mesh.positions, 3 * i).applyMatrix4(acc).toArray(pos, 3 * i);
    v.fromArray(mesh.normals, 3 * i).transformDirection(acc).toArray(nor, 3 * i);
  }
  return { positions: pos, normals: nor, set };
}

// World → view: turn by yaw about y (the body's heading), tilt by pitch, then pixels.
export function toView(posed, { yaw = 0, pitch = 0, scale, cx, cy, y0 = 0 }) {
  const q = new THREE.Quaternion().setFromEuler(new THREE.Euler(pitch, yaw, 0, 'XYZ'));
  const n = posed.positions.length / 3;
  const pos = new Float32Array(n * 3), nor = new Float32Array(n * 3);
  const v = new THREE.Vector3();
  for (let i = 0; i < n; i++) {
    v.fromArray(posed.positions, 3 * i).applyQuaternion(q);
    pos[3 * i] = cx + v.x * scale; pos[3 * i + 1] = cy - (v.y - y0) * scale; pos[3 * i + 2] = v.z;
    v.fromArray(posed.normals, 3 * i).applyQuaternion(q);
    nor[3 * i] = v.x; nor[3 * i + 1] = v.y; nor[3 * i + 2] = v.z;
  }
  return { positions: pos, normals: nor };
}
