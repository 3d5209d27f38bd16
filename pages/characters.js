// The cast the bar offers, in the bar's order, and which face image each companion shows.
(function (root) {
  'use strict';

  const cast = Object.freeze([
    Object.freeze({ id: 'bluebird', name: 'Wrenna' }),
    Object.freeze({ id: 'hero-korrin', name: 'Korrin' }),
    Object.freeze({ id: 'cat-tufton', name: 'Tufton' }),
    Object.freeze({ id: 'hero-tavish', name: 'Tavish' }),
  ]);

  // Companions whose face follows a look their own page stores as plain text.
  const LOOKS = Object.freeze({
    bluebird: { key: 'wrennaColour', files: { canary: 'bar-bluebird-canary.webp', crow: 'bar-bluebird-crow.webp' } },
    'cat-tufton': { key: 'coat', files: { bw_photo: 'bar-cat-tufton-bw.webp', live: 'bar-cat-tufton-orange.webp' } },
  });

  function readText(store, key) {
    try {
      return store ? store.getItem(key) : null;
    } catch (_) {
      return null;
    }
  }

  // The face file of a companion; any other or missing look keeps the default face.
  function faceFile(id, store) {
    const look = LOOKS[id];
    if (look) {
      const value = readText(store, look.key);
      if (Object.prototype.hasOwnProperty.call(look.files, value)) return look.files[value];
    }
    return 'bar-' + id + '.webp';
  }

  function byId(id) {
    return cast.find((c) => c.id === id) || null;
  }

  const api = Object.freeze({ cast, faceFile, byId });
  root.NubbletonCharacters = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
