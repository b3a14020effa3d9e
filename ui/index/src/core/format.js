// Pure text helpers shared by every view. No DOM, no state: unit-tested.

export function formatTime(sec) {
  if (typeof sec !== 'number' || !Number.isFinite(sec) || sec <= 0) return '0:00';
  const total = Math.floor(sec);
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = total % 60;
  const ss = String(s).padStart(2, '0');
  if (h > 0) return `${h}:${String(m).padStart(2, '0')}:${ss}`;
  return `${m}:${ss}`;
}

const UNITS = ['KB', 'MB', 'GB', 'TB'];
export function formatBytes(n) {
  if (typeof n !== 'number' || !(n > 0)) return '-';
  if (n < 1024) return `${n} B`;
  let v = n / 1024;
  let u = 0;
  while (v >= 1024 && u < UNITS.length - 1) {
    v /= 1024;
    u++;
  }
  return `${v.toFixed(1)} ${UNITS[u]}`;
}

export function escapeHtml(text) {
  if (text === undefined || text === null || text === '') return '';
  return String(text)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

// The media server's URL form; the token keeps other local programs and
// web pages from reading the user's files through the loopback port.
// "#rrggbb" or "#rgb" (the "#" optional) as [r, g, b]; anything else null.
export function hexToRgb(hex) {
  let digits = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(String(hex || '').trim())?.[1];
  if (!digits) return null;
  if (digits.length === 3) digits = [...digits].map((d) => d + d).join('');
  const n = parseInt(digits, 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function hexToRgba(hex, alpha) {
  const [r, g, b] = hexToRgb(hex) || [0, 0, 0];
  return `rgba(${r},${g},${b},${alpha})`;
}

// Whole minutes left, rounded up, for the sleep button.
export function minutesLeft(ms) {
  return Math.ceil(Math.max(0, ms) / 60000);
}

// "1 track", "2 tracks", "0 tracks".
export function countText(n, unit) {
  return `${n} ${n === 1 ? unit : `${unit}s`}`;
}

// A stored RFC 3339 time as local date and time text; "" when unreadable.
export function localDateTime(stamp) {
  if (!stamp) return '';
  const d = new Date(stamp);
  return Number.isNaN(d.getTime()) ? String(stamp) : d.toLocaleString();
}

// A stored RFC 3339 time as the local date alone; "" when unreadable.
export function localDate(stamp) {
  if (!stamp) return '';
  const d = new Date(stamp);
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString();
}

// The folder part of a file path ("/" for a file at the top).
export function folderOf(path) {
  const text = String(path || '');
  const cut = Math.max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
  if (cut < 0) return '';
  return cut === 0 ? '/' : text.slice(0, cut);
}

// A stored bit rate ("99123 bps", "1411 kbps", or a bare number of bits per
// second) as people read it: "99 kbps".
export function bitrateText(stored) {
  const m = /^\s*(\d+(?:\.\d+)?)\s*(bps|kbps)?\s*$/i.exec(String(stored ?? ''));
  if (!m) return stored ? String(stored) : '-';
  const bps = Number(m[1]) * ((m[2] || 'bps').toLowerCase() === 'kbps' ? 1000 : 1);
  if (!(bps > 0)) return '-';
  return `${Math.round(bps / 1000)} kbps`;
}

// A sample rate in hertz as "44.1 kHz" or "48 kHz".
export function sampleRateText(stored) {
  const hz = Number(String(stored ?? '').trim());
  if (!(hz > 0)) return stored ? String(stored) : '-';
  return `${Number((hz / 1000).toFixed(1))} kHz`;
}
