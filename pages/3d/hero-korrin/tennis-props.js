// Korrin's props: the racket, the tennis ball and the football, at real proportions of his
// height, and where the balls fly. Made once as children of the model; shown with their move.
(function (win) {
  'use strict';

  // Sizes as shares of his height H (model units).
  const SIZE = Object.freeze({ racket: 0.39, headW: 0.155, headH: 0.195, handle: 0.14, tennis: 0.038, football: 0.126 });
  const COLOR = Object.freeze({ frame: 0xff6a1f, grip: 0xd8d8dc, cap: 0x2b2b30, strings: 0xc8c8d0 });
  const SPIN = 0.02; // radians a draw: the balls turn slowly
  const POP = 0.15; // the kick-up's arc height (H)

  const v3 = (p) => (Array.isArray(p) ? p : [p.x, p.y, p.z]);

  // The straight line from p0 to p1 plus 4 h u (1 - u) upward.
  function arc(p0, p1, h, u) {
    const a = v3(p0);
    const b = v3(p1);
    return [a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u + 4 * h * u * (1 - u), a[2] + (b[2] - a[2]) * u];
  }

  // The football between two touches of the kick-ups clip. meta: {fps, frames, kicks [{frame,
  // part}], contacts {names, pos[frame][i]}}; t: the clip's time; len: the clip's length in s
  // (default: its frames at its fps). Null without the metadata.
  function kickBall(meta, t, H, len) {
    if (!meta || !(meta.fps > 0) || !(meta.frames > 0) || !Array.isArray(meta.kicks) || !meta.kicks.length || !meta.contacts) return null;
    const loop = len > 0 ? len : meta.frames / meta.fps;
    const f = (((t % loop) + loop) % loop) * meta.fps;
    const frames = loop * meta.fps;
    const ks = meta.kicks.slice().sort((a, b) => a.frame - b.frame);
    let n = ks.findIndex((k) => k.frame > f);
    if (n < 0) n = 0;
    const next = ks[n];
    const prev = ks[(n - 1 + ks.length) % ks.length];
    let span = next.frame - prev.frame;
    if (span <= 0) span += frames;
    let done = f - prev.frame;
    if (done < 0) done += frames;
    const at = (k) => {
      const row = meta.contacts.pos[k.frame];
      const i = meta.contacts.names.indexOf(k.part);
      return row && i >= 0 ? row[i] : null;
    };
    const p0 = at(prev);
    const p1 = at(next);
    if (!p0 || !p1) return null;
    const p = arc(p0, p1, POP * H, Math.min(1, Math.max(0, done / span)));
    p[1] += (SIZE.football * H) / 2;
    return p;
  }

  // The tennis ball around a swing's hit. s: {serve, t (clip time), hit, right, left (hand
  // points), face (+1 / -1 along x), H}. Null while it is not shown.
  function tennisBall(s) {
    const H = s.H;
    const d = s.t - s.hit;
    const r = v3(s.right);
    if (d >= 0) {
      if (d > 0.5) return null;
      return [r[0] + s.face * 3 * H * d, r[1] + 0.8 * H * d - 2 * H * d * d, r[2]];
    }
    if (s.serve) {
      if (d < -1.0 - 1e-9) return null;
      return arc(s.left, r, 0.5 * H, Math.max(0, d + 1.0));
    }
    if (d < -0.6 - 1e-9) return null;
    const u = Math.max(0, (d + 0.6) / 0.6);
    const from = [r[0] + s.face * 1.6 * H, r[1] + 0.2 * H, r[2]];
    return [from[0] + (r[0] - from[0]) * u, from[1] + (r[1] - from[1]) * u, r[2]];
  }

  // The racket: an unlit oval ring frame with a handle, a grip wrap, a butt cap and strings cut
  // to the oval. Its grip end sits at the origin (the hand bone), the handle along +y.
  function racket(THREE, H) {
    const g = new THREE.Group();
    g.name = 'racket';
    const mat = (c) => new THREE.MeshBasicMaterial({ color: c });
    const rw = SIZE.headW * H / 2;
    const rh = SIZE.headH * H / 2;
    const hl = SIZE.handle * H;
    const thick = 0.006 * H;
    const cy = SIZE.racket * H - rh; // the head's centre: the whole racket is 0.39 H long
    const ring = new THREE.Mesh(new THREE.TorusGeometry(1, thick / rw, 6, 40), mat(COLOR.frame));
    ring.scale.set(rw, rh, rw);
    ring.position.y = cy;
    g.add(ring);
    const stick = (len, r, color, y) => {
      const m = new THREE.Mesh(new THREE.CylinderGeometry(r, r, len, 8), mat(color));
      m.position.y = y;
      g.add(m);
      return m;
    };
    stick(cy - rh, thick, COLOR.frame, (cy - rh) / 2); // throat up to the head
    stick(hl, 1.6 * thick, COLOR.grip, hl / 2);
    stick(0.01 * H, 2 * thick, COLOR.cap, 0.005 * H);
    // Strings: 7 upright and 8 crossing, each cut to the oval.
    const pts = [];
    for (let i = 1; i <= 7; i++) {
      const x = -rw + (2 * rw * i) / 8;
      const y = rh * Math.sqrt(1 - (x / rw) ** 2);
      pts.push(x, cy - y, 0, x, cy + y, 0);
    }
    for (let i = 1; i <= 8; i++) {
      const y = -rh + (2 * rh * i) / 9;
      const x = rw * Math.sqrt(1 - (y / rh) ** 2);
      pts.push(-x, cy + y, 0, x, cy + y, 0);
    }
    const geo = new THREE.BufferGeometry();
    geo.setAttribute('position', new THREE.Float32BufferAttribute(pts, 3));
    g.add(new THREE.LineSegments(geo, new THREE.LineBasicMaterial({ color: COLOR.strings })));
    return g;
  }

  // The canvases: the tennis ball's yellow-green with a white seam wave; the football's white
  // hexagon panels with dark seams and some coloured panels.
  function tennisCanvas(doc) {
    const c = doc.createElement('canvas');
    c.width = 256;
    c.height = 128;
    const x = c.getContext('2d');
    x.fillStyle = '#dfff4f';
    x.fillRect(0, 0, 256, 128);
    x.strokeStyle = '#ffffff';
    x.lineWidth = 6;
    x.beginPath();
    for (let i = 0; i <= 64; i++) {
      const px = (i / 64) * 256;
      const py = 64 + 34 * Math.sin((i / 64) * 4 * Math.PI);
      if (i) x.lineTo(px, py);
      else x.moveTo(px, py);
    }
    x.stroke();
    return c;
  }
  const PANEL = ['#ff6a1f', null, null, null, null, '#24d9f2', null, null, '#1f2a44'];
  function footballCanvas(doc) {
    const c = doc.createElement('canvas');
    c.width = 512;
    c.height = 256;
    const x = c.getContext('2d');
    const R = 26;
    x.fillStyle = '#ffffff';
    x.fillRect(0, 0, 512, 256);
    x.strokeStyle = '#2b2b30';
    x.lineWidth = 3;
    const dx = R * Math.sqrt(3);
    for (let row = 0; row * 1.5 * R <= 256 + R; row++) {
      for (let col = 0; col * dx <= 512 + dx; col++) {
        const cx = col * dx + (row % 2 ? dx / 2 : 0);
        const cy = row * 1.5 * R;
        x.beginPath();
        for (let k = 0; k < 6; k++) {
          const a = Math.PI / 6 + (k * Math.PI) / 3;
          const px = cx + R * Math.cos(a);
          const py = cy + R * Math.sin(a);
          if (k) x.lineTo(px, py);
          else x.moveTo(px, py);
        }
        x.closePath();
        const fill = PANEL[(7 * col + 3 * row) % 11];
        if (fill) {
          x.fillStyle = fill;
          x.fill();
        }
        x.stroke();
      }
    }
    return c;
  }

  function ball(THREE, d, canvas) {
    const mat = new THREE.MeshPhongMaterial({ color: 0xffffff, shininess: 28 });
    if (canvas) {
      mat.map = new THREE.CanvasTexture(canvas);
      if (THREE.SRGBColorSpace) mat.map.colorSpace = THREE.SRGBColorSpace;
    }
    const m = new THREE.Mesh(new THREE.SphereGeometry(d / 2, 20, 14), mat);
    m.onBeforeRender = () => {
      m.rotation.y += SPIN;
      m.rotation.x += SPIN / 3;
    };
    return m;
  }

  // The three props, hidden. doc: the document for the canvases (none in tests: plain colours).
  function make(THREE, H, doc = win.document) {
    const canvasOf = (fn) => (doc && typeof doc.createElement === 'function' ? fn(doc) : null);
    const props = {
      racket: racket(THREE, H),
      tennis: ball(THREE, SIZE.tennis * H, canvasOf(tennisCanvas)),
      football: ball(THREE, SIZE.football * H, canvasOf(footballCanvas)),
    };
    props.tennis.name = 'tennis ball';
    props.football.name = 'football';
    for (const k of Object.keys(props)) props[k].visible = false;
    return props;
  }

  const tennisProps = { SIZE, COLOR, POP, arc, kickBall, tennisBall, make };
  win.tennisProps = tennisProps;
  if (typeof module !== 'undefined' && module.exports) module.exports = tennisProps;
})(typeof window !== 'undefined' ? window : globalThis);
