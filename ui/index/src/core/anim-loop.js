// A drawing loop on animation frames that runs only while it has something
// to show and the window is visible: the frame function returns false to
// end it, and a hidden window pauses it until it shows again.
//
// With `frameMs`, frames come no closer together than that: the loop waits
// on a timer and asks for the next animation frame only then, so the page
// is not woken for every display frame just to skip it.

// How early the timer fires, so that the frame it asks for is the first
// display frame at or after `frameMs`, not the one after that.
const TIMER_LEAD_MS = 6;

export function animationLoop(frame, { frameMs = 0 } = {}) {
  let handle = 0;
  let timer = 0;
  let wanted = false;
  const request = () => {
    timer = 0;
    if (wanted && !handle && document.visibilityState !== 'hidden') handle = requestAnimationFrame(tick);
  };
  const tick = (now) => {
    handle = 0;
    if (!wanted) return;
    const began = performance.now();
    if (frame(now) === false) {
      wanted = false;
      return;
    }
    const wait = frameMs - (performance.now() - began) - TIMER_LEAD_MS;
    if (wait > 0) timer = setTimeout(request, wait);
    else request();
  };
  const cancel = () => {
    if (handle) cancelAnimationFrame(handle);
    if (timer) clearTimeout(timer);
    handle = 0;
    timer = 0;
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') cancel();
    else request();
  });
  return {
    start() {
      cancel();
      wanted = true;
      request();
    },
    stop() {
      wanted = false;
      cancel();
    },
    get running() { return wanted; },
  };
}
