// The bar page: one row of controls at a time in a glass capsule. Every choice redraws the row
// in place and tells the native side how long the capsule is (team_place).
// The rules up top are pure (Node loads them for tests); the page glue below runs in the bar.
(function (root) {
  'use strict';

  // ---------------------------------------------------------------- rules

  const MIN_LENGTH = 280;
  const MAX_LENGTH = 682;
  const DRAG_DISTANCE = 4; // screen px a held press travels before it drags the bar
  const DOCKS = ['bottom', 'left', 'right', 'top'];
  const STATUS_MS = 1800;
  const LONG_STATUS_MS = 2400;

  function isUpright(dock) {
    return dock === 'left' || dock === 'right';
  }

  // The length of a row described as nodes {kind: 'group'|'spacer'|'divider'|'faces'|'other',
  // children, faces, scroll, border}. Flat: 24 + nodes + 3 between; upright: 22 + nodes + 3
  // between, spacers left out and every plain node 44.
  function rowLength(nodes, upright) {
    return (upright ? 22 : 24) + sumOf(nodes, upright);
  }

  function sumOf(nodes, upright) {
    const counted = upright ? nodes.filter((n) => n.kind !== 'spacer') : nodes;
    let sum = 0;
    counted.forEach((n, i) => {
      if (i > 0) sum += 3;
      sum += nodeLength(n, upright);
    });
    return sum;
  }

  function nodeLength(node, upright) {
    switch (node.kind) {
      case 'group':
        return sumOf(node.children || [], upright);
      case 'spacer':
        return 3;
      case 'divider':
        return 7;
      case 'faces':
        return Math.max(0, node.faces * 43 - 2);
      default:
        return upright ? 44 : Math.max(40, (node.scroll || 0) + (node.border || 0));
    }
  }

  // Rounded up to a whole px and kept within what the native side accepts.
  function clampLength(length) {
    return Math.min(MAX_LENGTH, Math.max(MIN_LENGTH, Math.ceil(length)));
  }

  // The page stack an entry text asks for; an id outside the cast opens home.
  function stackFor(page, castIds) {
    const home = { page: 'home' };
    if (typeof page !== 'string') return [home];
    if (page.startsWith('pet:')) {
      const id = page.slice(4);
      if (castIds.includes(id)) return [home, { page: 'wobblins' }, { page: 'companion', id }];
      return [home];
    }
    if (page === 'wobblins') return [home, { page: 'wobblins' }];
    if (page === 'settings') return [home, { page: 'more' }, { page: 'settings' }];
    return [home];
  }

  function dockFrom(stored) {
    let word = null;
    try {
      word = JSON.parse(stored);
    } catch (_) {
      word = null;
    }
    return DOCKS.includes(word) ? word : 'bottom';
  }

  function themeFrom(stored) {
    return stored === 'light' ? 'light' : 'dark';
  }

  // "Off", "<m> min" while timed, "On" until stopped. Read when drawn; the bar does not tick.
  function timeoutLine(state) {
    if (!state || !state.on) return 'Off';
    if (state.timed) return Math.max(1, Math.ceil(state.left / 60000)) + ' min';
    return 'On';
  }

  // The stage's answer, or null when it is not of the expected shape.
  function acceptStage(reply, castIds) {
    if (!reply || typeof reply !== 'object' || typeof reply.wanted !== 'boolean' || !Array.isArray(reply.away)) {
      return null;
    }
    return { wanted: reply.wanted, away: reply.away.filter((id) => castIds.includes(id)) };
  }

  function controlName(label) {
    const cut = label.indexOf(': ');
    return cut < 0 ? label : label.slice(0, cut);
  }

  // The drag start on the page side: a press of the primary button that travels DRAG_DISTANCE
  // while held asks the native side to follow the pointer; the click that ends it is swallowed.
  function createDragStart(startDrag) {
    let press = null;
    let dragged = false;
    return {
      press(e) {
        dragged = false;
        press = e.button === 0 ? { sx: e.screenX, sy: e.screenY, x: e.clientX, y: e.clientY } : null;
      },
      move(e) {
        if (!press || !(e.buttons & 1)) return;
        if (Math.hypot(e.screenX - press.sx, e.screenY - press.sy) < DRAG_DISTANCE) return;
        const grab = { grabX: press.x, grabY: press.y };
        press = null;
        dragged = true;
        startDrag(grab);
      },
      release() {
        press = null;
      },
      // True when this click ends a drag and must not act. A keyboard click (count 0) always acts.
      swallow(e) {
        if (!dragged || e.detail === 0) return false;
        dragged = false;
        return true;
      },
    };
  }

  // The index focus moves to among `count` buttons along the bar, or -1 for a key that does not
  // move it. No wrapping; with nothing focused (current -1) either arrow goes to the first.
  function focusStep(key, upright, current, count) {
    if (count === 0) return -1;
    const back = upright ? 'ArrowUp' : 'ArrowLeft';
    const forward = upright ? 'ArrowDown' : 'ArrowRight';
    if (key === 'Home') return 0;
    if (key === 'End') return count - 1;
    if (key !== back && key !== forward) return -1;
    if (current < 0) return 0;
    return key === back ? Math.max(0, current - 1) : Math.min(count - 1, current + 1);
  }

  const rules = Object.freeze({
    MIN_LENGTH, MAX_LENGTH, DRAG_DISTANCE, isUpright, rowLength, clampLength, stackFor, dockFrom,
    themeFrom, timeoutLine, acceptStage, controlName, createDragStart, focusStep,
  });
  if (typeof module === 'object' && module.exports) module.exports = rules;
  if (typeof document === 'undefined') return;

  // ---------------------------------------------------------------- icons

  // Line drawings on a 24-unit grid, stroked 1.75 with round caps and joins.
  const ICONS = {
    back: ['M15 5l-7 7 7 7'],
    plus: ['M12 5v14', 'M5 12h14'],
    team: ['M9 11a3.2 3.2 0 1 0 0-6.4 3.2 3.2 0 0 0 0 6.4z', 'M3.5 19c.6-3.4 2.8-5.2 5.5-5.2s4.9 1.8 5.5 5.2',
      'M16 10.6a2.7 2.7 0 1 0-.9-5.2', 'M17.2 13.9c1.9.5 3 2.1 3.3 4.6'],
    settings: ['M4 7h10', 'M18 7h2', 'M4 17h4', 'M12 17h8', 'M16 5v4', 'M10 15v4'],
    power: ['M13 3L6 13.5h5.5L10.5 21 18 10.5h-5.5z'],
    chill: ['M5 10h12v4.5a4.5 4.5 0 0 1-4.5 4.5h-3A4.5 4.5 0 0 1 5 14.5z', 'M17 11.5h1a2.5 2.5 0 0 1 0 5h-1.3',
      'M9 3.5c-.8 1 .8 2-.1 3', 'M13 3.5c-.8 1 .8 2-.1 3'],
    battery: ['M4 8h14a1 1 0 0 1 1 1v6a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V9a1 1 0 0 1 1-1z', 'M21.5 10.5v3',
      'M6.5 11v2', 'M9.5 11v2'],
    screens: ['M3.5 5h17v11h-17z', 'M9 20h6', 'M12 16v4'],
    stayoff: ['M12 3.5a8.5 8.5 0 1 0 0 17 8.5 8.5 0 0 0 0-17z', 'M6 6l12 12'],
    together: ['M12 20s-7.5-4.4-7.5-10A4.2 4.2 0 0 1 12 7.6 4.2 4.2 0 0 1 19.5 10c0 5.6-7.5 10-7.5 10z'],
    close: ['M6.5 6.5l11 11', 'M17.5 6.5l-11 11'],
    more: ['M4.9 12a1.1 1.1 0 1 0 2.2 0 1.1 1.1 0 1 0-2.2 0z', 'M10.9 12a1.1 1.1 0 1 0 2.2 0 1.1 1.1 0 1 0-2.2 0z',
      'M16.9 12a1.1 1.1 0 1 0 2.2 0 1.1 1.1 0 1 0-2.2 0z'],
    gear: ['M12 15a3 3 0 1 0 0-6 3 3 0 0 0 0 6z',
      'M12 2.8v2.4M12 18.8v2.4M21.2 12h-2.4M5.2 12H2.8M18.5 5.5l-1.7 1.7M7.2 16.8l-1.7 1.7M18.5 18.5l-1.7-1.7M7.2 7.2L5.5 5.5'],
    moon: ['M19.5 14.5A8 8 0 0 1 9.5 4.5a8 8 0 1 0 10 10z'],
    sun: ['M12 16a4 4 0 1 0 0-8 4 4 0 0 0 0 8z',
      'M12 2.5v2M12 19.5v2M21.5 12h-2M4.5 12h-2M18.7 5.3l-1.4 1.4M6.7 17.3l-1.4 1.4M18.7 18.7l-1.4-1.4M6.7 6.7L5.3 5.3'],
    scale: ['M4 20L20 4', 'M13 4h7v7', 'M4 13v7h7'],
    bar: ['M6.5 9h11a3 3 0 0 1 0 6h-11a3 3 0 0 1 0-6z', 'M3 19.5h18'],
    flat: ['M5 10h14a2 2 0 0 1 0 4H5a2 2 0 0 1 0-4z'],
    upright: ['M10 5a2 2 0 0 1 4 0v14a2 2 0 0 1-4 0z'],
    startup: ['M12 3v8', 'M7 5.8a8 8 0 1 0 10 0'],
    out: ['M10 4H6a1.5 1.5 0 0 0-1.5 1.5v13A1.5 1.5 0 0 0 6 20h4', 'M14 8l4 4-4 4', 'M18 12H9'],
  };
  const SVG = 'http://www.w3.org/2000/svg';

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text != null) e.textContent = text;
    return e;
  }

  function icon(name) {
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('class', 'icon');
    svg.setAttribute('aria-hidden', 'true');
    for (const d of ICONS[name] || []) {
      const path = document.createElementNS(SVG, 'path');
      path.setAttribute('d', d);
      svg.appendChild(path);
    }
    return svg;
  }

  // ---------------------------------------------------------------- page state

  const S3 = root.WobblinSettings3d;
  const Core = root.NubbletonCore;
  const Chars = root.NubbletonCharacters;
  const shell = root.WobblinShell;
  const store = (() => {
    try {
      return root.localStorage;
    } catch (_) {
      return null;
    }
  })();

  const castIds = S3.CAST.slice();
  const cast = Chars.cast.filter((c) => castIds.includes(c.id));

  const state = {
    stack: [{ page: 'home' }],
    dock: 'bottom',
    stage: { wanted: true, away: [] },
    autostart: false,
    barWidth: MIN_LENGTH,
    barLength: MIN_LENGTH,
    keyboard: false,
    focusTarget: null, // {first: true} after going forward, {name} after going back
    statusTimer: 0,
  };

  const capsule = document.querySelector('.capsule');
  const row = document.querySelector('.row');
  const status = document.querySelector('.status');
  const upright = () => isUpright(state.dock);

  function readStored(key) {
    try {
      return store ? store.getItem(key) : null;
    } catch (_) {
      return null;
    }
  }

  function writeStored(key, value) {
    try {
      store.setItem(key, value);
      return true;
    } catch (_) {
      return false;
    }
  }

  // A bridge call as a promise, also when the bridge throws; closing and the change event are
  // courtesies whose failures are ignored.
  function bridge(fn) {
    try {
      return Promise.resolve(fn());
    } catch (e) {
      return Promise.reject(e);
    }
  }

  const invoke = (name, args) => bridge(() => shell.invoke(name, args));
  const closeBar = () => bridge(() => shell.closeWindow()).catch(() => {});
  const emitChanged = () => bridge(() => shell.emit('settings-changed')).catch(() => {});

  function isOut(id) {
    return state.stage.wanted && !state.stage.away.includes(id);
  }

  function showStatus(text, ms) {
    clearTimeout(state.statusTimer);
    status.textContent = text;
    status.hidden = false;
    state.statusTimer = setTimeout(hideStatus, ms || STATUS_MS);
  }

  function hideStatus() {
    clearTimeout(state.statusTimer);
    status.hidden = true;
    status.textContent = '';
  }

  // ---------------------------------------------------------------- widgets

  // Every control is a button whose accessible label is also its tooltip.
  function button(label, opts) {
    const o = opts || {};
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'btn' + (o.cls ? ' ' + o.cls : '');
    b.setAttribute('aria-label', label);
    b.title = label;
    if (typeof o.icon === 'string') b.appendChild(icon(o.icon));
    else if (o.icon) b.appendChild(o.icon);
    else b.classList.add('no-icon');
    if (o.text) b.appendChild(el('span', 'text', o.text));
    if (o.onClick) b.addEventListener('click', o.onClick);
    return b;
  }

  function iconButton(label, name, onClick) {
    return button(label, { icon: name, cls: 'icon-only', onClick });
  }

  function plain(label, name, onClick) {
    return button(label, { icon: name, text: label, onClick });
  }

  function choice(label, name, checked, onClick) {
    const b = button(label, { icon: name, text: label, cls: 'choice', onClick });
    b.setAttribute('role', 'radio');
    b.setAttribute('aria-checked', String(checked));
    return b;
  }

  // "<name>: <value>" drawn as the name over the smaller value.
  function setting(name, value, iconName, onClick, label) {
    const b = button(label || name + ': ' + value, { icon: iconName, cls: 'setting', onClick });
    const words = el('span', 'words');
    words.append(el('span', 'name', name), el('span', 'value', value));
    b.appendChild(words);
    return b;
  }

  function dot() {
    const track = el('span', 'track');
    track.setAttribute('aria-hidden', 'true');
    track.appendChild(el('span', 'knob'));
    return track;
  }

  function switchControl(name, on, iconName, onClick) {
    const b = button(name, { icon: iconName, text: name, cls: 'switch', onClick });
    b.setAttribute('role', 'switch');
    b.setAttribute('aria-checked', String(on));
    b.appendChild(dot());
    return b;
  }

  // A setting reading "On" or "Off" with switch semantics; its dot shows only upright.
  function tileSwitch(longName, shortName, on, iconName, onClick) {
    const b = setting(shortName, on ? 'On' : 'Off', iconName, onClick, longName);
    b.classList.add('tile-switch');
    b.setAttribute('role', 'switch');
    b.setAttribute('aria-checked', String(on));
    b.appendChild(dot());
    return b;
  }

  function heading(text, iconName, sub) {
    const h = el('div', 'heading' + (iconName ? '' : ' words-only'));
    h.title = sub ? text + ' — ' + sub : text;
    if (iconName) h.appendChild(icon(iconName));
    else {
      const mark = el('span', 'info', 'i');
      mark.setAttribute('aria-hidden', 'true');
      h.appendChild(mark);
    }
    const words = el('span', 'words');
    words.appendChild(el('span', 'title', text));
    if (sub) words.appendChild(el('span', 'sub', sub));
    h.appendChild(words);
    return h;
  }

  function divider() {
    const d = el('div', 'divider');
    d.setAttribute('role', 'separator');
    return d;
  }

  function group(cls, children) {
    const g = el('div', 'group ' + cls);
    g.append(...children);
    return g;
  }

  function initial(name, cls) {
    return el('span', 'initial' + (cls ? ' ' + cls : ''), name.charAt(0));
  }

  // The companion's face image, as its look stands now.
  function face(c, cls) {
    const img = el('img', cls);
    img.src = Chars.faceFile(c.id, store);
    img.alt = '';
    img.draggable = false;
    // A face not drawn yet shows the companion's initial instead of a broken image.
    img.addEventListener('error', () => img.replaceWith(initial(c.name, cls)), { once: true });
    return img;
  }

  function faceStrip() {
    const strip = el('div', 'faces');
    for (const c of cast) {
      const out = isOut(c.id);
      const tile = button(c.name, { icon: face(c), cls: 'face' + (out ? ' out' : ''), onClick: () => forward({ page: 'companion', id: c.id }) });
      tile.title = out ? c.name + ' — out' : c.name;
      const gold = el('span', 'gold');
      gold.setAttribute('aria-hidden', 'true');
      tile.appendChild(gold);
      strip.appendChild(tile);
    }
    return strip;
  }

  // ---------------------------------------------------------------- pages

  const CHOICES = {
    size: () => ({
      title: 'Size', icon: 'scale',
      values: SIZES,
      current: coreShown().size,
      choose: saveSize,
    }),
    together: () => ({
      title: 'Play together', icon: 'together', values: S3.TOGETHER, current: S3.read(store).together,
      choose: (v) => save3d({ together: v }),
    }),
    battery: () => ({
      title: 'Battery saver', icon: 'battery', values: S3.BATTERY, current: S3.read(store).battery,
      choose: (v) => save3d({ battery: v }),
    }),
    timeout: () => ({
      title: 'TimeOut', icon: 'chill', values: S3.CHILL_FOR,
      current: S3.chillState(store, Date.now()).picked || 'off',
      // The table holds the lengths as text; the helper takes minutes as a number.
      choose: (v) => afterSave(v === 'off' ? S3.stopChill(store) : S3.startChill(store, Number(v), Date.now())),
    }),
    screens: () => ({
      title: 'Screens', icon: 'screens', values: S3.SCREENS, current: S3.read(store).screens,
      choose: (v) => save3d({ screens: v }),
    }),
  };

  const SIZES = [{ value: 's', label: 'Small' }, { value: 'm', label: 'Medium' }, { value: 'l', label: 'Large' }];

  function coreStored() {
    const text = readStored('nubbleton.settings');
    try {
      return text == null ? null : JSON.parse(text);
    } catch (_) {
      return null;
    }
  }

  function coreShown() {
    return Core.sanitizeSettings(coreStored(), castIds);
  }

  function frame(title, controls) {
    return [
      group('start', [iconButton('Back', 'back', back), title]),
      divider(),
      group('middle', controls),
      divider(),
      iconButton('Close', 'close', closeBar),
    ];
  }

  const PAGES = {
    home() {
      return [
        group('middle', [faceStrip(), iconButton('Wobblins', 'plus', () => forward({ page: 'wobblins' }))]),
        divider(),
        iconButton('More', 'more', () => forward({ page: 'more' })),
        iconButton('Close', 'close', closeBar),
      ];
    },
    wobblins() {
      const n = cast.filter((c) => isOut(c.id)).length;
      return frame(heading('Wobblins', 'team', n + ' out'),
        cast.map((c) => setting(c.name, isOut(c.id) ? 'Out' : 'In', face(c, 'mini'), () => forward({ page: 'companion', id: c.id }))));
    },
    companion(entry) {
      const c = cast.find((x) => x.id === entry.id);
      if (!c) return null;
      const away = state.stage.away.includes(c.id);
      const sub = state.stage.wanted ? (away ? 'In' : 'Out') : 'Hidden (tray: Show Wobblins)';
      return frame(heading(c.name, null, sub), [switchControl('Out on desk', !away, 'out', (e) => setAway(c.id, e.currentTarget))]);
    },
    more() {
      return frame(heading('More', 'more'), [plain('Settings', 'settings', () => forward({ page: 'settings' }))]);
    },
    settings() {
      const s = S3.read(store);
      const line = timeoutLine(S3.chillState(store, Date.now()));
      const open = (field) => () => forward({ page: 'choice', field });
      const together = S3.wordOf(S3.TOGETHER, s.together);
      const battery = S3.wordOf(S3.BATTERY, s.battery);
      return frame(heading('Settings', 'gear'), [
        setting('Size', S3.wordOf(SIZES, coreShown().size) || 'Medium', 'scale', open('size')),
        tileSwitch('Powers', 'Powers', s.powers, 'power', () => save3d({ powers: !s.powers })),
        setting('TimeOut', line, 'chill', open('timeout'), 'TimeOut: ' + line),
        setting('Together', together, 'together', open('together'), 'Play together: ' + together),
        setting('Battery', battery, 'battery', open('battery'), 'Battery saver: ' + battery),
        setting('Screens', S3.wordOf(S3.SCREENS, s.screens), 'screens', open('screens')),
        setting('Stay off', S3.appsLine(s.stayOff.apps.length), 'stayoff', () => forward({ page: 'stay-off' })),
        setting('More ▸', 'Theme…', 'more', () => forward({ page: 'settings-more' }), 'More settings: Theme, At login, Bar'),
      ]);
    },
    choice(entry) {
      const make = CHOICES[entry.field];
      if (!make) return null;
      const c = make();
      return frame(heading(c.title, c.icon), c.values.map(({ value, label }) =>
        choice(label, null, value === c.current, () => {
          c.choose(value);
          back();
        })));
    },
    'settings-more'() {
      const light = themeFrom(readStored('wobblin.settings.theme')) === 'light';
      return frame(heading('More', 'more'), [
        setting('Theme', light ? 'Light' : 'Dark', light ? 'sun' : 'moon', () => forward({ page: 'theme' })),
        tileSwitch('Open at login', 'At login', state.autostart, 'startup', toggleAutostart),
        setting('Bar', upright() ? 'Upright' : 'Flat', 'bar', () => forward({ page: 'dock' })),
      ]);
    },
    'stay-off'() {
      const s = S3.read(store);
      return frame(heading('Stay off', 'stayoff', S3.appsLine(s.stayOff.apps.length)), [
        switchControl('Over full-screen apps', s.stayOff.overFullscreen, 'stayoff',
          () => save3d({ stayOff: { overFullscreen: !s.stayOff.overFullscreen } })),
        switchControl('While sharing your screen', s.stayOff.hideWhileSharing, 'screens',
          () => save3d({ stayOff: { hideWhileSharing: !s.stayOff.hideWhileSharing } })),
      ]);
    },
    theme() {
      const light = themeFrom(readStored('wobblin.settings.theme')) === 'light';
      return frame(heading('Theme', light ? 'sun' : 'moon'), [
        choice('Light', 'sun', light, () => setTheme('light')),
        choice('Dark', 'moon', !light, () => setTheme('dark')),
      ]);
    },
    dock() {
      return frame(heading('Bar', 'bar', 'Drag it anywhere'), [
        choice('Flat', 'flat', !upright(), () => turn('bottom')),
        choice('Upright', 'upright', upright(), () => turn('left')),
      ]);
    },
  };

  // ---------------------------------------------------------------- saving

  function afterSave(ok) {
    if (!ok) {
      showStatus('Couldn’t save that change.');
      return false;
    }
    emitChanged();
    render();
    return true;
  }

  function save3d(change) {
    return afterSave(S3.write(store, change));
  }

  function saveSize(size) {
    const stored = coreStored();
    const shown = Core.sanitizeSettings(stored, castIds);
    const next = Core.sanitizeSettings(Object.assign({}, shown, { size }), castIds);
    const ok = writeStored('nubbleton.settings', JSON.stringify(Core.settingsToStore(stored, shown, next, ['size'])));
    if (!ok) {
      showStatus('Couldn’t save that change.');
      return;
    }
    emitChanged();
  }

  function setTheme(theme) {
    document.documentElement.dataset.theme = theme;
    writeStored('wobblin.settings.theme', theme);
    back();
  }

  function setAway(id, control) {
    const away = control.getAttribute('aria-checked') === 'true';
    invoke('stage_away', { id, away }).then((reply) => {
      const next = acceptStage(reply, castIds);
      if (!next) throw new Error('unexpected reply');
      state.stage = next;
      render();
    }).catch(() => {
      showStatus(away ? 'Couldn’t put that Wobblin away.' : 'Couldn’t bring that Wobblin out.', LONG_STATUS_MS);
    });
  }

  function askStage() {
    return invoke('stage_state').then((reply) => {
      const next = acceptStage(reply, castIds);
      if (!next) return;
      state.stage = next;
      render();
    }).catch(() => {});
  }

  function toggleAutostart() {
    const on = !state.autostart;
    invoke('set_autostart', { on }).then(() => {
      state.autostart = on;
      render();
      showStatus(on ? 'Starts when you sign in.' : 'Automatic start is off.');
    }).catch((e) => {
      showStatus('Couldn’t change startup: ' + errorText(e));
    });
  }

  function errorText(e) {
    if (typeof e === 'string') return e;
    if (e && typeof e.message === 'string') return e.message;
    return String(e);
  }

  function markDock() {
    document.body.dataset.dock = state.dock;
    row.setAttribute('aria-orientation', upright() ? 'vertical' : 'horizontal');
  }

  function turn(dock) {
    if (isUpright(dock) === upright()) {
      back();
      return;
    }
    const was = state.dock;
    state.dock = dock;
    markDock();
    invoke('team_place', { dock, length: upright() ? state.barLength : state.barWidth }).then(() => {
      if (!writeStored('nubbleton.teamDock', JSON.stringify(dock))) {
        showStatus('Turned, but couldn’t remember that.', LONG_STATUS_MS);
      }
      if (top().page === 'dock') back();
      else render();
    }).catch(() => {
      state.dock = was;
      markDock();
      render();
      showStatus('Couldn’t turn the bar.', LONG_STATUS_MS);
    });
  }

  // ---------------------------------------------------------------- navigation

  function top() {
    return state.stack[state.stack.length - 1];
  }

  function focusedName() {
    const el = document.activeElement;
    if (!el || !capsule.contains(el) || !el.getAttribute('aria-label')) return null;
    return controlName(el.getAttribute('aria-label'));
  }

  function keyboardFocus() {
    return state.keyboard && capsule.contains(document.activeElement);
  }

  function forward(entry) {
    top().from = focusedName();
    state.focusTarget = keyboardFocus() ? { first: true } : null;
    state.stack.push(entry);
    render();
  }

  function back() {
    if (state.stack.length <= 1) {
      closeBar();
      return;
    }
    const target = keyboardFocus();
    state.stack.pop();
    state.focusTarget = target ? { name: top().from } : null;
    render();
  }

  function buttons(scope) {
    return Array.from((scope || row).querySelectorAll('button')).filter((b) => !b.disabled);
  }

  function byName(name) {
    return buttons().find((b) => controlName(b.getAttribute('aria-label')) === name) || null;
  }

  // ---------------------------------------------------------------- drawing

  function describe(el) {
    if (el.classList.contains('group')) return { kind: 'group', children: Array.from(el.children).map(describe) };
    if (el.classList.contains('spacer')) return { kind: 'spacer' };
    if (el.classList.contains('divider')) return { kind: 'divider' };
    if (el.classList.contains('faces')) return { kind: 'faces', faces: el.children.length };
    return { kind: 'other', scroll: el.scrollWidth, border: el.offsetWidth - el.clientWidth };
  }

  function measure() {
    const nodes = Array.from(row.children).map(describe);
    state.barWidth = clampLength(rowLength(nodes, false));
    state.barLength = clampLength(rowLength(nodes, true));
    document.documentElement.style.setProperty('--bar-width', state.barWidth + 'px');
    document.documentElement.style.setProperty('--bar-length', state.barLength + 'px');
  }

  function updateFades() {
    const middle = row.querySelector('.middle');
    if (!middle) return;
    const up = upright();
    const range = up ? middle.scrollHeight - middle.clientHeight : middle.scrollWidth - middle.clientWidth;
    const at = up ? middle.scrollTop : middle.scrollLeft;
    middle.classList.toggle('fade-start', range > 1 && at > 1);
    middle.classList.toggle('fade-end', range > 1 && range - at > 1);
  }

  function watchMiddle() {
    const middle = row.querySelector('.middle');
    if (!middle) return;
    middle.addEventListener('scroll', updateFades, { passive: true });
    middle.addEventListener('wheel', (e) => {
      if (upright() || Math.abs(e.deltaY) <= Math.abs(e.deltaX)) return;
      middle.scrollLeft += e.deltaY;
      e.preventDefault();
    }, { passive: false });
    requestAnimationFrame(updateFades);
  }

  function render() {
    let entry = top();
    let build = PAGES[entry.page];
    let nodes = build ? build(entry) : null;
    if (!nodes) {
      state.stack = [{ page: 'home' }];
      entry = top();
      nodes = PAGES.home(entry);
    }
    const hadFocus = capsule.contains(document.activeElement) && document.activeElement !== document.body;
    const remembered = focusedName();
    row.replaceChildren(...nodes);
    document.body.dataset.page = entry.page;

    const target = state.focusTarget;
    state.focusTarget = null;
    let el = null;
    if (target && target.first) {
      el = buttons(row.querySelector('.middle'))[0] || buttons().find((b) => b.getAttribute('aria-label') !== 'Back');
    } else if (target && target.name) {
      el = byName(target.name);
    } else if (hadFocus && remembered) {
      el = byName(remembered);
    }
    if (el && (target || hadFocus)) el.focus();

    measure();
    invoke('team_place', { dock: state.dock, length: upright() ? state.barLength : state.barWidth }).catch(() => {});
    watchMiddle();
  }

  // ---------------------------------------------------------------- input

  const drag = createDragStart((grab) => {
    invoke('team_drag', grab).catch(() => {});
  });
  document.addEventListener('pointerdown', (e) => {
    state.keyboard = false;
    drag.press(e);
  }, true);
  document.addEventListener('pointermove', (e) => drag.move(e), true);
  document.addEventListener('pointerup', () => drag.release(), true);
  document.addEventListener('pointercancel', () => drag.release(), true);
  document.addEventListener('click', (e) => {
    if (!drag.swallow(e)) return;
    e.preventDefault();
    e.stopPropagation();
  }, true);
  document.addEventListener('dragstart', (e) => e.preventDefault());

  document.addEventListener('keydown', (e) => {
    state.keyboard = true;
    if (e.key === 'Escape') {
      e.preventDefault();
      back();
      return;
    }
    const list = buttons();
    const index = focusStep(e.key, upright(), list.indexOf(document.activeElement), list.length);
    if (index < 0) return;
    e.preventDefault();
    list[index].focus();
    list[index].scrollIntoView({ block: 'nearest', inline: 'nearest' });
  });

  status.addEventListener('click', hideStatus);
  root.addEventListener('resize', updateFades);
  root.addEventListener('storage', () => render());

  function payloadOf(event) {
    return event && typeof event === 'object' && 'payload' in event ? event.payload : event;
  }

  try {
    shell.listen('settings-changed', () => render());
    shell.listen('team-open-page', (event) => {
      state.stack = stackFor(payloadOf(event), castIds);
      render();
      askStage();
    });
  } catch (_) {
    // without the event bus the bar still works on its own
  }

  // ---------------------------------------------------------------- start

  document.documentElement.dataset.theme = themeFrom(readStored('wobblin.settings.theme'));
  state.dock = dockFrom(readStored('nubbleton.teamDock'));
  markDock();
  state.stack = stackFor(new URLSearchParams(root.location.search).get('page'), castIds);
  render();
  Promise.allSettled([
    invoke('get_autostart').then((on) => {
      state.autostart = on === true;
    }),
    askStage(),
  ]).then(() => {
    if (['more', 'settings', 'settings-more', 'companion', 'wobblins'].includes(top().page)) render();
  });
})(typeof globalThis !== 'undefined' ? globalThis : this);
