// The page's one hook table: its redraw entry points. Each slot is filled
// once at start-up (main.js) by the view that owns that part of the page;
// until then a slot does nothing. Modules that change what is shown call
// these instead of importing the views, so imports keep pointing down.
// Anything other than a redraw goes through events (events.js), not here.
const noop = () => {};

export const renders = {
  sidebar: noop,
  content: noop,
  bar: noop,
  queue: noop,
  progress: noop,
  continueRow: noop,
  playingMarks: noop,
};
