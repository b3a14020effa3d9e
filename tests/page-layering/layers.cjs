// The page's folders from the bottom up. A module may import from its own
// folder and from folders below it, never from one above; no import cycles
// anywhere. The entry point main.js sits above them all.
const LAYERS = [
  'core',      // state, bridge, the redraw hooks, events, format, texts, icons, frames of menus and dialogs
  'library',   // the entries: loading, deltas, order and search, collections, cards' markup
  'playback',  // the queue, the rules of play, the media elements and their events
  'audio',     // the audio graph, equaliser, visualisers, the immersive view
  'video',     // the video surface, subtitles, picture-in-picture
  'lyrics',    // lyrics files and the lyrics panel
  'desktop',   // the window strip, desktop media controls, mini player, drops, update check
  'bar',       // the now-playing bar and its menus
  'dialogs',   // entry menu, settings, playlists, properties, backup
  'views',     // the content views, the sidebar, the top bar, the queue panel
  'shell',     // start-up, the globals the host calls, keyboard shortcuts
];

const SRC = '^ui/index/src/';
const forbidden = [
  {
    name: 'no-cycles',
    comment: 'An import cycle ties modules into one; a lower module reaches a higher one through an event or a hook.',
    severity: 'error',
    from: {},
    to: { circular: true },
  },
  {
    name: 'no-upward-import',
    comment: 'A folder imports only from itself and the folders below it.',
    severity: 'error',
    from: { path: `${SRC}(${LAYERS.join('|')})/` },
    to: { path: `${SRC}(${LAYERS.join('|')})/` },
  },
  {
    name: 'no-import-of-entry',
    comment: 'Nothing imports the entry point.',
    severity: 'error',
    from: {},
    to: { path: `${SRC}main\\.js$` },
  },
];

// One rule per layer: what lies above it is out of reach.
forbidden.splice(1, 1, ...LAYERS.slice(0, -1).map((layer, i) => ({
  name: `${layer}-imports-only-below`,
  comment: `${layer}/ may import only from ${LAYERS.slice(0, i + 1).join(', ')}.`,
  severity: 'error',
  from: { path: `${SRC}${layer}/` },
  to: { path: `${SRC}(${LAYERS.slice(i + 1).join('|')})/` },
})));

module.exports = {
  forbidden,
  options: {
    doNotFollow: { path: 'node_modules' },
    moduleSystems: ['es6'],
    exclude: { path: 'node_modules' },
  },
};
