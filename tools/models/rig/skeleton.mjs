// A rig table is a list of joints { name, parent, pos } with pos the joint's rest position in
// model space. Bind poses carry no rotation: every joint's rest rotation is the identity, so a
// clip's rotation is the joint's whole local turn and the page can set chains back to rest.
import * as THREE from 'three';

export function rigIndex(rig) {
  const byName = new Map();
  rig.forEach((j, i) => {
    if (byName.has(j.name)) throw new Error(`rig: joint ${j.name} twice`);
    if (j.parent !== null && !byName.has(j.parent)) throw new Error(`rig: ${j.name} before its parent ${j.parent}`);
    byName.set(j.name, i);
  });
  return byName;
}

// Local rest offset of a joint from its parent (the whole bind translation).
export function restOffset(rig, index, j) {
  const p = j.parent === null ? [0, 0, 0] : rig[index.get(j.parent)].pos;
  return [j.pos[0] - p[0], j.pos[1] - p[1], j.pos[2] - p[2]];
}

// THREE.Bone hierarchy in rest pose; used for forward kinematics of authored poses.
export function buildBones(rig) {
  const index = rigIndex(rig);
  const bones = rig.map((j) => {
    const b = new THREE.Bone();
    b.name = j.name;
    b.position.fromArray(restOffset(rig, index, j));
    return b;
  });
  rig.forEach((j, i) => { if (j.parent !== null) bones[index.get(j.parent)].add(bones[i]); });
  const root = new THREE.Group();
  rig.forEach((j, i) => { if (j.parent === null) root.add(bones[i]); });
  root.updateMatrixWorld(true);
  return { root, bones, index, byName: (n) => bones[index.get(n)] };
}

// Applies one frame (a map joint → quaternion [x,y,z,w], plus translations) to a bone set.
export function applyFrame(set, rig, frame) {
  rig.forEach((j, i) => {
    const b = set.bones[i];
    const q = frame.rot[j.name];
    if (q) b.quaternion.fromArray(q); else b.quaternion.identity();
    const t = frame.pos && frame.pos[j.name];
    if (t) b.position.fromArray(t); else b.position.fromArray(restOffset(rig, set.index, j));
  });
  set.root.updateMatrixWorld(true);
}
