import test from 'node:test';
import assert from 'node:assert/strict';
import { sphere, capsule, fieldOf } from '../../../tools/models/mesh/sdf.mjs';
import { createField, polygonise } from '../../../tools/models/mesh/surface-nets.mjs';
import { buildSkinnedBody } from '../../../tools/models/mesh/skinned-body.mjs';

// Signed volume of a closed triangle mesh: positive when the faces wind outward.
function volume(pos, idx) {
  let v = 0;
  for (let t = 0; t < idx.length; t += 3) {
    const [a, b, c] = [idx[t], idx[t + 1], idx[t + 2]].map((i) => [pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]]);
    v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
  }
  return v;
}

test('a polygonised sphere lies on its surface and encloses its volume', () => {
  const shapes = [sphere([0, 0, 0], 0.1)];
  const f = createField(shapes, [-0.1, -0.1, -0.1, 0.1, 0.1, 0.1], 0.01);
  const { positions, indices } = polygonise(f);
  for (let i = 0; i < positions.length; i += 3) {
    assert.ok(Math.abs(Math.hypot(positions[i], positions[i + 1], positions[i + 2]) - 0.1) < 1e-3);
  }
  const v = Math.abs(volume(positions, indices));
  assert.ok(Math.abs(v - (4 / 3) * Math.PI * 0.001) / ((4 / 3) * Math.PI * 0.001) < 0.03, `volume ${v}`);
});

test('a skinned body: outward faces, normalised weights, paints split cleanly', async () => {
  const joints = new Map([['A', 0], ['B', 1]]);
  const body = {
    shapes: [capsule([0, 0, 0], [0, 0.2, 0], 0.04, { bone: 'A', mat: 0, k: 0.02 }), capsule([0, 0.2, 0], [0, 0.4, 0], 0.04, { bone: 'B', mat: 1, k: 0.02 })],
    box: [-0.05, -0.05, -0.05, 0.05, 0.45, 0.05], h: 0.006, targetTris: 800,
  };
  const m = await buildSkinnedBody(body, joints, (paint) => [paint, 0]);
  assert.ok(volume(m.positions, m.indices) > 0, 'faces wind outward');
  for (let v = 0; v < m.paints.length; v++) {
    const w = m.weights.subarray(4 * v, 4 * v + 4);
    assert.ok(Math.abs(w.reduce((s, x) => s + x, 0) - 1) < 1e-6);
    // Far from the joint a vertex follows its own bone alone.
    const y = m.positions[3 * v + 1];
    if (y < 0.1) assert.equal(m.joints[4 * v], 0);
    if (y > 0.3) assert.equal(m.joints[4 * v], 1);
    // Every vertex of a triangle has that triangle's paint, carried in its coordinate.
    assert.equal(m.uvs[2 * v], m.paints[v]);
  }
  for (let t = 0; t < m.indices.length; t += 3) {
    assert.equal(m.paints[m.indices[t]], m.paints[m.indices[t + 1]]);
    assert.equal(m.paints[m.indices[t]], m.paints[m.indices[t + 2]]);
  }
  assert.ok(fieldOf(body.shapes, 0, 0.2, 0) < 0);
});
