// The playback engine: starting entries, loading them into the media
// elements, and moving through the queue.
import { S, currentMedia, currentId, mediaById } from '../core/state.js';
import { goJson } from '../core/bridge.js';
import { renders } from '../core/renders.js';
import { emit } from '../core/events.js';
import { shuffleInPlace } from '../library/library-order.js';
import { mediaVersion } from '../core/media-version.js';
import { refreshEntryMarks } from '../library/entry-marks.js';
import { reportPlayOnceLoaded, takePendingReport } from './play-report.js';
import { markAnswerTime } from '../core/startup-mark.js';
import { audioEl, videoEl, isVideo, activeEl, releaseSource, playQuietly } from './elements.js';
import { applyAudioVolume } from './volume.js';
import {
  setCurrentIndex, setCurrentTime, setDuration, setLoopPoints, setPlaying, setQueue, setOrderBeforeShuffle,
} from './play-state.js';

export function clearLoopPoints() {
  setLoopPoints(-1, -1);
}

function clearLoopIfOtherEntry(id) {
  if ((S.loopA >= 0 || S.loopB >= 0) && currentId() !== id) clearLoopPoints();
}

export async function playMedia(id, contextIds) {
  const context = Array.isArray(contextIds) && contextIds.length
    ? contextIds.slice()
    : S.media.map((m) => m.id);
  // A caller whose context misses the entry still gets it played.
  let queue = context.includes(id) ? context : [id, ...context];
  if (S.settings?.shuffleOn) {
    // Kept, so switching shuffle off brings the context's order back.
    setOrderBeforeShuffle(queue);
    queue = [id, ...shuffleInPlace(context.filter((x) => x !== id))];
  } else {
    setOrderBeforeShuffle(null);
  }
  clearLoopIfOtherEntry(id);
  setQueue(queue);
  setCurrentIndex(queue.indexOf(id));
  setPlaying(true);
  setCurrentTime(0);
  await loadAndPlay();
  renders.bar();
  renders.queue();
  reportPlayOnceLoaded(id);
}

// Each load takes a ticket; an older load that is still waiting for its URL
// when a newer one starts leaves the elements alone.
let loadTicket = 0;

export async function loadAndPlay() {
  const m = currentMedia();
  if (!m) return;
  const ticket = ++loadTicket;
  takePendingReport(); // a load nobody asked to count counts nothing
  releaseSource(videoEl());
  releaseSource(audioEl());
  emit('entry-unloaded');
  setDuration(0);
  if (isVideo(m)) {
    const url = await goJson('getFileUrl', m.filePath);
    if (ticket !== loadTicket) return;
    const v = videoEl();
    v.src = url || '';
    v.load();
    // Loading resets the element to its default rate: the player's speed
    // goes on for the new video.
    v.playbackRate = S.settings?.playbackRate || 1;
    emit('video-shown');
    playQuietly(v, false);
    setPlaying(true);
    renders.bar();
    emit('video-loaded', m);
    return;
  }
  emit('video-left');
  const url = await goJson('getFileUrl', m.filePath);
  if (ticket !== loadTicket) return;
  const a = audioEl();
  a.src = url || '';
  a.load();
  applyAudioVolume();
  a.playbackRate = S.settings?.playbackRate || 1;
  if (S.settings?.visualizerOn || S.eqOpen) emit('audio-wanted');
  playQuietly(a, true);
  enrichInBackground(m);
  emit('now-playing-changed');
}

// Metadata and lyrics are fetched after playback has started, so a slow
// probe never holds back the bar.
async function enrichInBackground(m) {
  const id = m.id;
  if (!(m.duration > 0)) {
    // An enriched entry comes back through onLibraryDelta.
    await goJson('probeAndEnrichMedia', id);
  }
  // Lyrics are looked up after the probe (the lyrics feature listens).
  emit('audio-entry-probed', m);
}

export function togglePlay() {
  const m = currentMedia();
  if (!m) return;
  setPlaying(!S.isPlaying);
  if (isVideo(m)) {
    const v = videoEl();
    if (S.isPlaying) {
      emit('video-shown');
      playQuietly(v, false);
    } else v.pause();
  } else {
    const a = audioEl();
    if (S.isPlaying) {
      if (S.settings?.visualizerOn || S.eqOpen) emit('audio-wanted');
      playQuietly(a, false);
      emit('audio-resumed');
    } else a.pause();
  }
  renders.bar();
  emit('now-playing-changed');
}

// Moves to queue position `index` and starts it; shared by next, prev and
// the queue panel.
export function startAt(index, report) {
  const id = S.queue[index];
  clearLoopIfOtherEntry(id);
  setCurrentIndex(index);
  setCurrentTime(0);
  setPlaying(true);
  loadAndPlay();
  renders.bar();
  renders.queue();
  if (report) reportPlayOnceLoaded(id);
}

export function stopAtEnd() {
  const el = activeEl();
  el.pause();
  try { el.currentTime = 0; } catch { /* no source */ }
  setPlaying(false);
  setCurrentTime(0);
  renders.bar();
}

export function next() {
  if (!S.queue.length) return;
  let i = S.currentIndex + 1;
  if (i >= S.queue.length) {
    if (S.settings?.repeatMode !== 'all') return stopAtEnd();
    i = 0;
  }
  startAt(i, true);
}

export function prev() {
  if (!S.queue.length) return;
  if (S.currentTime > 3) {
    seek(0);
    return;
  }
  let i = S.currentIndex - 1;
  if (i < 0) i = S.settings?.repeatMode === 'all' ? S.queue.length - 1 : 0;
  startAt(i, true);
}

export function seek(t) {
  const m = currentMedia();
  if (!m) return;
  const el = isVideo(m) ? videoEl() : audioEl();
  try { el.currentTime = t; } catch { /* nothing loaded yet */ }
  setCurrentTime(t);
  renders.bar();
}

export async function applyRecordPlay(id) {
  const r = await markAnswerTime('record-play', goJson('recordPlay', id));
  if (!r || !r.ok) return;
  const m = mediaById(id);
  if (m) {
    if (r.lastPlayed) m.lastPlayed = r.lastPlayed;
    if (r.playCount !== undefined && r.playCount !== null) {
      if (m.playCount !== r.playCount) mediaVersion.counts++;
      m.playCount = r.playCount;
    }
    refreshEntryMarks(id);
  }
  if (S.view === 'library' && !S.searchQuery) renders.continueRow();
}
