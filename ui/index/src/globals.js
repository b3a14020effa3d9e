// Everything the host evaluates into the page, and the shared functions
// the later feature modules use, exported to `window` in one place.
import { S, currentMedia } from './state.js';
import { go, goJson } from './bridge.js';
import { formatTime, formatBytes, escapeHtml, hexToRgba } from './format.js';
import { fileHttpUrl } from './media-url.js';
import { t, applyLanguage } from './i18n.js';
import { showToast } from './toasts.js';
import { svgIcon } from './icons.js';
import { applyTheme, THEMES } from './themes.js';
import { saveSettingsDebounced } from './settings-save.js';
import { renders } from './renders.js';
import { init } from './init.js';
import {
  playMedia, loadAndPlay, togglePlay, next, prev, seek, applyRecordPlay,
} from './playback.js';
import {
  setVolume, toggleMute, toggleShuffle, cycleRepeat, setPlaybackRate, setSleepTimer,
  clearSleepTimer, toggleLoopA, toggleLoopB, clearLoop, SPEEDS, SLEEP_CHOICES,
} from './controls.js';
import { addToQueue, removeFromQueue, jumpToQueue, clearQueue } from './queue.js';
import { onNativeProgress } from './media-events.js';
import { openFileFromArgs } from './open-args.js';
import {
  reloadLibrary, reloadPlaylists, reloadPlaylistsAndRender, addFile, addFolder,
  scanLibraryCallback, onThumbnailReady,
} from './intake.js';
import { renderContent, setView, selectPlaylist } from './views.js';
import { renderSidebar } from './sidebar.js';
import { attachMediaHandlers, getVisibleContextIds } from './handlers.js';
import { renderNowPlaying, updateProgress } from './bar.js';
import { renderQueue } from './queue-panel.js';
import { onLibraryDelta, onTagProgress, onMediaAvailability } from './library-delta.js';

export function exportGlobals(w) {
  Object.assign(w, {
    S, go, goJson, t, applyLanguage, showToast, svgIcon, applyTheme, THEMES,
    formatTime, formatBytes, escapeHtml, fileHttpUrl, hexToRgba,
    saveSettingsDebounced, currentMedia, init,
    playMedia, loadAndPlay, togglePlay, next, prev, seek, setVolume, toggleMute,
    toggleShuffle, cycleRepeat, setPlaybackRate, setSleepTimer, clearSleepTimer,
    toggleLoopA, toggleLoopB, clearLoop, addToQueue, removeFromQueue, jumpToQueue,
    clearQueue, applyRecordPlay, SPEEDS, SLEEP_CHOICES,
    renderSidebar, renderContent, renderNowPlaying, updateProgress, renderQueue,
    setView, selectPlaylist, attachMediaHandlers, getVisibleContextIds,
    reloadLibrary, reloadPlaylists, reloadPlaylistsAndRender, addFile, addFolder,
    ostrelRenders: renders,
  });
  w.onThumbnailReady = onThumbnailReady;
  w.scanLibraryCallback = scanLibraryCallback;
  w.openFileFromArgs = openFileFromArgs;
  w.onNativeProgress = onNativeProgress;
  w.onLibraryDelta = onLibraryDelta;
  w.onTagProgress = onTagProgress;
  w.onMediaAvailability = onMediaAvailability;
}
