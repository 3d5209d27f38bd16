// The benchmark's yardstick: a bare three.js page drawing Korrin's model playing idle in a
// patch the size of his page's, on a 30 fps timer, saying only "ready" and its box.
import * as THREE from '../lib/three.module.js';
import { GLTFLoader } from '../lib/three-gltf-loader.js';
import { MeshoptDecoder } from '../lib/meshopt_decoder.js';

const post = (n, v) => { if (window.__wobHost) window.__wobHost.post(n, v); };
const W = 230, H = 290; // the patch his page settles on while he stands idle
const X = Math.round(0.35 * innerWidth - W / 2), Y = 0;
const canvas = document.createElement('canvas');
Object.assign(canvas.style, { position: 'fixed', left: '0', top: '0', transform: `translate(${X}px, ${innerHeight - Y - H}px)` });
document.body.appendChild(canvas);
const renderer = new THREE.WebGLRenderer({ canvas, alpha: true, antialias: true, premultipliedAlpha: true, powerPreference: 'low-power' });
renderer.setPixelRatio(devicePixelRatio || 1);
renderer.setClearColor(0x000000, 0);
renderer.setSize(W, H);
const scene = new THREE.Scene();
scene.add(new THREE.HemisphereLight(0xffffff, 0x283040, 2.1));
const sun = new THREE.DirectionalLight(0xffffff, 2.0);
sun.position.set(0.4, 1, 0.9);
scene.add(sun);
const camera = new THREE.OrthographicCamera(X, X + W, Y + H, Y, -3000, 3000);
camera.position.set(0, 0, 1000);
const gltf = await new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).loadAsync('korrin.glb');
const model = gltf.scene;
model.scale.setScalar(117);
model.position.set(X + W / 2, Y + 20, 0);
model.rotation.y = Math.PI / 2 - 0.42;
model.traverse((o) => { o.frustumCulled = false; });
scene.add(model);
const mixer = new THREE.AnimationMixer(model);
mixer.clipAction(gltf.animations.find((a) => a.name === 'idle')).play();
post('ready', 1);
let last = performance.now();
let rectIn = 0;
function frame() {
  const t0 = performance.now();
  const dt = Math.min(0.1, (t0 - last) / 1000);
  last = t0;
  mixer.update(dt);
  renderer.render(scene, camera);
  rectIn -= dt;
  if (rectIn <= 0) { rectIn = 0.1; post('rect', [X + 60, X + W - 60, Y, Y + H - 60]); }
  setTimeout(frame, Math.max(1, 1000 / 30 - (performance.now() - t0)));
}
frame();
