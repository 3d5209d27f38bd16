// The small round faces of the bar's tiles and the pet menu's look choices: 108 x 108 WebP with
// alpha, drawn as vector illustrations of each companion's shape and colours, so two builds give
// the same bytes. Korrin's bar face is rendered from his model by the model tool.
// Usage: node tools/models/faces/faces.mjs <out-dir> [--sheet <png>]
import { mkdir, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import sharp from 'sharp';

export const SIZE = 108;

// Wrenna's colourways: head and back, wing, the darker fold, breast, belly, beak.
const BIRDS = {
  bluebird: { back: '#3a78d8', light: '#6aa2ef', wing: '#2456b4', fold: '#16357a', breast: '#e9854a', belly: '#fbeee2', beak: '#f3b03d', beakDark: '#c98016' },
  canary: { back: '#f7cf37', light: '#ffe57a', wing: '#c99c12', fold: '#7d5e06', breast: '#ffd84d', belly: '#fff6c9', beak: '#f29a3a', beakDark: '#c06b12' },
  crow: { back: '#454d70', light: '#7883ad', wing: '#5d6a9a', fold: '#353e66', breast: '#4d5679', belly: '#6a7498', beak: '#59606e', beakDark: '#2d323c' },
};

// Tufton's coats: fur, its shade, the muzzle and chest, the markings, eyes.
const CATS = {
  tuxedo: { fur: '#2a2c34', shade: '#16171c', light: '#454955', muzzle: '#f6f3ee', ear: '#c98a8f', eye: '#c6d94a', marks: 'tuxedo' },
  bw: { fur: '#f4f1ec', shade: '#d6d0c7', light: '#ffffff', muzzle: '#ffffff', ear: '#e6a3a8', eye: '#e7a83a', marks: 'patches' },
  orange: { fur: '#ec8a3c', shade: '#c4621f', light: '#f8ab63', muzzle: '#fbe6cc', ear: '#e79a8f', eye: '#7cc35a', marks: 'stripes' },
};

function svg(body, defs = '') {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${SIZE}" height="${SIZE}" viewBox="0 0 108 108"><defs>${defs}</defs>${body}</svg>`;
}

function eye(cx, cy, r, iris) {
  const pupil = iris
    ? `<circle cx="${cx}" cy="${cy}" r="${r}" fill="${iris}"/><ellipse cx="${cx}" cy="${cy}" rx="${r * 0.42}" ry="${r * 0.82}" fill="#111318"/>`
    : `<circle cx="${cx}" cy="${cy}" r="${r}" fill="#12151f"/>`;
  return pupil +
    `<circle cx="${cx + r * 0.38}" cy="${cy - r * 0.4}" r="${r * 0.34}" fill="#fff"/>` +
    `<circle cx="${cx - r * 0.35}" cy="${cy + r * 0.4}" r="${r * 0.14}" fill="#fff" opacity=".8"/>`;
}

export function birdFace(name) {
  const c = BIRDS[name];
  const defs =
    `<radialGradient id="b" cx="42%" cy="32%" r="70%"><stop offset="0" stop-color="${c.light}"/><stop offset=".6" stop-color="${c.back}"/><stop offset="1" stop-color="${c.fold}"/></radialGradient>` +
    `<linearGradient id="w" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="${c.wing}"/><stop offset="1" stop-color="${c.fold}"/></linearGradient>` +
    `<radialGradient id="r" cx="50%" cy="30%" r="80%"><stop offset="0" stop-color="${c.belly}"/><stop offset=".5" stop-color="${c.breast}"/><stop offset="1" stop-color="${c.breast}"/></radialGradient>`;
  const body =
    // tail feathers behind
    `<path d="M20 72 L6 86 Q12 90 18 88 L10 96 Q20 98 28 88 Z" fill="${c.fold}"/>` +
    // round body and head, one plump shape
    `<path d="M54 14 C76 14 90 30 90 50 C90 60 88 66 86 72 C82 90 68 100 50 100 C30 100 18 88 18 70 C18 58 22 50 24 44 C27 26 38 14 54 14 Z" fill="url(#b)"/>` +
    // breast
    `<path d="M34 66 C40 58 60 56 80 62 C84 80 72 97 52 97 C38 97 30 86 34 66 Z" fill="url(#r)"/>` +
    // wing over the side
    `<path d="M22 58 C28 50 42 52 46 62 C50 74 44 88 32 92 C24 86 20 76 22 58 Z" fill="url(#w)"/>` +
    `<path d="M28 72 C32 78 36 82 40 84 M26 64 C30 70 34 74 40 76" stroke="${c.fold}" stroke-width="2.4" fill="none" stroke-linecap="round" opacity=".7"/>` +
    // crest tuft
    `<path d="M46 17 C46 8 54 4 60 8 C55 9 53 12 55 16 Z" fill="${c.back}"/>` +
    // cheek blush, eye, beak
    `<ellipse cx="76" cy="58" rx="6" ry="4" fill="#ff7b8a" opacity=".35"/>` +
    eye(66, 42, 7.5) +
    `<path d="M82 44 C88 44 96 47 99 50 C95 53 88 55 82 55 Z" fill="${c.beak}"/>` +
    `<path d="M82 50 C88 50 94 50 99 50 C95 53 88 55 82 55 Z" fill="${c.beakDark}"/>`;
  return svg(body, defs);
}

function catMarks(c) {
  if (c.marks === 'tuxedo') {
    // white blaze down the nose into the muzzle and chest
    return `<path d="M54 44 C50 52 46 60 40 66 C46 74 62 74 68 66 C62 60 58 52 54 44 Z" fill="${c.muzzle}"/>` +
      `<path d="M36 94 C44 84 64 84 72 94 Z" fill="${c.muzzle}"/>`;
  }
  if (c.marks === 'patches') {
    // a black patch over one ear and eye, and one on the other cheek
    return `<path d="M19 17 C28 19 37 25 42 32 C46 40 48 50 44 60 C36 66 22 64 15 54 C13 42 15 28 19 17 Z" fill="#22242b"/>` +
      `<path d="M78 62 C86 58 93 62 93 70 C89 77 80 77 75 71 C75 67 76 64 78 62 Z" fill="#22242b"/>`;
  }
  // tabby stripes on the forehead and cheeks
  return `<path d="M54 30 L54 42 M46 32 L48 42 M62 32 L60 42" stroke="${c.shade}" stroke-width="3.4" stroke-linecap="round"/>` +
    `<path d="M18 56 L28 58 M17 64 L27 64 M90 56 L80 58 M91 64 L81 64" stroke="${c.shade}" stroke-width="3" stroke-linecap="round"/>`;
}

export function catFace(coat) {
  const c = CATS[coat];
  const defs =
    `<radialGradient id="f" cx="45%" cy="35%" r="70%"><stop offset="0" stop-color="${c.light}"/><stop offset=".65" stop-color="${c.fur}"/><stop offset="1" stop-color="${c.shade}"/></radialGradient>`;
  const earInner = `fill="${c.ear}" opacity=".85"`;
  const body =
    // chest below the head
    `<path d="M28 108 C28 88 38 80 54 80 C70 80 80 88 80 108 Z" fill="${c.shade}"/>` +
    // ears
    `<path d="M19 17 C28 19 37 25 42 32 L18 52 C14 40 15 28 19 17 Z" fill="url(#f)"/>` +
    `<path d="M89 17 C80 19 71 25 66 32 L90 52 C94 40 93 28 89 17 Z" fill="url(#f)"/>` +
    `<path d="M22 24 C28 26 33 30 35 34 L23 44 C21 37 21 30 22 24 Z" ${earInner}/>` +
    `<path d="M86 24 C80 26 75 30 73 34 L85 44 C87 37 87 30 86 24 Z" ${earInner}/>` +
    // head
    `<path d="M54 26 C78 26 96 40 96 62 C96 82 78 94 54 94 C30 94 12 82 12 62 C12 40 30 26 54 26 Z" fill="url(#f)"/>` +
    catMarks(c) +
    // muzzle pads
    `<ellipse cx="46" cy="70" rx="10" ry="8" fill="${c.muzzle}"/>` +
    `<ellipse cx="62" cy="70" rx="10" ry="8" fill="${c.muzzle}"/>` +
    // eyes, nose, mouth, whiskers
    eye(38, 54, 8.5, c.eye) + eye(70, 54, 8.5, c.eye) +
    `<path d="M49 63 L59 63 L54 69 Z" fill="#e27a8a"/>` +
    `<path d="M54 69 L54 73 M54 73 C51 77 47 77 45 74 M54 73 C57 77 61 77 63 74" stroke="#3a2a2e" stroke-width="1.8" fill="none" stroke-linecap="round"/>` +
    `<path d="M36 70 L10 66 M36 74 L10 77 M72 70 L98 66 M72 74 L98 77" stroke="${coat === 'tuxedo' ? '#e9e6e0' : '#6b5a50'}" stroke-width="1.3" stroke-linecap="round" opacity=".75"/>`;
  return svg(body, defs);
}

export function tavishFace() {
  const defs =
    `<radialGradient id="h" cx="45%" cy="30%" r="75%"><stop offset="0" stop-color="#3a3442"/><stop offset=".6" stop-color="#1d1a24"/><stop offset="1" stop-color="#0c0b10"/></radialGradient>` +
    `<radialGradient id="s" cx="50%" cy="62%" r="55%"><stop offset="0" stop-color="#2a1f26"/><stop offset="1" stop-color="#07060a"/></radialGradient>` +
    `<radialGradient id="g" cx="50%" cy="50%" r="50%"><stop offset="0" stop-color="#ffd27a"/><stop offset=".45" stop-color="#ff6a3d"/><stop offset="1" stop-color="#ff3b2f" stop-opacity="0"/></radialGradient>` +
    `<linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e03a48"/><stop offset="1" stop-color="#8e1624"/></linearGradient>`;
  const body =
    // shoulders of the robe with its crimson trim
    `<path d="M8 108 C10 88 26 78 54 78 C82 78 98 88 100 108 Z" fill="#15131a"/>` +
    `<path d="M40 80 L54 108 L68 80" stroke="url(#t)" stroke-width="4.5" fill="none" stroke-linejoin="round"/>` +
    // the hood, peaked
    `<path d="M54 6 C70 14 88 30 90 56 C92 74 84 88 70 94 L38 94 C24 88 16 74 18 56 C20 30 38 14 54 6 Z" fill="url(#h)" stroke="#5a5068" stroke-width="1.6"/>` +
    `<path d="M54 9 C44 15 30 28 26 46" stroke="#8a7c9c" stroke-width="2" fill="none" stroke-linecap="round" opacity=".55"/>` +
    // the opening, in shadow, rimmed crimson
    `<path d="M54 30 C70 32 78 46 77 62 C76 76 66 86 54 86 C42 86 32 76 31 62 C30 46 38 32 54 30 Z" fill="url(#s)" stroke="url(#t)" stroke-width="3.5"/>` +
    // ember eyes glowing in the dark
    `<circle cx="45" cy="60" r="9" fill="url(#g)" opacity=".75"/><circle cx="63" cy="60" r="9" fill="url(#g)" opacity=".75"/>` +
    `<path d="M40 60 C42 57 47 57 49 60 C47 62 42 62 40 60 Z" fill="#ffe2a0"/>` +
    `<path d="M59 60 C61 57 66 57 68 60 C66 62 61 62 59 60 Z" fill="#ffe2a0"/>` +
    // a drifting spark
    `<circle cx="84" cy="26" r="2.2" fill="#ff6a3d"/><circle cx="90" cy="18" r="1.3" fill="#ffb36b" opacity=".8"/>`;
  return svg(body, defs);
}

// Every face this tool draws: file name -> SVG text.
export const FACES = {
  'bar-bluebird.webp': () => birdFace('bluebird'),
  'bar-bluebird-canary.webp': () => birdFace('canary'),
  'bar-bluebird-crow.webp': () => birdFace('crow'),
  'bar-cat-tufton.webp': () => catFace('tuxedo'),
  'bar-cat-tufton-bw.webp': () => catFace('bw'),
  'bar-cat-tufton-orange.webp': () => catFace('orange'),
  'bar-hero-tavish.webp': () => tavishFace(),
  'stage-colour-bluebird.webp': () => birdFace('bluebird'),
  'stage-colour-canary.webp': () => birdFace('canary'),
  'stage-colour-crow.webp': () => birdFace('crow'),
  'stage-coat-tuxedo.webp': () => catFace('tuxedo'),
  'stage-coat-bw.webp': () => catFace('bw'),
  'stage-coat-orange.webp': () => catFace('orange'),
};

function toWebp(svgText) {
  return sharp(Buffer.from(svgText), { density: 72 })
    .resize(SIZE, SIZE)
    .webp({ lossless: true, effort: 6 })
    .toBuffer();
}

// Writes every face into the page root.
export async function buildFaces(outDir) {
  await mkdir(outDir, { recursive: true });
  for (const [file, draw] of Object.entries(FACES)) {
    await writeFile(join(outDir, file), await toWebp(draw()));
  }
}

// A contact sheet of every face on light and dark tiles, for a person to judge them.
export async function renderSheet(pngPath) {
  const names = Object.keys(FACES);
  const cell = SIZE + 12;
  const width = cell * names.length;
  const rows = [['#e8f2fb', 0], ['#162538', cell]];
  const composite = [];
  for (const [colour, top] of rows) {
    composite.push({ input: { create: { width, height: cell, channels: 4, background: colour } }, left: 0, top });
    names.forEach((name, i) => composite.push({ input: Buffer.from(FACES[name]()), left: i * cell + 6, top: top + 6 }));
  }
  await mkdir(dirname(pngPath), { recursive: true });
  await sharp({ create: { width, height: cell * 2, channels: 4, background: '#000' } })
    .composite(composite)
    .png()
    .toFile(pngPath);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [out, flag, sheet] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node tools/models/faces/faces.mjs <out-dir> [--sheet <png>]');
    process.exit(2);
  }
  await buildFaces(resolve(out));
  if (flag === '--sheet' && sheet) await renderSheet(resolve(sheet));
}
