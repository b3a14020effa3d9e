// The dialog frame shared by every dialog: a dim layer over the window with
// one box on it. A click on the dim layer, the close button or Escape closes
// the top dialog; several can be open, the last one on top.
import { escapeHtml as esc } from './format.js';
import { closeMenus } from './menu-frame.js';

const closers = new WeakMap();

// `size`: "normal", "small" or "large". Returns the dim layer.
export function modalOverlay(html, onClose, size = 'normal') {
  closeMenus();
  const overlay = document.createElement('div');
  overlay.className = 'modal-overlay';
  overlay.innerHTML = `<div class="modal modal-${size}" role="dialog" aria-modal="true">${html}</div>`;
  closers.set(overlay, onClose);
  overlay.addEventListener('click', (ev) => {
    if (ev.target === overlay) closeDialog(overlay, true);
  });
  for (const btn of overlay.querySelectorAll('.modal-close')) {
    btn.addEventListener('click', () => closeDialog(overlay, true));
  }
  document.body.appendChild(overlay);
  focusFirstField(overlay);
  return overlay;
}

// Keys typed after a dialog opens belong to it: its first field takes the
// focus, or the box itself when it has none.
function focusFirstField(overlay) {
  const field = overlay.querySelector('input:not([type=hidden]):not([disabled]), select, textarea');
  if (field) {
    field.focus();
    return;
  }
  const box = overlay.querySelector('.modal');
  box.tabIndex = -1;
  box.focus();
}

// Removes the dialog; `notify` runs its close function (a close from
// outside, as opposed to a dialog finishing its own job).
export function closeDialog(overlay, notify = false) {
  if (!overlay || !overlay.isConnected) return;
  overlay.remove();
  const fn = closers.get(overlay);
  if (notify && fn) fn();
}

export function topDialog() {
  const all = document.querySelectorAll('.modal-overlay');
  return all.length ? all[all.length - 1] : null;
}

export function closeTopDialog() {
  const top = topDialog();
  if (!top) return false;
  closeDialog(top, true);
  return true;
}

export function closeAllDialogs() {
  for (const o of [...document.querySelectorAll('.modal-overlay')].reverse()) closeDialog(o, true);
}

// Header with the title and (unless `closable` is false) a close button.
export function dialogShell(title, body, { closable = true, footer = '' } = {}) {
  const close = closable ? '<button class="modal-close" title="Close" aria-label="Close">✕</button>' : '';
  const foot = footer ? `<div class="modal-footer">${footer}</div>` : '';
  return `<div class="modal-head"><h3>${esc(title)}</h3>${close}</div><div class="modal-body">${body}</div>${foot}`;
}

// Enter in `input` runs `fn`.
export function onEnter(input, fn) {
  input?.addEventListener('keydown', (ev) => {
    if (ev.key === 'Enter') {
      ev.preventDefault();
      fn();
    }
  });
}

export function openConfirmModal(title, message, confirmLabel, action) {
  const body = `<p class="confirm-text">${esc(message)}</p>`;
  const footer = '<button class="btn cancel-btn">Cancel</button>'
    + `<button class="btn btn-danger confirm-btn">${esc(confirmLabel)}</button>`;
  const overlay = modalOverlay(dialogShell(title, body, { closable: false, footer }), null, 'small');
  overlay.querySelector('.modal').classList.add('modal-confirm');
  const cancel = overlay.querySelector('.cancel-btn');
  cancel.addEventListener('click', () => closeDialog(overlay));
  const confirm = overlay.querySelector('.confirm-btn');
  confirm.addEventListener('click', () => {
    closeDialog(overlay);
    action();
  });
  // The safe choice has the focus, so a stray Enter keeps the playlist.
  cancel.focus();
  return overlay;
}
