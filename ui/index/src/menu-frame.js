// Floating menus: building one, placing it, closing all of them. A click
// anywhere else, a scroll of the page behind, a window resize or Escape
// closes them; the buttons that open menus are left to open their own.
import { escapeHtml as esc } from './format.js';
import { svgIcon } from './icons.js';

const OPENERS = '.dropdown-menu, .more-btn, .b-speed, .b-sleep, .setting-dd';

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

// Puts the measured menu where `place` says and shows it.
export function showPlaced(menu, place) {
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

export function wireMenuClosing() {
  document.addEventListener('click', (ev) => {
    if (!ev.target.closest?.(OPENERS)) closeMenus();
  });
  document.addEventListener('scroll', (ev) => {
    if (!(ev.target instanceof Element) || !ev.target.closest('.dropdown-menu')) closeMenus();
  }, true);
  window.addEventListener('resize', closeMenus);
  window.addEventListener('blur', closeMenus);
}
