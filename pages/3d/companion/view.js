// The companion's drawing: one transparent low-power WebGL renderer on a canvas that covers
// only a patch round the body (moved with a CSS translate), an orthographic camera in stage
// points, and the holder the model hangs in (feet, then the 8 degree tilt, then the yaw).
import * as THREE from '../lib/three.module.js';
import { fitPatch } from './patch.js';

const TILT = (8 * Math.PI) / 180;

export function createView({ doc = document, win = window, px }) {
  const canvas = doc.createElement('canvas');
  Object.assign(canvas.style, { position: 'fixed', left: '0', top: '0', transformOrigin: '0 0', display: 'block' });
  doc.body.appendChild(canvas);
  const renderer = new THREE.WebGLRenderer({ canvas, alpha: true, antialias: true, premultipliedAlpha: true, powerPreference: 'low-power' });
  renderer.setPixelRatio(win.devicePixelRatio || 1);
  renderer.setClearColor(0x000000, 0);
  renderer.outputColorSpace = THREE.SRGBColorSpace;
  const scene = new THREE.Scene();
  const camera = new THREE.OrthographicCamera(0, 1, 1, 0, -3000, 3000);
  camera.position.set(0, 0, 1000);
  camera.lookAt(0, 0, 0);
  const holder = new THREE.Group();
  const tilt = new THREE.Group();
  const yawGroup = new THREE.Group();
  tilt.rotation.x = TILT;
  holder.add(tilt);
  tilt.add(yawGroup);
  scene.add(holder);
  const patchState = { patch: null, big: 0 };
  let size = [0, 0];

  const view = {
    THREE, canvas, renderer, scene, camera, holder, tilt, yawGroup, patchState,
    // Measurements pose the model with no tilt; drawing puts it back.
    untilted(fn) {
      tilt.rotation.x = 0;
      holder.position.set(0, 0, 0);
      try { return fn(); } finally { tilt.rotation.x = TILT; }
    },
    // Fits the patch round the draw area and points the camera at it. scr: {w, h}.
    fit(area, scr) {
      const next = fitPatch(patchState, area, scr, px);
      const p = patchState.patch;
      if (!p) return;
      if (next) {
        const w = p[1] - p[0], h = p[3] - p[2];
        if (w !== size[0] || h !== size[1]) {
          renderer.setSize(w, h, true);
          size = [w, h];
        }
        canvas.style.transform = `translate(${p[0]}px, ${scr.h - p[2] - h}px)`;
      }
      camera.left = p[0]; camera.right = p[1]; camera.bottom = p[2]; camera.top = p[3];
      camera.updateProjectionMatrix();
    },
    render() {
      if (patchState.patch) renderer.render(scene, camera);
    },
    dispose() {
      renderer.dispose();
      canvas.remove();
    },
  };
  return view;
}
