// What happened, announced to whoever cares. A lower module (playback, the
// library) tells the page that something changed; the features above it
// (video, lyrics, the audio graph, the immersive view) subscribe at start-up
// and act. So no lower module imports a higher one, and a feature that is
// not loaded simply hears nothing.
//
// Listeners run at once, in the order they subscribed, inside the emit: an
// event stands exactly where the direct call it replaces used to be.
const listeners = new Map();

export function on(name, fn) {
  let list = listeners.get(name);
  if (!list) {
    list = [];
    listeners.set(name, list);
  }
  list.push(fn);
  return () => {
    const i = list.indexOf(fn);
    if (i >= 0) list.splice(i, 1);
  };
}

export function emit(name, ...args) {
  const list = listeners.get(name);
  if (!list) return;
  for (const fn of list.slice()) {
    try {
      fn(...args);
    } catch (err) {
      // One feature's fault must not stop the others or the caller.
      console.error(name, err);
    }
  }
}

// Whether anyone listens: a lower module can leave out a button whose
// action no loaded feature would carry out.
export function heard(name) {
  return (listeners.get(name)?.length || 0) > 0;
}
