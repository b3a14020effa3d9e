// Generated media for the bridge tests (tests/fixtures/generate.sh into the
// build folder, shared with the C++ tests) and scratch folders.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, copyFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ROOT } from '../e2e/bridge.mjs';

const BUILD = process.env.OSTREL_BUILD_DIR || path.join(ROOT, 'build');
export const FIXTURES = path.join(BUILD, 'fixtures/media');

export function generateFixtures() {
  execFileSync(path.join(ROOT, 'tests/fixtures/generate.sh'), [FIXTURES], { stdio: 'inherit' });
  return FIXTURES;
}

// A fresh folder holding copies of the named fixtures; removed by cleanup().
export function musicFolder(names, prefix = 'ostrel-music-') {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  for (const name of names) copyFileSync(path.join(FIXTURES, name), path.join(dir, name));
  return { dir, cleanup: () => rmSync(dir, { recursive: true, force: true }) };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
