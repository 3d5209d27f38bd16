// The tray host of a Session (tray-host.py): owns the session bus's StatusNotifierWatcher, and
// reads and drives the menu the program exports.
//
//   const s = await Session.start({ dbus: true });
//   const tray = await TrayHost.start(s);             // before the program, so it registers here
//   const app = s.launch();
//   await tray.waitForItem();
//   const menu = await tray.menu();                   // { label, children: [...] }
//   await tray.click(TrayHost.find(menu, 'Quit Wobblin'));
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';

import { waitFor } from './index.mjs';

const script = fileURLToPath(new URL('./tray-host.py', import.meta.url));

export class TrayHost {
  static async start(session) {
    if (!session.busAddress) throw new Error('the session has no bus: Session.start({ dbus: true })');
    const host = new TrayHost(session.spawn('/usr/bin/python3', [script], { stdio: ['pipe', 'pipe', 'pipe'] }));
    await waitFor(() => host.events.some((e) => e.event === 'ready') || !host.child.running, {
      timeout: 10000,
      what: 'the tray host',
    });
    if (!host.child.running) throw new Error(`tray host did not start: ${host.child.stderr}`);
    return host;
  }

  constructor(child) {
    this.child = child;
    this.events = [];
    this.pending = new Map();
    this.next = 1;
    let buffer = '';
    child.proc.stdout.on('data', (d) => {
      buffer += d;
      for (let nl; (nl = buffer.indexOf('\n')) >= 0; ) {
        const message = JSON.parse(buffer.slice(0, nl));
        buffer = buffer.slice(nl + 1);
        if (message.event) this.events.push(message);
        else this.pending.get(message.id)?.(message);
      }
    });
  }

  request(op, args = {}) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`tray host: no answer to ${op}`)), 10000);
      this.pending.set(id, (m) => {
        clearTimeout(timer);
        this.pending.delete(id);
        if (m.ok) resolve(m.value);
        else reject(new Error(`tray host: ${op}: ${m.error}`));
      });
      this.child.proc.stdin.write(JSON.stringify({ id, op, ...args }) + '\n');
    });
  }

  // Resolves once an item registered; with the program's child given, fails early (with its
  // standard error) when the program ends first or the time runs out.
  async waitForItem({ program, count = 1, timeout = 20000 } = {}) {
    const registered = () => this.events.filter((e) => e.event === 'registered').length >= count;
    try {
      await waitFor(() => registered() || (program && !program.running), { timeout, what: 'a tray item' });
    } catch (e) {
      if (program) e.message += `; the program's standard error: ${program.stderr}`;
      throw e;
    }
    if (!registered()) throw new Error(`the program ended (${program.code}) before its tray: ${program.stderr}`);
  }
  properties() {
    return this.request('properties');
  }
  menu() {
    return this.request('menu');
  }
  click(item) {
    return this.request('click', { item: typeof item === 'object' ? item.id : item });
  }
  // The item's current icon, decoded: { name, width, height, data (RGBA) }.
  async icon() {
    const { name, png } = await this.request('icon');
    const image = PNG.sync.read(Buffer.from(png, 'base64'));
    return { name, width: image.width, height: image.height, data: image.data };
  }

  // The menu's entries as text lines, submenus indented: "Korrin", "  Jump up", "---".
  static outline(node, depth = -1) {
    const lines = [];
    if (depth >= 0) lines.push('  '.repeat(depth) + (node.type === 'separator' ? '---' : node.label));
    for (const child of node.children || []) if (child.visible !== false) lines.push(...TrayHost.outline(child, depth + 1));
    return lines;
  }
  // The first entry with this label, looked for under the given submenu labels in turn.
  static find(node, ...labels) {
    let here = node;
    for (const label of labels) {
      here = (here.children || []).find((c) => c.label === label);
      if (!here) throw new Error(`no menu entry ${labels.join(' > ')}`);
    }
    return here;
  }
}
