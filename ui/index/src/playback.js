// The playback engine: starting entries, loading them into the media
// elements, and moving through the queue.
import { S, currentMedia, currentId, mediaById } from './state.js';
import { goJson } from './bridge.js';
import { renders } from './renders.js';
import { later } from './seams.js';
import { shuffleInPlace } from './library-order.js';
import { mediaVersion } from './media-version.js';
import { refreshEntryMarks } from './entry-marks.js';
import { reportPlayOnceLoaded, takePendingReport } from './play-report.js';
import { noteLyricsRead } from './lyrics-file.js';
import { markAnswerTime } from './startup-mark.js';
import { removeAddedTracks, loadSubtitlesBeside } from './subtitles.js';
import {
  audioEl, videoEl, isVideo, activeEl, releaseSource, playQuietly,
  openVideoOverlay, closeVideoOverlay,
} from './elements.js';

export function clearLoopPoints() {
  S.loopA = -1;
  S.loopB = -1;
}

function clearLoopIfOtherEntry(id) {
  if ((S.loopA >= 0 || S.loopB >= 0) && currentId() !== id) clearLoopPoints();
}

export async function playMedia(id, contextIds) {
  const context = Array.isArray(contextIds) && contextIds.length
    ? contextIds.slice()
    : S.media.map((m) => m.id);
  let queue = context;
  if (S.settings?.shuffleOn) {
    queue = [id, ...shuffleInPlace(context.filter((x) => x !== id))];
  } else if (!queue.includes(id)) {
    // A caller whose context misses the entry still gets it played.
    queue = [id, ...queue];
  }
  clearLoopIfOtherEntry(id);
  S.queue = queue;
  S.currentIndex = queue.indexOf(id);
  S.isPlaying = true;
  S.currentTime = 0;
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
  removeAddedTracks();
  S.duration = 0;
  if (isVideo(m)) {
    const url = await goJson('getFileUrl', m.filePath);
    if (ticket !== loadTicket) return;
    const v = videoEl();
    v.src = url || '';
    v.load();
    openVideoOverlay(later);
    playQuietly(v, false);
    S.isPlaying = true;
    renders.bar();
    loadSubtitlesBeside(m);
    return;
  }
  later.exitVideoFullscreenIfActive();
  closeVideoOverlay(later);
  const url = await goJson('getFileUrl', m.filePath);
  if (ticket !== loadTicket) return;
  const a = audioEl();
  a.src = url || '';
  a.load();
  // With the audio graph built, its gain node carries the volume.
  a.volume = S.graphReady ? 1 : effectiveVolume();
  a.playbackRate = S.settings?.playbackRate || 1;
  if (S.settings?.visualizerOn || S.eqOpen) wakeAudioGraph();
  playQuietly(a, true);
  enrichInBackground(m);
  if (S.fsVizOpen) later.renderFsViz();
}

function wakeAudioGraph() {
  later.ensureAudioGraph();
  if (S.audioCtx && S.audioCtx.state === 'suspended') S.audioCtx.resume().catch(() => {});
}

// Metadata and lyrics are fetched after playback has started, so a slow
// probe never holds back the bar.
async function enrichInBackground(m) {
  const id = m.id;
  if (!(m.duration > 0)) {
    // An enriched entry comes back through onLibraryDelta.
    await goJson('probeAndEnrichMedia', id);
  }
  if (!Object.prototype.hasOwnProperty.call(S.lyrics, id)) {
    const r = await goJson('findLyrics', m.filePath);
    noteLyricsRead(id, r);
    if (r && r.found) {
      S.lyrics[id] = r.content;
      if (S.lyricsOpen) later.renderLyricsPanel();
    }
  }
}

export function effectiveVolume() {
  const s = S.settings;
  if (!s) return 0.8;
  return s.isMuted ? 0 : Math.min(1, Math.max(0, Number(s.volume) || 0));
}

export function togglePlay() {
  const m = currentMedia();
  if (!m) return;
  S.isPlaying = !S.isPlaying;
  if (isVideo(m)) {
    const v = videoEl();
    if (S.isPlaying) {
      openVideoOverlay(later);
      playQuietly(v, false);
    } else v.pause();
  } else {
    const a = audioEl();
    if (S.isPlaying) {
      if (S.settings?.visualizerOn || S.eqOpen) wakeAudioGraph();
      playQuietly(a, false);
      if (S.settings?.visualizerOn && !S.vizRaf) later.startVisualizer();
    } else a.pause();
  }
  renders.bar();
  if (S.fsVizOpen) later.renderFsViz();
}

// Moves to queue position `index` and starts it; shared by next, prev and
// the queue panel.
export function startAt(index, report) {
  const id = S.queue[index];
  clearLoopIfOtherEntry(id);
  S.currentIndex = index;
  S.currentTime = 0;
  S.isPlaying = true;
  loadAndPlay();
  renders.bar();
  renders.queue();
  if (report) reportPlayOnceLoaded(id);
}

export function stopAtEnd() {
  const el = activeEl();
  el.pause();
  try { el.currentTime = 0; } catch { /* no source */ }
  S.isPlaying = false;
  S.currentTime = 0;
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
  S.currentTime = t;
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
