// Starts the audio, video and lyrics features: each subscribes to what
// playback announces, wires its element listeners, and the features'
// functions the host and the tests call become page globals. Loaded once by
// main.js.
import { S, currentMedia } from '../core/state.js';
import { audioEl, videoEl } from '../playback/elements.js';
import { ensureAudioGraph, applyEQ, wireGraphIdle } from '../audio/audio-graph.js';
import { graph } from '../audio/graph-nodes.js';
import {
  startVisualizer, stopVisualizer, visualizerRunning, followPlayback as stripFollowsPlayback,
} from '../audio/visualizer.js';
import { openEqModal, toggleEq } from '../audio/equalizer.js';
import {
  openFsViz, closeFsViz, toggleFsViz, renderFsViz, startFsVizCanvas, fsVizProgress, fsVizPlayState,
  followPlayback as immersiveFollowsPlayback,
} from '../audio/immersive.js';
import { extractDominantColor } from '../library/dominant-color.js';
import {
  toggleLyrics, renderLyricsPanel, trackLyricLine, startEditLyrics, saveLyrics,
  followPlayback as lyricsFollowPlayback,
} from '../lyrics/lyrics.js';
import { parseLrc } from '../lyrics/lrc.js';
import {
  wireVideoOverlay, openVideoOverlay, closeVideoOverlay, toggleVideoFullscreen,
  exitVideoFullscreenIfActive, updateVideoControls, updateVideoPlayBtn, updateVideoVolUI,
} from '../video/video-overlay.js';
import { wireVideoElement, followPlayback as videoFollowsPlayback } from '../video/video-events.js';
import { wireMediaFailure } from '../playback/media-failure.js';
import { wireThumbFallback } from '../library/thumb-fallback.js';
import { wireAudioOutputCheck } from '../audio/audio-output.js';

const features = {
  openFsViz, closeFsViz,
  ensureAudioGraph, applyEQ, startVisualizer, stopVisualizer, openEqModal, toggleEq,
  toggleFsViz, renderFsViz, startFsVizCanvas, fsVizProgress, extractDominantColor,
  toggleLyrics, renderLyricsPanel, trackLyricLine, startEditLyrics, saveLyrics, parseLrc,
  openVideoOverlay, closeVideoOverlay, toggleVideoFullscreen, exitVideoFullscreenIfActive,
  updateVideoControls, updateVideoPlayBtn, updateVideoVolUI,
  // What the audio graph and the strip hold, for tests and the inspector.
  ostrelAudio: { graph, visualizerRunning },
};

function followPlayState() {
  if (S.fsVizOpen) fsVizPlayState();
  if (S.settings?.visualizerOn && S.isPlaying && !visualizerRunning()) startVisualizer();
}

// The bar's cover art opens the immersive view too (F and Escape are the
// shortcuts').
function wireImmersiveEntry() {
  document.getElementById('now-playing-bar')?.addEventListener('click', (ev) => {
    if (ev.target.closest('.np-art') && currentMedia()) toggleFsViz(true);
  });
}

export function installAvFeatures(w) {
  Object.assign(w, features);
  videoFollowsPlayback();
  lyricsFollowPlayback();
  immersiveFollowsPlayback();
  stripFollowsPlayback();
  wireVideoOverlay();
  wireVideoElement();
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
