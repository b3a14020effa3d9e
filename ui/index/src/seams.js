// The few features the core reaches only through this table, because
// importing them would close an import cycle (their modules import
// playback.js or elements.js, which call them). av-features.js fills every
// slot at start-up; the defaults do nothing, and a video overlay without
// its module still opens and closes (elements.js).
const noop = () => {};

export const later = {
  ensureAudioGraph: noop,              // playback.js
  renderFsViz: noop,                   // playback.js
  exitVideoFullscreenIfActive: noop,   // playback.js
  updateVideoVolUI: noop,              // controls.js
  openVideoOverlay: null,              // elements.js
  closeVideoOverlay: null,             // elements.js
};
