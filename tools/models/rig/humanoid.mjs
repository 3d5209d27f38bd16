// Rig table of a two-legged body, facing +z, +y up, origin between the soles. The proportions
// come from the character; the joint names are the ones the pages look up.

const SIDES = [['L_', 1], ['R_', -1]];

// p: { pelvisY, spineY[3], neckY[2], headY, shoulder {x, y}, clavicleX, upperArm, foreArm,
//      armAngle (rad from hanging straight down), hipX, hipY, kneeY, ankleY, toe {y, z} }
export function humanoidRig(p) {
  const rig = [];
  const add = (name, parent, pos) => rig.push({ name, parent, pos });
  add('Pelvis', null, [0, p.pelvisY, 0]);
  add('Spine01', 'Pelvis', [0, p.spineY[0], 0]);
  add('Spine02', 'Spine01', [0, p.spineY[1], 0]);
  add('Spine03', 'Spine02', [0, p.spineY[2], 0]);
  add('NeckTwist01', 'Spine03', [0, p.neckY[0], 0]);
  add('NeckTwist02', 'NeckTwist01', [0, p.neckY[1], 0]);
  add('Head', 'NeckTwist02', [0, p.headY, 0]);
  const dx = Math.sin(p.armAngle), dy = -Math.cos(p.armAngle);
  for (const [s, sx] of SIDES) {
    add(`${s}Clavicle`, 'Spine03', [sx * p.clavicleX, p.shoulder.y, 0]);
    const sh = [sx * p.shoulder.x, p.shoulder.y, 0];
    add(`${s}UpperArm`, `${s}Clavicle`, sh);
    const el = [sh[0] + sx * dx * p.upperArm, sh[1] + dy * p.upperArm, 0];
    add(`${s}Forearm`, `${s}UpperArm`, el);
    add(`${s}Hand`, `${s}Forearm`, [el[0] + sx * dx * p.foreArm, el[1] + dy * p.foreArm, 0]);
  }
  for (const [s, sx] of SIDES) {
    add(`${s}Thigh`, 'Pelvis', [sx * p.hipX, p.hipY, 0]);
    add(`${s}Calf`, `${s}Thigh`, [sx * p.hipX, p.kneeY, 0]);
    add(`${s}Foot`, `${s}Calf`, [sx * p.hipX, p.ankleY, 0]);
    add(`${s}ToeBase`, `${s}Foot`, [sx * p.hipX, p.toe.y, p.toe.z]);
  }
  return rig;
}

// A chain of joints from a start point along given offsets, ending in a tip joint.
export function addChain(rig, parent, names, start, step, tipName) {
  let prev = parent;
  let pos = start;
  for (const n of names) {
    rig.push({ name: n, parent: prev, pos });
    prev = n;
    pos = [pos[0] + step[0], pos[1] + step[1], pos[2] + step[2]];
  }
  rig.push({ name: tipName, parent: prev, pos });
  return rig;
}
