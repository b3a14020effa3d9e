// A start-up signal for benchmarks: once the first screen of the library has
// been painted, the page tells a host that asked for it (the real window
// registers the message handler only when OSTREL_STARTUP_MARKS is set, and
// prints the mark on its standard error). Elsewhere this does nothing.
const MAX_FRAMES = 120;

function markHandler() {
  return window.webkit?.messageHandlers?.ostrelMark || null;
}

// `ready()` tells whether what the mark stands for is in the page yet; the
// mark goes out at the start of the frame after the one that showed it.
export function markWhenPainted(name, ready = () => true) {
  const handler = markHandler();
  if (!handler) return;
  let frames = 0;
  const check = () => {
    if (!ready() && ++frames < MAX_FRAMES) {
      requestAnimationFrame(check);
      return;
    }
    requestAnimationFrame(() => handler.postMessage(name));
  };
  requestAnimationFrame(check);
}
