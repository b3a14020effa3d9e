// Where a floating menu goes. Pure: rectangles in, top-left corner out, so
// the rules are unit-tested without a page. `menu` is {w, h}; `view` is
// {w, h} of the window; a button rectangle is {left, top, right, bottom}.

const MARGIN = 8;
const GAP = 6;

function clamp(v, low) {
  return Math.max(low, v);
}

// Opens at the pointer, pulled back inside the window on the right and at
// the bottom, never closer than 8 px to the left or top edge.
export function placeAtPoint(x, y, menu, view) {
  let left = x;
  let top = y;
  if (left + menu.w > view.w - MARGIN) left = view.w - MARGIN - menu.w;
  if (top + menu.h > view.h - MARGIN) top = view.h - MARGIN - menu.h;
  return { left: clamp(left, MARGIN), top: clamp(top, MARGIN) };
}

// Settings dropdowns: under the button, or above it when the room below is
// too small and the room above is larger; left edges aligned.
export function placeUnderButton(btn, menu, view) {
  const below = view.h - btn.bottom;
  const above = btn.top;
  let top = btn.bottom + GAP;
  if (below < menu.h + MARGIN && above > below) top = btn.top - GAP - menu.h;
  let left = btn.left;
  if (left + menu.w > view.w - MARGIN) left = view.w - MARGIN - menu.w;
  return { left: clamp(left, MARGIN), top: clamp(top, MARGIN) };
}

// The bar's speed and sleep menus: right edges aligned, under the button
// unless that would come within 8 px of the bottom.
export function placeRightAligned(btn, menu, view) {
  let top = btn.bottom + GAP;
  if (top + menu.h > view.h - MARGIN) top = btn.top - GAP - menu.h;
  return { left: clamp(btn.right - menu.w, MARGIN), top: clamp(top, MARGIN) };
}

// A dropdown value text that is exactly a number's decimal form comes back
// as that number; everything else stays text.
export function choiceValue(text) {
  const s = String(text);
  if (s.trim() === '' || s !== s.trim()) return s;
  const n = Number(s);
  return Number.isFinite(n) && String(n) === s ? n : s;
}
