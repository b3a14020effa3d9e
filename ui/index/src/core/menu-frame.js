// Floating menus: building one, placing it, closing all of them. A click
// anywhere else, a scroll that moves what the menu hangs from, a window
// resize or Escape closes them; the buttons that open menus are left to open
// their own. A scroll elsewhere (the library redrawn behind a dialog's
// dropdown, say) leaves the menu open.
import { escapeHtml as esc } from './format.js';
import { svgIcon } from './icons.js';

const OPENERS = '.dropdown-menu, .more-btn, .b-speed, .b-sleep, .setting-dd';
// The element each open menu hangs from, when its opener named one, and
// where it stood when the menu opened.
const anchors = new WeakMap();

export function closeMenus() {
  for (const m of document.querySelectorAll('.dropdown-menu')) m.remove();
}

export function menusOpen() {
  return !!document.querySelector('.dropdown-menu');
}

// `items`: {label, icon?, swatch?, selected?, value?, heading?, footer?,
// danger?}. Returns the menu element, already in the page but hidden until
// it is placed, so its size can be measured.
export function buildMenu(items, className = '') {
  closeMenus();
  const menu = document.createElement('div');
  menu.className = `dropdown-menu ${className}`.trim();
  menu.setAttribute('role', 'menu');
  menu.innerHTML = items.map(itemMarkup).join('');
  menu.style.visibility = 'hidden';
  document.body.appendChild(menu);
  return menu;
}

function itemMarkup(it, i) {
  if (it.heading) return `<div class="menu-heading">${esc(it.heading)}</div>`;
  if (it.footer) return `<div class="menu-footer">${esc(it.footer)}</div>`;
  const icon = it.icon ? svgIcon(it.icon, 14) : '';
  const swatch = it.swatch ? `<span class="menu-swatch" style="background:${esc(it.swatch)}"></span>` : '';
  const cls = `menu-item${it.selected ? ' selected' : ''}${it.danger ? ' danger' : ''}`;
  const value = it.value === undefined ? '' : ` data-value="${esc(String(it.value))}"`;
  return `<button class="${cls}" role="menuitem" data-index="${i}"${value}>${swatch}${icon}<span>${esc(it.label)}</span></button>`;
}

// Puts the measured menu where `place` says and shows it. `anchor`, when
// given, is the element the menu belongs to: only a scroll that moves it
// closes the menu. Without one any scroll does.
export function showPlaced(menu, place, anchor = null) {
  if (anchor) anchors.set(menu, { el: anchor, at: spot(anchor) });
  const r = menu.getBoundingClientRect();
  const pos = place({ w: r.width, h: r.height }, { w: window.innerWidth, h: window.innerHeight });
  menu.style.left = `${Math.round(pos.left)}px`;
  menu.style.top = `${Math.round(pos.top)}px`;
  menu.style.visibility = '';
}

// Calls `pick(item element)` for a click on an item, then closes the menu.
export function onPick(menu, pick) {
  menu.addEventListener('click', (ev) => {
    const el = ev.target.closest('.menu-item');
    if (!el) return;
    ev.stopPropagation();
    closeMenus();
    pick(el);
  });
}

export function rectOf(el) {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width };
}

function spot(el) {
  const r = el.getBoundingClientRect();
  return `${Math.round(r.left)},${Math.round(r.top)}`;
}

// A scroll event says only that something scrolled, perhaps a redraw that
// put the list back where it was: the menu goes when its anchor really moved.
function scrollMoves(target, menu) {
  if (target instanceof Element && target.closest('.dropdown-menu')) return false;
  const anchor = anchors.get(menu);
  if (!anchor) return true;
  return anchor.el.isConnected && spot(anchor.el) !== anchor.at;
}

export function wireMenuClosing() {
  document.addEventListener('click', (ev) => {
    if (!ev.target.closest?.(OPENERS)) closeMenus();
  });
  document.addEventListener('scroll', (ev) => {
    for (const m of document.querySelectorAll('.dropdown-menu')) {
      if (scrollMoves(ev.target, m)) m.remove();
    }
  }, true);
  window.addEventListener('resize', closeMenus);
  window.addEventListener('blur', closeMenus);
}
