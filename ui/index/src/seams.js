// Features that arrive with later modules (audio graph and visualisers,
// lyrics, video controls, mini player). The
// core calls them through this table; each module replaces its entries
// when it loads. The defaults do nothing and claim nothing.
const noop = () => {};

export const later = {
  // audio graph, equaliser, visualisers
  ensureAudioGraph: noop,
  startVisualizer: noop,
  stopVisualizer: noop,
  toggleEq: noop,
  renderFsViz: noop,
  fsVizProgress: noop,
  // the immersive view: F, Escape and the now-playing view's button open
  // and close it once these are set
  openFsViz: null,
  closeFsViz: null,
  // lyrics
  toggleLyrics: noop,
  renderLyricsPanel: noop,
  trackLyricLine: noop,
  // video surface
  openVideoOverlay: null,
  closeVideoOverlay: null,
  exitVideoFullscreenIfActive: noop,
  toggleVideoFullscreen: noop,
  updateVideoControls: noop,
  updateVideoPlayBtn: noop,
  updateVideoVolUI: noop,
  // mini player
  toggleMiniPlayer: noop,
  pushMiniStateNow: noop,
  // the desktop's media controls
  reportPlayerState: noop,
};
