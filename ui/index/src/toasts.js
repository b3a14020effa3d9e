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
