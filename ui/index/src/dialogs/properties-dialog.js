// The properties of one entry, as label and value rows.
import { mediaById } from '../core/state.js';
import {
  escapeHtml as esc, formatTime, formatBytes, localDateTime, folderOf, bitrateText, sampleRateText,
} from '../core/format.js';
import { modalOverlay, dialogShell } from '../core/dialog-frame.js';

const dash = (v) => (v === undefined || v === null || v === '' || v === 0 ? '-' : v);

export function channelsText(n) {
  if (!n) return '-';
  return n === 2 ? 'Stereo' : 'Mono';
}

export function fileNameOf(path) {
  const parts = String(path || '').split(/[\\/]/);
  return parts[parts.length - 1];
}

export function propertyRows(m) {
  const video = m.mediaType === 'video';
  return [
    ['Title', m.title],
    ['Artist', m.artist],
    ['Album', m.album],
    ['Genre', dash(m.genre)],
    ['Year', dash(m.year)],
    ['Type', String(m.mediaType || '').toUpperCase()],
    ['File name', fileNameOf(m.filePath)],
    ['Folder', folderOf(m.filePath) || '-'],
    ['Duration', formatTime(m.duration)],
    ['File size', m.fileSize ? formatBytes(m.fileSize) : '-'],
    ['Codec', dash(m.codec)],
    ['Bitrate', bitrateText(m.bitrate)],
    ['Resolution', video ? `${m.width}×${m.height}` : '-'],
    ['Sample rate', sampleRateText(m.sampleRate)],
    ['Channels', channelsText(Number(m.channels) || 0)],
    ['Plays', String(Number(m.playCount) || 0)],
    ['Last played', localDateTime(m.lastPlayed) || '-'],
    ['Date added', localDateTime(m.dateAdded) || '-'],
  ];
}

export function openPropertiesModal(id) {
  const m = mediaById(id);
  if (!m) return null;
  const rows = propertyRows(m).map(([k, v]) => `<div class="prop-row"><div class="prop-key">${esc(k)}</div>`
    + `<div class="prop-val">${esc(String(v))}</div></div>`).join('');
  const overlay = modalOverlay(dialogShell('Properties', `<div class="prop-list">${rows}</div>`), null, 'small');
  overlay.querySelector('.modal').classList.add('modal-props');
  return overlay;
}
