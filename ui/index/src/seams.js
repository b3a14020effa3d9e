// The few features the core reaches only through this table: importing
// their modules would close an import cycle (they import playback.js or
// elements.js, which call them), or would load the page's drawing modules
// into the core that the unit tests load without a page (playback.js,
// intake.js, nowplaying-view.js). av-features.js fills every slot at start-up; the defaults do
// nothing, and a video overlay without its module still opens and closes
// (elements.js).
const noop = () => {};

export const later = {
  ensureAudioGraph: noop,              // playback.js
  startVisualizer: noop,               // playback.js
  renderLyricsPanel: noop,             // playback.js
  renderFsViz: noop,                   // playback.js, intake.js
  openFsViz: null,                     // nowplaying-view.js (no button while unset)
  exitVideoFullscreenIfActive: noop,   // playback.js
  updateVideoVolUI: noop,              // controls.js
  openVideoOverlay: null,              // elements.js
  closeVideoOverlay: null,             // elements.js
};
