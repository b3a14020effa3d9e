// The frameless window's own strip, its resize edges and the top bar drag.
import { go } from '../core/bridge.js';
import { toggleVideoFullscreen } from '../video/video-overlay.js';

function videoOverlayOpen() {
  return document.getElementById('video-overlay')?.classList.contains('open');
}

function maximizeOrVideoFs() {
  if (videoOverlayOpen()) toggleVideoFullscreen();
  else go('win_maximize').catch(() => {});
}

function button(id, fn) {
  document.getElementById(id)?.addEventListener('click', (ev) => {
    ev.stopPropagation();
    fn();
  });
}

// The window fills the work area only when maximised (the frameless window
// has no border of its own): the button then offers to restore it.
export function maximizeLabel() {
  const full = window.outerWidth >= screen.availWidth && window.outerHeight >= screen.availHeight;
  return full ? 'Restore' : 'Maximize';
}

function labelMaximizeButton() {
  const btn = document.getElementById('wf-max');
  if (!btn) return;
  const label = maximizeLabel();
  btn.title = label;
  btn.setAttribute('aria-label', label);
}

export function wireWindowStrip() {
  labelMaximizeButton();
  window.addEventListener('resize', labelMaximizeButton);
  button('wf-min', () => go('win_minimize').catch(() => {}));
  button('wf-max', maximizeOrVideoFs);
  button('wf-close', () => go('win_close').catch(() => {}));
  const drag = document.getElementById('winframe-drag');
  drag?.addEventListener('mousedown', (ev) => {
    if (ev.button === 0 && ev.detail < 2) go('win_drag').catch(() => {});
  });
  drag?.addEventListener('dblclick', maximizeOrVideoFs);
  for (const strip of document.querySelectorAll('#resizers .rsz')) {
    strip.addEventListener('mousedown', (ev) => {
      if (ev.button !== 0) return;
      ev.preventDefault();
      go('win_resize', strip.dataset.edge).catch(() => {});
    });
  }
  const top = document.querySelector('.topbar');
  const interactive = 'button, input, select, textarea, .top-controls, .search-box';
  top?.addEventListener('mousedown', (ev) => {
    if (ev.button !== 0 || ev.detail > 1 || ev.target.closest(interactive)) return;
    go('win_drag').catch(() => {});
  });
  top?.addEventListener('dblclick', (ev) => {
    if (ev.target.closest(interactive)) return;
    go('win_maximize').catch(() => {});
  });
}
