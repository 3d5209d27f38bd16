// Korrin's electric look: the glow on every emissive material, the trail of his toes as a glow
// ribbon and a jagged bolt ribbon, the zap from his right hand, and the spark bursts.
import * as THREE from '../lib/three.module.js';

const CYAN = new THREE.Color(0x24d9f2);
const BOLT = new THREE.Color(0xbff8ff);
const MAX = 48;
const LIFE = 0.38;

function ribbon(color, opacity, depth) {
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(new Float32Array(MAX * 2 * 3), 3));
  g.setAttribute('color', new THREE.BufferAttribute(new Float32Array(MAX * 2 * 4), 4));
  const idx = [];
  for (let i = 0; i < MAX - 1; i++) { const a = 2 * i; idx.push(a, a + 1, a + 2, a + 1, a + 3, a + 2); }
  g.setIndex(idx);
  const mat = new THREE.MeshBasicMaterial({ vertexColors: true, transparent: true, depthTest: false, depthWrite: false, side: THREE.DoubleSide });
  const mesh = new THREE.Mesh(g, mat);
  mesh.frustumCulled = false;
  mesh.renderOrder = 2;
  mesh.position.z = depth;
  return { mesh, color, opacity };
}

export function createElectric({ scene, materials, px, rnd = Math.random }) {
  const glowMats = materials.filter((m) => m.emissive).map((m) => ({ m, base: m.emissive.clone() }));
  const glowR = ribbon(CYAN, 0.55, -50);
  const boltR = ribbon(BOLT, 1, -50);
  scene.add(glowR.mesh, boltR.mesh);
  const sparkG = new THREE.BufferGeometry();
  sparkG.setAttribute('position', new THREE.BufferAttribute(new Float32Array(14 * 4 * 3), 3));
  sparkG.setAttribute('color', new THREE.BufferAttribute(new Float32Array(14 * 4 * 4), 4));
  const sIdx = [];
  for (let i = 0; i < 14; i++) { const a = 4 * i; sIdx.push(a, a + 1, a + 2, a + 1, a + 3, a + 2); }
  sparkG.setIndex(sIdx);
  const sparks = new THREE.Mesh(sparkG, new THREE.MeshBasicMaterial({ vertexColors: true, transparent: true, depthTest: false, depthWrite: false, side: THREE.DoubleSide }));
  sparks.frustumCulled = false;
  sparks.position.z = -40;
  sparks.renderOrder = 3;
  sparks.visible = false;
  scene.add(sparks);

  const e = {
    glow: 0,
    glowTo: 0,
    trailOn: false,
    points: [], // [x, y, t]
    zapUntil: -Infinity,
    zapTo: null,
    burstAt: null, // {x, y, t, strokes}
    setGlow(k) { e.glowTo = k; },
    trail(on) { e.trailOn = on; if (!on) e.points.length = 0; },
    burst(x, y, t) {
      const strokes = [];
      for (let i = 0; i < 14; i++) strokes.push({ a: (Math.PI * i) / 13 + (rnd() * 0.3 - 0.15), f: 0.6 + 0.6 * rnd() });
      e.burstAt = { x, y, t, strokes };
    },
    zap(x, y, t) { e.zapTo = [x, y]; e.zapUntil = t + 0.32; },
    // The draw area's extras: trail points and a recent burst.
    extend(area, t) {
      for (const [x, y] of e.points) {
        area[0] = Math.min(area[0], x - 0.2 * px); area[1] = Math.max(area[1], x + 0.2 * px);
        area[2] = Math.min(area[2], y - 0.2 * px); area[3] = Math.max(area[3], y + 0.2 * px);
      }
      const b = e.burstAt;
      if (b && t - b.t < 0.4) {
        area[0] = Math.min(area[0], b.x - 0.6 * px); area[1] = Math.max(area[1], b.x + 0.6 * px);
        area[2] = Math.min(area[2], b.y - 0.2 * px); area[3] = Math.max(area[3], b.y + 0.6 * px);
      }
    },
    // After the pose: glow eased, trail and sparks rebuilt. toes: [x, y] midpoint; hand: [x, y].
    step(dt, t, toes, hand) {
      const k = Math.min(1, 10 * dt);
      e.glow += (e.glowTo - e.glow) * k;
      for (const g of glowMats) g.m.emissive.copy(g.base).lerp(CYAN, e.glow * 0.35);
      let seed = Math.floor(t * 20) * 1.7;
      if (t < e.zapUntil && e.zapTo) {
        seed = Math.floor(t * 24) * 1.7;
        e.points.length = 0;
        for (let i = 0; i < 13; i++) {
          const u = i / 12;
          e.points.push([hand[0] + (e.zapTo[0] - hand[0]) * u, hand[1] + (e.zapTo[1] - hand[1]) * u, t - (1 - u) * 0.2]);
        }
      } else {
        if (e.zapTo) { e.zapTo = null; e.points.length = 0; }
        if (e.trailOn) { e.points.push([toes[0], toes[1], t]); if (e.points.length > MAX) e.points.shift(); }
        while (e.points.length && t - e.points[0][2] > LIFE) e.points.shift();
      }
      fill(glowR, 0.07 * px, 0, t, seed);
      fill(boltR, 0.014 * px, 0.05 * px, t, seed);
      drawSparks(t);
    },
  };

  function fill(r, width, jag, t, seed) {
    const pos = r.mesh.geometry.attributes.position;
    const col = r.mesh.geometry.attributes.color;
    const n = e.points.length;
    r.mesh.visible = n >= 2;
    if (n < 2) return;
    for (let i = 0; i < MAX; i++) {
      const p = e.points[Math.min(i, n - 1)];
      const q = e.points[Math.min(Math.max(i, 1), n - 1)];
      const o = e.points[Math.min(Math.max(i, 1), n - 1) - 1];
      let tx = q[0] - o[0], ty = q[1] - o[1];
      const len = Math.hypot(tx, ty) || 1;
      tx /= len; ty /= len;
      const k = Math.max(0, 1 - (t - p[2]) / LIFE);
      const hw = width * (0.25 + 0.75 * k);
      const j = jag * k * Math.sin(i * 2.7 + seed);
      const cx = p[0] - ty * j, cy = p[1] + tx * j;
      pos.setXYZ(2 * i, cx - ty * hw, cy + tx * hw, 0);
      pos.setXYZ(2 * i + 1, cx + ty * hw, cy - tx * hw, 0);
      const a = i < n ? r.opacity * k * k : 0;
      col.setXYZW(2 * i, r.color.r, r.color.g, r.color.b, a);
      col.setXYZW(2 * i + 1, r.color.r, r.color.g, r.color.b, a);
    }
    pos.needsUpdate = true;
    col.needsUpdate = true;
  }

  function drawSparks(t) {
    const b = e.burstAt;
    const age = b ? (t - b.t) / 0.35 : 1;
    sparks.visible = age < 1;
    if (!sparks.visible) return;
    const pos = sparkG.attributes.position;
    const col = sparkG.attributes.color;
    const w = 0.006 * px;
    b.strokes.forEach((s, i) => {
      const r0 = 0.08 * px + 0.35 * px * s.f * age;
      const r1 = r0 + 0.12 * px * (1 - age);
      const dx = Math.cos(s.a), dy = Math.sin(s.a);
      const nx = -dy * w, ny = dx * w;
      const x0 = b.x + dx * r0, y0 = b.y + dy * r0, x1 = b.x + dx * r1, y1 = b.y + dy * r1;
      pos.setXYZ(4 * i, x0 + nx, y0 + ny, 0); pos.setXYZ(4 * i + 1, x0 - nx, y0 - ny, 0);
      pos.setXYZ(4 * i + 2, x1 + nx, y1 + ny, 0); pos.setXYZ(4 * i + 3, x1 - nx, y1 - ny, 0);
      for (let k = 0; k < 4; k++) col.setXYZW(4 * i + k, CYAN.r, CYAN.g, CYAN.b, 1 - age);
    });
    pos.needsUpdate = true;
    col.needsUpdate = true;
  }
  return e;
}
