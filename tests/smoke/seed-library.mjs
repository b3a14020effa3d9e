// Fills HOME's library through the real host (ostrel-bridge), so that a
// real-window test starts with tagged entries, play counts and a playlist.
// Usage: HOME=<home> node seed-library.mjs <ostrel-bridge> <media folder>
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { Bridge } from '../e2e/bridge.mjs';

const [exe, folder] = process.argv.slice(2);
const bridge = await Bridge.start({ home: process.env.HOME, exe });
const ids = [];
for (const name of readdirSync(folder).sort()) {
  const r = await bridge.call('addFileToLibrary', path.join(folder, name));
  if (r && r.id !== undefined) ids.push(r.id);
}
for (const [i, times] of [[0, 3], [1, 1], [2, 2]]) {
  for (let n = 0; n < times && ids[i] !== undefined; n++) await bridge.call('recordPlay', ids[i]);
}
const { id } = await bridge.call('createPlaylist', 'Road Trip');
for (const t of ids.slice(0, 3)) await bridge.call('addToPlaylist', id, t);
const { code } = await bridge.close();
console.log(`seeded ${ids.length} entries`);
process.exit(code ?? 0);
