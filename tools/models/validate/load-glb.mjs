// three.js's own glTF loader in Node: the meshopt decoder the page uses, and WebP images read
// for their size only (Node has no image decoder; the measurements need none).
import * as THREE from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { MeshoptDecoder } from 'three/examples/jsm/libs/meshopt_decoder.module.js';

// Width and height from a WebP file's header (lossless VP8L or lossy VP8).
export function webpSize(bytes) {
  const b = Buffer.from(bytes);
  if (b.toString('ascii', 0, 4) !== 'RIFF' || b.toString('ascii', 8, 12) !== 'WEBP') throw new Error('not a WebP file');
  const kind = b.toString('ascii', 12, 16);
  if (kind === 'VP8L') {
    const v = b.readUInt32LE(21);
    return { width: (v & 0x3fff) + 1, height: ((v >> 14) & 0x3fff) + 1 };
  }
  if (kind === 'VP8 ') return { width: b.readUInt16LE(26) & 0x3fff, height: b.readUInt16LE(28) & 0x3fff };
  if (kind === 'VP8X') return { width: 1 + b.readUIntLE(24, 3), height: 1 + b.readUIntLE(27, 3) };
  throw new Error(`unknown WebP chunk ${kind}`);
}

class SizeOnlyWebP {
  constructor(parser) { this.parser = parser; this.name = 'EXT_texture_webp'; }
  loadTexture(index) {
    const json = this.parser.json;
    const def = json.textures[index];
    const ext = def.extensions && def.extensions[this.name];
    if (!ext) return null;
    const img = json.images[ext.source];
    return this.parser.getDependency('bufferView', img.bufferView).then((view) => {
      const tex = new THREE.Texture();
      tex.image = { ...webpSize(new Uint8Array(view)), data: null };
      tex.flipY = false;
      return tex;
    });
  }
}

export async function loadGlb(bytes) {
  await MeshoptDecoder.ready;
  const loader = new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).register((p) => new SizeOnlyWebP(p));
  const ab = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  return loader.parseAsync(ab, '');
}
