// Everything the host evaluates into the page, and the shared functions
// the later feature modules use, exported to `window` in one place.
import { S, currentMedia } from '../core/state.js';
import { go, goJson } from '../core/bridge.js';
import { formatTime, formatBytes, escapeHtml, hexToRgba } from '../core/format.js';
import { fileHttpUrl } from '../core/media-url.js';
import { t, applyLanguage } from '../core/i18n.js';
import { showToast } from '../core/toasts.js';
import { svgIcon } from '../core/icons.js';
import { applyTheme, THEMES } from '../core/themes.js';
import { saveSettingsDebounced } from '../core/settings-save.js';
import { renders } from '../core/renders.js';
import { init } from './init.js';
import {
  playMedia, loadAndPlay, togglePlay, next, prev, seek, applyRecordPlay,
} from '../playback/playback.js';
import {
  setVolume, toggleMute, toggleShuffle, cycleRepeat, setPlaybackRate, setSleepTimer,
  clearSleepTimer, toggleLoopA, toggleLoopB, clearLoop, SPEEDS, SLEEP_CHOICES,
} from '../playback/controls.js';
import {
  addToQueue, removeFromQueue, jumpToQueue, clearQueue, playNext, moveInQueue,
} from '../playback/queue.js';
import { onNativeProgress } from '../playback/media-events.js';
import { openFileFromArgs } from './open-args.js';
import {
  reloadLibrary, reloadPlaylists, reloadPlaylistsAndRender, addFile, addFolder,
  scanLibraryCallback, onThumbnailReady,
} from '../library/intake.js';
import { renderContent } from '../views/views.js';
import { setView, selectPlaylist, visibleEntryIds } from '../core/navigation.js';
import { renderSidebar } from '../views/sidebar.js';
import { renderNowPlaying, updateProgress } from '../bar/bar.js';
import { renderQueue } from '../views/queue-panel.js';
import { onLibraryDelta, onTagProgress, onMediaAvailability } from '../library/library-delta.js';

export function exportGlobals(w) {
  Object.assign(w, {
    S, go, goJson, t, applyLanguage, showToast, svgIcon, applyTheme, THEMES,
    formatTime, formatBytes, escapeHtml, fileHttpUrl, hexToRgba,
    saveSettingsDebounced, currentMedia, init,
    playMedia, loadAndPlay, togglePlay, next, prev, seek, setVolume, toggleMute,
    toggleShuffle, cycleRepeat, setPlaybackRate, setSleepTimer, clearSleepTimer,
    toggleLoopA, toggleLoopB, clearLoop, addToQueue, removeFromQueue, jumpToQueue,
    clearQueue, playNext, moveInQueue, applyRecordPlay, SPEEDS, SLEEP_CHOICES,
    renderSidebar, renderContent, renderNowPlaying, updateProgress, renderQueue,
    setView, selectPlaylist, getVisibleContextIds: visibleEntryIds,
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
