// The page's redraw entry points, filled in by the modules that own them.
// Modules that change state call these instead of importing each other, so
// the dependency graph stays a tree and later features can hook in.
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
