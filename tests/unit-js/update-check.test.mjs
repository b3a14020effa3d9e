// The update check's waiting line: answers in call order, a wait that ran
// out keeps its place so a late answer cannot land on a newer check, and no
// binding means no answer at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runUpdateCheck, checkUpdateCallback } from '../../ui/index/src/desktop/update-check.js';

function withHost(checkForUpdate, fn) {
  globalThis.window = { checkForUpdate };
  return fn().finally(() => { delete globalThis.window; });
}

test('no binding: the check ends at once without an answer', async () => {
  assert.equal(await runUpdateCheck(), null);
});

test('answers go to the checks in call order; a late answer goes nowhere', () => withHost(async () => ({ async: true }), async () => {
  const first = runUpdateCheck(30);
  assert.equal(await first, null, 'no answer within the limit');
  const second = runUpdateCheck(5000);
  const third = runUpdateCheck(5000);
  checkUpdateCallback({ currentVersion: 'late' });   // the first check's answer, too late
  checkUpdateCallback({ currentVersion: 'b' });
  checkUpdateCallback({ currentVersion: 'c' });
  assert.deepEqual([(await second).currentVersion, (await third).currentVersion], ['b', 'c']);
}));

test('a refused call leaves the line as it was', () => withHost(async () => { throw new Error('refused'); }, async () => {
  assert.equal(await runUpdateCheck(5000), null);
  globalThis.window.checkForUpdate = async () => ({ async: true });
  const next = runUpdateCheck(5000);
  checkUpdateCallback({ currentVersion: 'x' });
  assert.equal((await next).currentVersion, 'x');
}));
