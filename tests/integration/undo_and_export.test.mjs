// Undo of removals (restoreEntries) and the text files the user picks
// through the choosers (saveTextFile, openTextFile), through ostrel-bridge.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Bridge, BridgeError } from '../e2e/bridge.mjs';
import { generateFixtures, musicFolder } from './fixtures.mjs';

generateFixtures();
let b;
let music;

before(async () => {
  music = musicFolder(['tagged_v23.mp3', 'tagged_v24.mp3', 'song.flac', 'song.ogg']);
  // Entries must stay exactly as scanned: the background tag reader is kept off them.
  b = await Bridge.start({ env: { OSTREL_TAG_WORKER_ABORT_MARK: 'ostrel-music-' } });
  assert.deepEqual(await b.call('scanLibrary', music.dir), { async: true });
  await b.waitFor((l) => l.eval === "window.scanLibraryCallback(4, '')");
});
after(async () => {
  assert.deepEqual(await b.close(), { code: 0, signal: null });
  music.cleanup();
});

test('restoreEntries puts a removed entry back as it was, in its playlist places; taken ids and paths are skipped', async () => {
  const [x, a, y, z] = await b.call('getLibrary');
  await b.call('recordPlay', a.id);
  await b.call('recordPlay', a.id);
  await b.call('toggleFavorite', a.id);
  const { id: p } = await b.call('createPlaylist', 'Undo');
  const { id: q } = await b.call('createPlaylist', 'Gone');
  for (const id of [x.id, a.id, y.id, a.id]) await b.call('addToPlaylist', p, id);
  await b.call('addToPlaylist', q, a.id);
  const before = await b.call('getLibrary');
  const record = before.find((m) => m.id === a.id);
  assert.equal(record.playCount, 2);
  assert.equal(record.favorite, true);

  await b.call('removeFromLibrary', a.id);
  await b.call('deletePlaylist', q);
  assert.deepEqual((await b.call('getPlaylistTracks', p)).map((m) => m.id), [x.id, y.id]);

  // A new file under an id far above the others, to see the next id follow.
  const extra = path.join(b.home, 'extra.mp3');
  copyFileSync(path.join(music.dir, 'tagged_v23.mp3'), extra);
  const places = [{ playlistId: p, index: 3 }, { playlistId: p, index: 1 }, { playlistId: q, index: 0 }];
  const answer = await b.call('restoreEntries', JSON.stringify([
    { ...record, playlistPlaces: places },
    y,                                                   // its id is taken
    { ...record, id: 4000 },                             // its path is taken (by the first)
    { ...z, id: 4001, filePath: music.dir },             // a folder, not a file
    { ...z, id: 4002, filePath: path.join(music.dir, 'missing.mp3') },
    { ...z, id: 4003, filePath: extra, playlistPlaces: [{ playlistId: p, index: 'x' }] },
    { ...z, id: 0, filePath: extra },                    // no usable id
    7,
    { ...z, id: 5000, filePath: extra, playlistPlaces: [{ playlistId: p, index: 99 }] },
  ]));
  assert.deepEqual(answer, { restored: 2, skipped: 7 });

  const after = await b.call('getLibrary');
  assert.deepEqual(after.slice(0, 4), before, 'every field and the library order as before');
  assert.equal(after[4].id, 5000);
  assert.deepEqual((await b.call('getPlaylistTracks', p)).map((m) => m.id), [x.id, a.id, y.id, a.id, 5000]);
  assert.equal((await b.call('getPlaylists')).some((pl) => pl.id === q), false);

  const added = path.join(b.home, 'added.ogg');
  copyFileSync(path.join(music.dir, 'song.ogg'), added);
  assert.ok((await b.call('addFileToLibrary', added)).id > 5000, 'the next id stays above the restored ones');

  assert.deepEqual(await b.call('restoreEntries', JSON.stringify([record])), { restored: 0, skipped: 1 });
  for (const broken of ['{"id": 1}', '[{"id": 1,', '[1, 2', '[] []']) {
    assert.deepEqual(await b.call('restoreEntries', broken), { error: 'not a list of entries' }, broken);
  }
  await assert.rejects(b.call('restoreEntries', [record]), BridgeError);
});

test('saveTextFile writes the text where the save dialog says; a cancel writes nothing; a failed write says why', async () => {
  const folder = path.join(b.home, 'exports');
  mkdirSync(folder);
  const file = path.join(folder, 'backup.json');
  const text = '{"media": ["é", "\\u003c"]}\n';
  const cases = [
    { name: 'ostrel-library-2026-01-02.json', answer: file, want: file, filters: [{ name: 'JSON Files', patterns: ['*.json'] }] },
    { name: 'a/b.txt', offered: 'a_b.txt', answer: '', want: '', filters: [] },
    { name: 'x.json', answer: path.join(file, 'inside-a-file.json'), error: true },
  ];
  for (const c of cases) {
    const listed = readdirSync(folder).sort();
    b.queueDialog(c.answer);
    const got = await b.call('saveTextFile', c.name, text);
    const asked = b.lines.filter((l) => l.dialog === 'save').at(-1);
    assert.equal(asked.name, c.offered ?? c.name);
    if (c.filters) assert.deepEqual(asked.filters, c.filters);
    if (c.error) {
      assert.equal(typeof got.error, 'string');
    } else {
      assert.equal(got, c.want);
    }
    if (c.want) {
      assert.equal(readFileSync(c.want, 'utf8'), text);
    } else {
      assert.deepEqual(readdirSync(folder).sort(), listed, `${c.name}: nothing written`);
    }
  }
});

test('openTextFile offers only the given patterns and answers the chosen file\'s text', async () => {
  const file = path.join(b.home, 'chosen.json');
  writeFileSync(file, '{"backup": true}');
  b.queueDialog(file);
  assert.deepEqual(await b.call('openTextFile', 'Import Library', 'Library backups', '*.json'),
    { path: file, text: '{"backup": true}' });
  const asked = b.lines.filter((l) => l.dialog === 'file').at(-1);
  assert.deepEqual(asked, { dialog: 'file', title: 'Import Library', filters: [{ name: 'Library backups', patterns: ['*.json'] }] });
  b.queueDialog('');
  assert.equal(await b.call('openTextFile', 'Import Library', 'Library backups', '*.json'), '');
  b.queueDialog(b.home);
  assert.deepEqual(await b.call('openTextFile', '', '', ''), { error: 'not a file' });
});
