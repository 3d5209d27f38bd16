// Korrin's palette: a clear sporty scheme (royal blue, white, charcoal, an orange scarf) with
// electric cyan accents that glow. Paint ids index the palette columns of his texture.
export const CYAN = 0x24d9f2;

export const PAINTS = [
  { name: 'skin', color: 0xf8cfb0 },
  { name: 'hair', color: 0x2a3160 },
  { name: 'jacket', color: 0x2f5fd6 },
  { name: 'white', color: 0xf1f3f8 },
  { name: 'glow', color: CYAN, emissive: CYAN },
  { name: 'pants', color: 0x3a4665 },
  { name: 'shoe', color: 0xf7f8fa },
  { name: 'sole', color: 0xff6a1f },
  { name: 'glove', color: 0x2a2e3d },
  { name: 'scarf', color: 0xff5b22 },
  { name: 'eyeWhite', color: 0xffffff },
  { name: 'iris', color: 0x2a6fd6 },
  { name: 'pupil', color: 0x121528 },
  { name: 'mouth', color: 0x9a3b3f },
  { name: 'brow', color: 0x222849 },
  { name: 'blush', color: 0xf5b5a0 },
  // The front of his face: the face decal (eyes, brows, mouth) painted at texture resolution.
  { name: 'face', color: 0xf8cfb0 },
  // The front of his jacket: zip, the bolt and the yoke, also a decal.
  { name: 'chest', color: 0x2f5fd6 },
];

export const P = Object.fromEntries(PAINTS.map((p, i) => [p.name, i]));
