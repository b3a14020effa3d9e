// Real audio files (ffmpeg) whose covers sit in the tag layouts that real
// taggers write and a plain reading misses, each with a cover of its own
// colour. Also used by tests/smoke/covers_smoke.sh for the real window.
//   node tests/integration/cover_layouts.mjs <folder>   writes the files
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

function ffmpeg(...args) {
  execFileSync('ffmpeg', ['-v', 'error', '-nostdin', '-y', ...args], { stdio: 'inherit' });
}
const tone = ['-f', 'lavfi', '-i', 'sine=frequency=440:duration=1'];

const be32 = (n) => { const b = Buffer.alloc(4); b.writeUInt32BE(n); return b; };
const le16 = (n) => { const b = Buffer.alloc(2); b.writeUInt16LE(n); return b; };
const le32 = (n) => { const b = Buffer.alloc(4); b.writeUInt32LE(n); return b; };
const le64 = (n) => { const b = Buffer.alloc(8); b.writeBigUInt64LE(BigInt(n)); return b; };
const synchsafe = (n) => Buffer.from([(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f]);
const cat = (...parts) => Buffer.concat(parts.map((p) => (typeof p === 'string' ? Buffer.from(p, 'latin1') : p)));

// A zero after every 0xFF: what unsynchronisation inserts (and readers drop).
function unsync(buf) {
  const out = [];
  for (const byte of buf) { out.push(byte); if (byte === 0xff) out.push(0); }
  return Buffer.from(out);
}
const apicBody = (pic, mime) => cat('\0', mime, '\0', '\x03', '\0', pic);
const frame = (id, size, body, flags = 0) => cat(id, size, Buffer.from([0, flags]), body);
const v3frame = (id, body, flags) => frame(id, be32(body.length), body, flags);
const v4frame = (id, body, flags) => frame(id, synchsafe(body.length), body, flags);
const tag = (version, body, flags = 0) => cat('ID3', Buffer.from([version, 0, flags]), synchsafe(body.length), body);
const title = (text) => cat('\0', text);

// ASF: the extended content description object with one WM/Picture,
// placed as the header object's first child.
const ASF_EXT_CONTENT = Buffer.from('40A4D0D207E3D21197F000A0C95EA850', 'hex');
const utf16z = (s) => cat(Buffer.from(s, 'utf16le'), Buffer.alloc(2));
function withWmPicture(asf, pic, mime) {
  const name = utf16z('WM/Picture');
  const value = cat(Buffer.from([3]), le32(pic.length), utf16z(mime), utf16z(''), pic);
  const attrs = cat(le16(1), le16(name.length), name, le16(1), le16(value.length), value);
  const object = cat(ASF_EXT_CONTENT, le64(24 + attrs.length), attrs);
  const headerSize = Number(asf.readBigUInt64LE(16));
  const header = Buffer.from(asf.subarray(0, 30));
  header.writeBigUInt64LE(BigInt(headerSize + object.length), 16);
  header.writeUInt32LE(asf.readUInt32LE(24) + 1, 24);
  return cat(header, object, asf.subarray(30));
}

// MP4: drops the version and flags of moov/udta/meta (QuickTime style),
// shrinking the three boxes; ffmpeg writes moov last, so no offset moves.
function quickTimeMeta(mp4) {
  const find = (type, from, to) => {
    for (let off = from; off + 8 <= to;) {
      const size = mp4.readUInt32BE(off);
      if (mp4.toString('latin1', off + 4, off + 8) === type) return off;
      if (size < 8) break;
      off += size;
    }
    throw new Error(`no ${type} box`);
  };
  const moov = find('moov', 0, mp4.length);
  const udta = find('udta', moov + 8, moov + mp4.readUInt32BE(moov));
  const meta = find('meta', udta + 8, udta + mp4.readUInt32BE(udta));
  const out = cat(mp4.subarray(0, meta + 8), mp4.subarray(meta + 12));
  for (const at of [moov, udta, meta]) out.writeUInt32BE(out.readUInt32BE(at) - 4, at);
  return out;
}

// The cases: file name, cover colour, cover format, and how the file is made.
export const CASES = [
  { file: 'unsync-v23.mp3', colour: 'red' },
  { file: 'frame-flags-v24.mp3', colour: 'lime' },
  { file: 'plain-sizes-v24.mp3', colour: 'blue' },
  { file: 'second-tag.mp3', colour: 'yellow' },
  { file: 'quicktime-meta.m4a', colour: 'magenta' },
  { file: 'id3-chunk.wav', colour: 'cyan', png: true },
  { file: 'id3-chunk.aiff', colour: 'orange' },
  { file: 'wm-picture.wma', colour: 'purple' },
];

export function makeCoverLayouts(dir) {
  mkdirSync(dir, { recursive: true });
  const work = path.join(dir, '.work');
  mkdirSync(work, { recursive: true });
  ffmpeg(...tone, '-c:a', 'libmp3lame', '-id3v2_version', '0', '-write_xing', '0', path.join(work, 'bare.mp3'));
  const mp3 = readFileSync(path.join(work, 'bare.mp3'));
  const out = {};
  for (const c of CASES) {
    const picPath = path.join(work, `${c.colour}.${c.png ? 'png' : 'jpg'}`);
    ffmpeg('-f', 'lavfi', '-i', `color=c=${c.colour}:s=240x240`, '-frames:v', '1', picPath);
    const pic = readFileSync(picPath);
    const mime = c.png ? 'image/png' : 'image/jpeg';
    const target = path.join(dir, c.file);
    const v23 = tag(3, v3frame('APIC', apicBody(pic, mime)));
    switch (c.file) {
      case 'unsync-v23.mp3':
        writeFileSync(target, cat(tag(3, unsync(cat(v3frame('TIT2', title('Unsync')), v3frame('APIC', apicBody(pic, mime)))), 0x80), mp3));
        break;
      case 'frame-flags-v24.mp3': {
        const body = apicBody(pic, mime);
        writeFileSync(target, cat(tag(4, cat(v4frame('TIT2', title('Frame flags')), v4frame('APIC', cat(synchsafe(body.length), unsync(body)), 0x03))), mp3));
        break;
      }
      case 'plain-sizes-v24.mp3':
        writeFileSync(target, cat(tag(4, cat(v3frame('TIT2', title('x'.repeat(300))), v3frame('APIC', apicBody(pic, mime)), Buffer.alloc(256))), mp3));
        break;
      case 'second-tag.mp3':
        writeFileSync(target, cat(tag(3, v3frame('TIT2', title('First tag'))), tag(4, v4frame('APIC', apicBody(pic, mime))), mp3));
        break;
      case 'quicktime-meta.m4a':
        ffmpeg(...tone, '-i', picPath, '-map', '0:a', '-map', '1:v', '-c:a', 'aac', '-c:v', 'copy', '-disposition:v', 'attached_pic', path.join(work, 'a.m4a'));
        writeFileSync(target, quickTimeMeta(readFileSync(path.join(work, 'a.m4a'))));
        break;
      case 'id3-chunk.wav': {
        ffmpeg(...tone, '-c:a', 'pcm_s16le', path.join(work, 'a.wav'));
        const wav = readFileSync(path.join(work, 'a.wav'));
        const chunk = cat('id3 ', le32(v23.length), v23, v23.length % 2 ? Buffer.alloc(1) : Buffer.alloc(0));
        const body = cat(wav.subarray(8), chunk);
        writeFileSync(target, cat('RIFF', le32(body.length), body));
        break;
      }
      case 'id3-chunk.aiff':
        ffmpeg(...tone, '-i', picPath, '-map', '0:a', '-map', '1:v', '-c:v', 'copy', '-disposition:v', 'attached_pic', '-write_id3v2', '1', target);
        break;
      case 'wm-picture.wma':
        ffmpeg(...tone, '-c:a', 'wmav2', path.join(work, 'a.wma'));
        writeFileSync(target, withWmPicture(readFileSync(path.join(work, 'a.wma')), pic, mime));
        break;
      default:
        throw new Error(c.file);
    }
    out[c.file] = { path: target, picture: pic, mime };
  }
  return out;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  makeCoverLayouts(process.argv[2]);
}
