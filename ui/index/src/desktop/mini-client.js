// The page's side of the mini player window: the bar's button opens or
// closes it, every progress update pushes the current entry's state to the
// host (which the mini window polls), and the host tells us when the
// window was closed from its own close button.
import { S, currentMedia } from '../core/state.js';
import { go, isBound } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { fileHttpUrl } from '../core/media-url.js';

const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

// The state the mini window draws, keys in this order.
export function miniState(m) {
  const s = S.settings || {};
  const volume = Math.min(1, Math.max(0, num(s.volume)));
  return {
    title: m.title || '',
    artist: m.artist || m.album || '',
    thumbUrl: m.thumbnail ? fileHttpUrl(m.thumbnail) : '',
    color: m.color || '',
    position: num(S.currentTime),
    duration: num(S.duration),
    volume,
    isMuted: !!s.isMuted || volume === 0,
    isPlaying: !!S.isPlaying,
  };
}

export function pushMiniStateNow() {
  if (!isBound('pushMiniState')) return;
  const m = currentMedia();
  if (!m) return;
  go('pushMiniState', JSON.stringify(miniState(m))).catch(() => {});
}

export function openExternalMiniPlayer() {
  if (S.miniOpen) {
    go('closeMiniPlayer').catch(() => {});
    S.miniOpen = false;
    renders.bar();
    return;
  }
  S.miniOpen = true;
  renders.bar();
  // The host builds the window on its own and answers at once.
  go('openMiniPlayer').catch(() => {});
}

export function onMiniClosed() {
  if (!S.miniOpen) return;
  S.miniOpen = false;
  renders.bar();
}

export function installMiniClient(w) {
  w.openExternalMiniPlayer = openExternalMiniPlayer;
  w.pushMiniStateNow = pushMiniStateNow;
  w.onMiniClosed = onMiniClosed;
}
