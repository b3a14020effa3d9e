// Pointer dragging on the seek and volume bars. The pointer is captured on
// the bar, so the bar must survive until release: rebuilds of the bar are
// held back while a drag is running.
let dragging = 0;

export function isDragging() {
  return dragging > 0;
}

export function fractionAt(bar, clientX) {
  const r = bar.getBoundingClientRect();
  if (!(r.width > 0)) return 0;
  return Math.min(1, Math.max(0, (clientX - r.left) / r.width));
}

export function bindDrag(bar, apply, onEnd) {
  if (!bar) return;
  let active = false;
  bar.addEventListener('pointerdown', (ev) => {
    if (ev.button !== 0) return;
    active = true;
    dragging++;
    bar.setPointerCapture(ev.pointerId);
    bar.classList.add('dragging');
    apply(fractionAt(bar, ev.clientX));
  });
  bar.addEventListener('pointermove', (ev) => {
    if (active && (ev.buttons & 1)) apply(fractionAt(bar, ev.clientX));
  });
  const end = () => {
    if (!active) return;
    active = false;
    dragging--;
    bar.classList.remove('dragging');
    onEnd();
  };
  bar.addEventListener('pointerup', end);
  bar.addEventListener('pointercancel', end);
  bar.addEventListener('lostpointercapture', end);
}
