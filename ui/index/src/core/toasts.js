// Short messages stacked above the bar and above every dialog; each leaves
// after 3 s unless told otherwise. One may carry an action button (Undo),
// which runs at most once and takes the toast away.
export function showToast(message, { ms = 3000, action = null } = {}) {
  const box = document.getElementById('toast-container');
  if (!box) return null;
  const pill = document.createElement('div');
  pill.className = 'toast';
  pill.setAttribute('role', 'status');
  const text = document.createElement('span');
  text.textContent = String(message);
  pill.appendChild(text);
  const timer = setTimeout(() => pill.remove(), ms);
  if (action) {
    const btn = document.createElement('button');
    btn.className = 'toast-action';
    btn.textContent = action.label;
    btn.addEventListener('click', () => {
      clearTimeout(timer);
      pill.remove();
      action.run();
    }, { once: true });
    pill.appendChild(btn);
  }
  box.appendChild(pill);
  return pill;
}

// Keeps the toasts clear of the bar's buttons, and the visualiser strip on
// the bar's top edge: the bar's height changes with the window width (it
// stacks in narrow windows), so both follow it.
export function wireToastPlacement() {
  const bar = document.getElementById('now-playing-bar');
  if (!bar || typeof ResizeObserver === 'undefined') return;
  const place = () => {
    const r = bar.getBoundingClientRect();
    if (r.top <= 0) return;
    const root = document.documentElement.style;
    root.setProperty('--toast-bottom', `${Math.round(window.innerHeight - r.top + 12)}px`);
    // The visualiser strip stands on the bar's top edge, as wide as the bar.
    root.setProperty('--bar-top-gap', `${Math.round(window.innerHeight - r.top)}px`);
    root.setProperty('--bar-inset', `${Math.round(r.left)}px`);
  };
  new ResizeObserver(place).observe(bar);
  window.addEventListener('resize', place);
}
