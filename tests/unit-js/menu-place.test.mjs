// Menu placement near every edge of the window, and dropdown values.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  placeAtPoint, placeUnderButton, placeRightAligned, choiceValue,
} from '../../ui/index/src/core/menu-place.js';

const VIEW = { w: 1000, h: 700 };
const MENU = { w: 200, h: 300 };

test('entry menu at the pointer, pulled inside at every edge', () => {
  const cases = [
    ['open space', 100, 100, { left: 100, top: 100 }],
    ['20 px from the right', 980, 100, { left: 792, top: 100 }],
    ['near the bottom', 100, 650, { left: 100, top: 392 }],
    ['bottom-right corner', 995, 695, { left: 792, top: 392 }],
    ['left and top edges', 2, 3, { left: 8, top: 8 }],
    ['menu taller than the window', 100, 50, { left: 100, top: 8, menu: { w: 200, h: 900 } }],
  ];
  for (const [name, x, y, want] of cases) {
    const { menu = MENU, ...pos } = want;
    assert.deepEqual(placeAtPoint(x, y, menu, VIEW), pos, name);
  }
});

test('settings dropdown below its button, above when there is more room there', () => {
  const btn = (top, left = 300) => ({ left, right: left + 180, top, bottom: top + 36 });
  const cases = [
    ['room below', btn(100), { left: 300, top: 142 }],
    ['short room below, more above', btn(500), { left: 300, top: 194 }],
    ['short room below, less above', btn(200, 300), { left: 300, top: 242, view: { w: 1000, h: 500 } }],
    ['near the right edge', btn(100, 900), { left: 792, top: 142 }],
  ];
  for (const [name, b, want] of cases) {
    const { view = VIEW, ...pos } = want;
    assert.deepEqual(placeUnderButton(b, MENU, view), pos, name);
  }
});

test('speed and sleep menus: right edges aligned, above near the bottom', () => {
  const cases = [
    ['under', { left: 500, right: 540, top: 100, bottom: 140 }, { left: 340, top: 146 }],
    ['above near the bottom', { left: 500, right: 540, top: 600, bottom: 640 }, { left: 340, top: 294 }],
    ['never past the left edge', { left: 10, right: 50, top: 100, bottom: 140 }, { left: 8, top: 146 }],
    ['never past the top', { left: 500, right: 540, top: 200, bottom: 690 }, { left: 340, top: 8 }],
  ];
  for (const [name, b, want] of cases) assert.deepEqual(placeRightAligned(b, MENU, VIEW), want, name);
});

test('dropdown values: exact decimal numbers come back as numbers', () => {
  const cases = [['0.75', 0.75], ['2', 2], ['-1', -1], ['0', 0], ['grid', 'grid'], ['true', 'true'],
    ['', ''], [' 1', ' 1'], ['1.50', '1.50'], ['1e3', '1e3'], ['0x10', '0x10']];
  for (const [text, want] of cases) assert.strictEqual(choiceValue(text), want, text);
});
