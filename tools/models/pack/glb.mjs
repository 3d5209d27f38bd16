// Packs a rig, an optional skinned mesh with its material, and sampled clips into a binary glTF:
// still tracks cut to two keys, attributes quantized, buffers meshopt-compressed, images as WebP.
import { Document, NodeIO, Logger } from '@gltf-transform/core';
import { EXTMeshoptCompression, EXTTextureWebP, KHRMeshQuantization, ALL_EXTENSIONS } from '@gltf-transform/extensions';
import { meshopt, prune, dedup } from '@gltf-transform/functions';
import { MeshoptEncoder, MeshoptDecoder } from 'meshoptimizer';
import { rigIndex, restOffset } from '../rig/skeleton.mjs';

function jointNodes(doc, rig) {
  const index = rigIndex(rig);
  const nodes = rig.map((j) => doc.createNode(j.name).setTranslation(restOffset(rig, index, j)));
  rig.forEach((j, i) => { if (j.parent !== null) nodes[index.get(j.parent)].addChild(nodes[i]); });
  return { nodes, roots: rig.map((j, i) => (j.parent === null ? nodes[i] : null)).filter(Boolean) };
}

function addClip(doc, buffer, nodesByName, clip, keyedJoints) {
  const anim = doc.createAnimation(clip.name);
  // Tracks share one time line; a track that holds still gets two keys on a shared short one.
  const input = doc.createAccessor().setType('SCALAR').setArray(new Float32Array(clip.times)).setBuffer(buffer);
  let still = null;
  const track = (name, path, type, size, value) => {
    const first = value(clip.frames[0]);
    const constant = clip.frames.every((f) => value(f).every((x, k) => Math.abs(x - first[k]) < 1e-5));
    const frames = constant ? [clip.frames[0], clip.frames[0]] : clip.frames;
    if (constant && !still) still = doc.createAccessor().setType('SCALAR').setArray(new Float32Array([0, clip.duration])).setBuffer(buffer);
    const out = new Float32Array(frames.length * size);
    frames.forEach((f, i) => out.set(value(f), i * size));
    const sampler = doc.createAnimationSampler().setInput(constant ? still : input).setInterpolation('LINEAR')
      .setOutput(doc.createAccessor().setType(type).setArray(out).setBuffer(buffer));
    anim.addSampler(sampler).addChannel(doc.createAnimationChannel().setTargetNode(nodesByName.get(name)).setTargetPath(path).setSampler(sampler));
  };
  for (const name of keyedJoints) {
    // A joint that stays in its bind pose needs no track: the mixer leaves it at rest.
    if (clip.frames.every((f) => Math.abs(f.rot[name][3]) > 1 - 1e-7)) continue;
    track(name, 'rotation', 'VEC4', 4, (f) => f.rot[name]);
  }
  for (const name of Object.keys(clip.frames[0].pos || {})) track(name, 'translation', 'VEC3', 3, (f) => f.pos[name]);
}

// spec: { name, rig, clips: sampled clips, keyedJoints, mesh?: skinned body, images?: { base, glow }
//         (WebP bytes), material?: { emissive, roughness } }
export async function packGlb(spec) {
  await MeshoptEncoder.ready;
  const doc = new Document().setLogger(new Logger(Logger.Verbosity.ERROR));
  doc.createExtension(KHRMeshQuantization).setRequired(true);
  const buffer = doc.createBuffer();
  const scene = doc.createScene(spec.name);
  const holder = doc.createNode(spec.name);
  scene.addChild(holder);
  const { nodes, roots } = jointNodes(doc, spec.rig);
  roots.forEach((r) => holder.addChild(r));
  const nodesByName = new Map(nodes.map((n) => [n.getName(), n]));

  if (spec.mesh) {
    const m = spec.mesh;
    doc.createExtension(EXTTextureWebP).setRequired(true);
    const tex = (name, bytes) => doc.createTexture(name).setImage(bytes).setMimeType('image/webp');
    const mat = doc.createMaterial(spec.name)
      .setBaseColorTexture(tex(`${spec.name}-base`, spec.images.base))
      .setEmissiveTexture(tex(`${spec.name}-glow`, spec.images.glow))
      .setEmissiveFactor(spec.material.emissive).setRoughnessFactor(spec.material.roughness).setMetallicFactor(0);
    for (const info of [mat.getBaseColorTextureInfo(), mat.getEmissiveTextureInfo()]) {
      info.setMinFilter(9729).setMagFilter(9729).setWrapS(33071).setWrapT(33071);
    }
    const acc = (type, array) => doc.createAccessor().setType(type).setArray(array).setBuffer(buffer);
    const weights = acc('VEC4', m.weights);
    const prim = doc.createPrimitive()
      .setAttribute('POSITION', acc('VEC3', m.positions))
      .setAttribute('NORMAL', acc('VEC3', m.normals))
      .setAttribute('TEXCOORD_0', acc('VEC2', m.uvs))
      .setAttribute('JOINTS_0', acc('VEC4', m.joints))
      .setAttribute('WEIGHTS_0', weights)
      .setIndices(acc('SCALAR', m.positions.length / 3 < 65536 ? Uint16Array.from(m.indices) : m.indices))
      .setMaterial(mat);
    const mesh = doc.createMesh(`${spec.name}Body`).addPrimitive(prim);
    const ibm = new Float32Array(spec.rig.length * 16);
    spec.rig.forEach((j, i) => ibm.set([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -j.pos[0], -j.pos[1], -j.pos[2], 1], i * 16));
    const skin = doc.createSkin(`${spec.name}Skin`).setSkeleton(roots[0]).setInverseBindMatrices(acc('MAT4', ibm));
    nodes.forEach((n) => skin.addJoint(n));
    holder.addChild(doc.createNode(`${spec.name}Body`).setMesh(mesh).setSkin(skin));
  }
  for (const clip of spec.clips) addClip(doc, buffer, nodesByName, clip, spec.keyedJoints);

  await doc.transform(
    dedup(),
    prune({ keepLeaves: true }),
    meshopt({ encoder: MeshoptEncoder, level: 'high' }),
  );
  const io = new NodeIO().registerExtensions([...ALL_EXTENSIONS, EXTMeshoptCompression]).registerDependencies({
    'meshopt.encoder': MeshoptEncoder, 'meshopt.decoder': MeshoptDecoder,
  });
  return io.writeBinary(doc);
}
