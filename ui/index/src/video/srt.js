// SubRip (.srt) to WebVTT, the only subtitle form the engine displays.
// Pure, unit-tested. Tolerates a byte-order mark, CRLF or CR line ends,
// missing blank lines between cues and missing cue numbers.

const TIMING = /^\s*(\d{1,2}:)?(\d{1,2}):(\d{2})[,.](\d{1,3})\s*-->\s*(\d{1,2}:)?(\d{1,2}):(\d{2})[,.](\d{1,3})(.*)$/;

function stamp(h, m, s, frac) {
  const hh = String(h ? Number(h.slice(0, -1)) : 0).padStart(2, '0');
  return `${hh}:${m.padStart(2, '0')}:${s}.${frac.padEnd(3, '0')}`;
}

function timingLine(match) {
  const [, h1, m1, s1, f1, h2, m2, s2, f2] = match;
  return `${stamp(h1, m1, s1, f1)} --> ${stamp(h2, m2, s2, f2)}`;
}

export function isWebVtt(text) {
  return /^\uFEFF?WEBVTT/.test(text || '');
}

// Lines of the text with BOM and line-end variants removed.
function lines(text) {
  return String(text || '').replace(/^\uFEFF/, '').replace(/\r\n?/g, '\n').split('\n');
}

export function srtToVtt(text) {
  const src = lines(text);
  const cues = [];
  let cue = null;
  for (let i = 0; i < src.length; i++) {
    const line = src[i];
    const timing = TIMING.exec(line);
    if (timing) {
      // A number on the line just before a timing belongs to the new cue,
      // even without the blank line that should separate them.
      if (cue && cue.text.length && /^\s*\d+\s*$/.test(cue.text[cue.text.length - 1])) cue.text.pop();
      cue = { timing: timingLine(timing), text: [] };
      cues.push(cue);
    } else if (cue && line.trim() !== '') {
      cue.text.push(line.replace(/-->/g, '->'));
    }
  }
  const body = cues.filter((c) => c.text.length).map((c) => `${c.timing}\n${c.text.join('\n')}`);
  return `WEBVTT\n\n${body.join('\n\n')}\n`;
}

// Any subtitle text as WebVTT: WebVTT stays as it is, SubRip is converted;
// null for anything else (the engine would show nothing of it).
export function toWebVtt(text) {
  if (isWebVtt(text)) return String(text).replace(/^\uFEFF/, '');
  const vtt = srtToVtt(text);
  return vtt === 'WEBVTT\n\n\n' ? null : vtt;
}
