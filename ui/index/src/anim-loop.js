// A drawing loop on animation frames that runs only while it has something
// to show and the window is visible: the frame function returns false to
// end it, and a hidden window pauses it until it shows again.

export function animationLoop(frame) {
  let handle = 0;
  let wanted = false;
  const tick = (now) => {
    handle = 0;
    if (!wanted) return;
    if (frame(now) === false) {
      wanted = false;
      return;
    }
    handle = requestAnimationFrame(tick);
  };
  const schedule = () => {
    if (wanted && !handle && document.visibilityState !== 'hidden') handle = requestAnimationFrame(tick);
  };
  const cancel = () => {
    if (handle) cancelAnimationFrame(handle);
    handle = 0;
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') cancel();
    else schedule();
  });
  return {
    start() {
      cancel();
      wanted = true;
      schedule();
    },
    stop() {
      wanted = false;
      cancel();
    },
    get running() { return wanted; },
  };
}
