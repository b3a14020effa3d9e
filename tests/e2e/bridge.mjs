// A client for ostrel-bridge: starts the executable with its own HOME, sends
// bound calls as JSON lines and matches the answers by id, keeps every
// output line, and queues dialog answers. Protocol: README.md, "The bridge".
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdtempSync, mkdirSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const BUILD = process.env.OSTREL_BUILD_DIR || path.join(ROOT, 'build');
export const BRIDGE_EXE = process.env.OSTREL_BRIDGE || path.join(BUILD, 'app/ostrel-bridge');

export class BridgeError extends Error {}

export class Bridge {
  // Starts the bridge. `home`: the HOME folder (a fresh temporary one when
  // left out, removed by close()). `env`: extra environment.
  static async start({ home, env = {}, args = [], exe = BRIDGE_EXE } = {}) {
    if (!existsSync(exe)) throw new Error(`ostrel-bridge not built: ${exe}`);
    const ownHome = !home;
    home = home || mkdtempSync(path.join(tmpdir(), 'ostrel-home-'));
    // Each bridge is the one running player of its own runtime folder, so
    // bridges started side by side never hand their work to each other.
    const runtime = path.join(home, '.run');
    mkdirSync(runtime, { recursive: true, mode: 0o700 });
    const bridge = new Bridge(spawn(exe, args, {
      env: { ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime, ...env },
      stdio: ['pipe', 'pipe', 'inherit'],
    }), home, ownHome);
    const running = await bridge.waitFor((l) => l.running, 60000);
    bridge.bindings = running.bindings;
    bridge.startScript = running.start || '';
    return bridge;
  }

  constructor(child, home, ownHome) {
    this.child = child;
    this.home = home;
    this.ownHome = ownHome;
    this.lines = [];       // every output line, parsed, in order
    this.pending = new Map();
    this.nextId = 1;
    this.waiters = [];
    this.listeners = [];
    this.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    createInterface({ input: child.stdout }).on('line', (text) => this.#onLine(text));
    child.stdin.on('error', () => {}); // the bridge may end first
  }

  #onLine(text) {
    let line;
    try { line = JSON.parse(text); } catch { line = { unparsed: text }; }
    this.lines.push(line);
    if (line.id !== undefined && this.pending.has(line.id)) {
      const { resolve, reject } = this.pending.get(line.id);
      this.pending.delete(line.id);
      if ('error' in line) reject(new BridgeError(typeof line.error === 'string' ? line.error : JSON.stringify(line.error)));
      else resolve(line.result);
    }
    for (const fn of this.listeners) fn(line);
    this.waiters = this.waiters.filter((w) => !(w.pred(line) && (w.resolve(line), true)));
  }

  send(object) { this.child.stdin.write(`${JSON.stringify(object)}\n`); }

  // Calls a bound function; resolves with its result, rejects with a
  // BridgeError when the host rejected the call.
  call(name, ...args) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.send({ id, name, args });
    });
  }

  // Queues the answer of the next dialog ('' = cancelled).
  queueDialog(answer) { this.send({ dialog: answer }); }

  // Calls `fn` with every later output line.
  onLine(fn) { this.listeners.push(fn); }

  // The first line (already seen or coming) for which `pred` holds.
  waitFor(pred, timeout = 60000, { includeSeen = true } = {}) {
    const seen = includeSeen && this.lines.find(pred);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`bridge: timed out waiting (${pred})`)), timeout);
      this.waiters.push({ pred, resolve: (l) => { clearTimeout(timer); resolve(l); } });
    });
  }

  evals() { return this.lines.filter((l) => 'eval' in l).map((l) => l.eval); }

  // Ends the loop (quit line), waits for the exit and removes an own HOME.
  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.send({ quit: true });
      this.child.stdin.end();
    }
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 15000);
    const result = await this.exited;
    clearTimeout(timer);
    if (this.ownHome) rmSync(this.home, { recursive: true, force: true });
    return result;
  }
}
