// Short messages stacked above the bar; each leaves after 3 s.

export function showToast(message) {
  const box = document.getElementById('toast-container');
  if (!box) return;
  const pill = document.createElement('div');
  pill.className = 'toast';
  pill.textContent = String(message);
  box.appendChild(pill);
  setTimeout(() => pill.remove(), 3000);
}

// Keeps the toasts clear of the bar's buttons: the bar's height changes
// with the window width (it stacks in narrow windows), so the holder
// follows it.
export function wireToastPlacement() {
  const bar = document.getElementById('now-playing-bar');
  if (!bar || typeof ResizeObserver === 'undefined') return;
  const place = () => {
    const top = bar.getBoundingClientRect().top;
    if (top > 0) document.documentElement.style.setProperty('--toast-bottom', `${Math.round(window.innerHeight - top + 12)}px`);
  };
  new ResizeObserver(place).observe(bar);
  window.addEventListener('resize', place);
}
