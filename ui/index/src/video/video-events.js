// Keeps the shared state in step with the video element, and the video
// surface with what plays.
import { S } from '../core/state.js';
import { renders } from '../core/renders.js';
import { on } from '../core/events.js';
import { videoEl } from '../playback/elements.js';
import { next } from '../playback/playback.js';
import { stopSilently, clearSleepTimer } from '../playback/controls.js';
import { lengthOf, onPlay, onPause, restart } from '../playback/media-events.js';
import {
  openVideoOverlay, closeVideoOverlay,
  updateVideoControls, updateVideoPlayBtn, updateVideoVolUI,
} from './video-overlay.js';
import { removeAddedTracks, loadSubtitlesBeside } from './subtitles.js';
import { setCurrentTime, setDuration, setPlaying } from '../playback/play-state.js';

export function wireVideoElement() {
  const v = videoEl();
  v.addEventListener('timeupdate', () => {
    setCurrentTime(v.currentTime);
    renders.progress({ tick: true });
    updateVideoControls();
  });
  v.addEventListener('durationchange', () => {
    setDuration(lengthOf(v));
    renders.progress();
    updateVideoControls();
  });
  v.addEventListener('ended', () => {
    if (S.settings?.sleepTimerMs === -1) {
      stopSilently();
      closeVideoOverlay();
      clearSleepTimer();
    } else if (S.settings?.repeatMode === 'one') restart(v);
    else {
      closeVideoOverlay();
      setPlaying(false);
      renders.bar();
      next();
    }
  });
  v.addEventListener('play', () => {
    onPlay();
    updateVideoPlayBtn();
  });
  v.addEventListener('pause', () => {
    onPause(v);
    updateVideoPlayBtn();
  });
}

// What playback announces, carried out on the video surface.
export function followPlayback() {
  on('video-shown', openVideoOverlay);
  on('video-left', closeVideoOverlay);
  on('video-loaded', loadSubtitlesBeside);
  on('entry-unloaded', removeAddedTracks);
  on('volume-applied', updateVideoVolUI);
}
