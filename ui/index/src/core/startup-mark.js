// Signals for benchmarks: the page tells a host that asked for them when a
// stage is on screen (the real window registers the message handler only
// when OSTREL_STARTUP_MARKS is set, and prints each mark on its standard
// error with the time it arrived). Elsewhere all of this does nothing.
const MAX_FRAMES = 120;

function markHandler() {
  return window.webkit?.messageHandlers?.ostrelMark || null;
}

// The mark goes out at the start of the frame after the one that showed
// the page as it is now.
function afterNextPaint(fn) {
  requestAnimationFrame(() => requestAnimationFrame(fn));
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

function postDuration(handler, name, since) {
  handler.postMessage(`${name} ${Math.max(0, performance.now() - since).toFixed(1)}`);
}

// Marks how long `answer` (a bridge call's promise) took to settle, in
// milliseconds from now. Returns `answer` itself.
export function markAnswerTime(name, answer) {
  const handler = markHandler();
  if (!handler) return answer;
  const since = performance.now();
  answer.then(() => postDuration(handler, name, since), () => {});
  return answer;
}

// Marks, for each key typed into `input`, the time from the key to the
// painted frame that shows what its `input` listeners drew (they run
// before this one when registered earlier).
export function markKeyToPaint(name, input) {
  const handler = markHandler();
  if (!handler || !input) return;
  let since = null;
  input.addEventListener('keydown', () => { since = performance.now(); });
  input.addEventListener('input', () => {
    if (since === null) return;
    const from = since;
    since = null;
    afterNextPaint(() => postDuration(handler, name, from));
  });
}
