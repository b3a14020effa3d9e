// Plugs the audio graph, the immersive view and the video surface into the
// core's seams (see seams.js), exports the audio and video features'
// globals and wires their element listeners. Loaded once by main.js.
import { S, currentMedia } from './state.js';
import { later } from './seams.js';
import { audioEl, videoEl } from './elements.js';
import { ensureAudioGraph, applyEQ, wireGraphIdle } from './audio-graph.js';
import { startVisualizer, stopVisualizer } from './visualizer.js';
import { openEqModal, toggleEq } from './equalizer.js';
import {
  openFsViz, closeFsViz, toggleFsViz, renderFsViz, startFsVizCanvas, fsVizProgress, fsVizPlayState,
} from './immersive.js';
import { extractDominantColor } from './dominant-color.js';
import {
  toggleLyrics, renderLyricsPanel, trackLyricLine, startEditLyrics, saveLyrics,
} from './lyrics.js';
import { parseLrc } from './lrc.js';
import {
  wireVideoOverlay, openVideoOverlay, closeVideoOverlay, toggleVideoFullscreen,
  exitVideoFullscreenIfActive, updateVideoControls, updateVideoPlayBtn, updateVideoVolUI,
} from './video-overlay.js';
import { wireMediaFailure } from './media-failure.js';
import { wireThumbFallback } from './thumb-fallback.js';
import { wireAudioOutputCheck } from './audio-output.js';

const features = {
  openFsViz, closeFsViz,
  ensureAudioGraph, applyEQ, startVisualizer, stopVisualizer, openEqModal, toggleEq,
  toggleFsViz, renderFsViz, startFsVizCanvas, fsVizProgress, extractDominantColor,
  toggleLyrics, renderLyricsPanel, trackLyricLine, startEditLyrics, saveLyrics, parseLrc,
  openVideoOverlay, closeVideoOverlay, toggleVideoFullscreen, exitVideoFullscreenIfActive,
  updateVideoControls, updateVideoPlayBtn, updateVideoVolUI,
};

function followPlayState() {
  if (S.fsVizOpen) fsVizPlayState();
  if (S.settings?.visualizerOn && S.isPlaying && !S.vizRaf) startVisualizer();
}

// The bar's cover art opens the immersive view too (F and Escape are the
// shortcuts').
function wireImmersiveEntry() {
  document.getElementById('now-playing-bar')?.addEventListener('click', (ev) => {
    if (ev.target.closest('.np-art') && currentMedia()) toggleFsViz(true);
  });
}

export function installAvFeatures(w) {
  for (const key of Object.keys(features)) if (key in later) later[key] = features[key];
  Object.assign(w, features);
  wireVideoOverlay();
  wireGraphIdle();
  wireMediaFailure();
  wireThumbFallback();
  wireAudioOutputCheck();
  wireImmersiveEntry();
  for (const el of [audioEl(), videoEl()]) {
    el.addEventListener('play', followPlayState);
    el.addEventListener('pause', followPlayState);
  }
}
