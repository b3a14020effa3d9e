// Text and audio tracks of the video: cycling subtitles, switching audio
// tracks, loading a subtitle file, and showing subtitles found beside the
// video file. SubRip is turned into WebVTT, the one form the engine shows.
import { goJson } from '../core/bridge.js';
import { currentMedia } from '../core/state.js';
import { showToast } from '../core/toasts.js';
import { videoEl } from '../playback/elements.js';
import { toWebVtt } from './srt.js';

const ccButton = () => document.getElementById('v-subtitle');

function showingIndex(tracks) {
  for (let i = 0; i < tracks.length; i++) if (tracks[i].mode === 'showing') return i;
  return -1;
}

function markCc(on) {
  const b = ccButton();
  if (b) b.style.opacity = on ? '1' : '0.6';
}

// off → track 1 → … → last → off. "Off" hides the tracks rather than
// disabling them: a disabled track is dropped with its cues, and showing
// it again has the engine load it anew while the video plays.
export function cycleSubtitles() {
  const tracks = videoEl().textTracks;
  if (!tracks || !tracks.length) return showToast('No subtitle tracks available');
  const nextIndex = showingIndex(tracks) + 1;
  for (const t of tracks) t.mode = 'hidden';
  if (nextIndex < tracks.length) {
    tracks[nextIndex].mode = 'showing';
    markCc(true);
    showToast(`Subtitle: ${tracks[nextIndex].label || `Track ${nextIndex + 1}`}`);
  } else {
    markCc(false);
    showToast('Subtitles off');
  }
}

export function cycleAudioTrack() {
  const tracks = videoEl().audioTracks;
  if (!tracks || tracks.length < 2) return showToast('No alternate audio tracks');
  let current = 0;
  for (let i = 0; i < tracks.length; i++) {
    if (tracks[i].enabled) {
      current = i;
      break;
    }
  }
  const nextIndex = (current + 1) % tracks.length;
  for (let i = 0; i < tracks.length; i++) tracks[i].enabled = false;
  tracks[nextIndex].enabled = true;
  showToast(`Audio: ${tracks[nextIndex].label || `Track ${nextIndex + 1}`}`);
}

// Tracks this page added; their object URLs are freed when the video goes.
const added = [];

export function removeAddedTracks() {
  while (added.length) {
    const { el, url } = added.pop();
    el.remove();
    URL.revokeObjectURL(url);
  }
  markCc(false);
}

// Adds `vtt` as a subtitle track and shows it alone.
function addTrack(vtt, label) {
  const v = videoEl();
  const url = URL.createObjectURL(new Blob([vtt], { type: 'text/vtt' }));
  const el = document.createElement('track');
  Object.assign(el, { kind: 'subtitles', label, srclang: 'en', src: url, default: true });
  v.appendChild(el);
  added.push({ el, url });
  const show = () => {
    const tracks = v.textTracks;
    for (const t of tracks) t.mode = 'disabled';
    if (tracks.length) tracks[tracks.length - 1].mode = 'showing';
    markCc(true);
  };
  setTimeout(show, 100);
}

// Opens the file picker; the chosen file becomes a shown track.
export function importSubtitleFile() {
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = '.srt,.vtt,.ass,.sub,.txt';
  input.addEventListener('change', () => {
    const file = input.files && input.files[0];
    if (!file) return;
    file.text().then((text) => {
      const vtt = toWebVtt(text);
      if (!vtt) return showToast(`Subtitle format not supported: ${file.name}`);
      addTrack(vtt, file.name);
      showToast(`Subtitle loaded: ${file.name}`);
    }, () => showToast(`Could not read ${file.name}`));
  });
  input.click();
}

// Subtitles beside the video file (.vtt or .srt of the same name) are
// shown from the start.
export async function loadSubtitlesBeside(m) {
  const r = await goJson('findLyrics', m.filePath);
  if (!r || !r.found || (r.format !== 'srt' && r.format !== 'vtt')) return;
  const vtt = toWebVtt(r.content);
  if (vtt && currentMedia()?.id === m.id && videoEl().getAttribute('src')) addTrack(vtt, m.filePath.split(/[\\/]/).pop());
}
