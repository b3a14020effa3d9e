// The desktop's media controls (media keys, the sound menu, the lock
// screen): the page reports what plays through one host call, and the host
// sends their commands back as calls of window.onMediaControl.
import { S, currentMedia } from '../core/state.js';
import { go, isBound } from '../core/bridge.js';
import { togglePlay, next, prev, seek, stopAtEnd } from '../playback/playback.js';
import { effectiveVolume } from '../playback/volume.js';
import { setVolume, toggleShuffle, cycleRepeat, setPlaybackRate } from '../playback/controls.js';

const LOOP_OF_REPEAT = { none: 'None', one: 'Track', all: 'Playlist' };
const REPEAT_OF_LOOP = { None: 'none', Track: 'one', Playlist: 'all' };
const POSITION_EVERY_MS = 1000;

const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

// What plays, as the host's media controls want it.
export function playerState() {
  const m = currentMedia();
  const s = S.settings || {};
  const repeat = s.repeatMode || 'none';
  const state = {
    status: !m ? 'Stopped' : S.isPlaying ? 'Playing' : 'Paused',
    id: m ? m.id : 0,
    title: m?.title || '',
    artist: m?.artist || '',
    album: m?.album || '',
    thumbnail: m?.thumbnail || '',
    duration: m ? num(S.duration) : 0,
    volume: effectiveVolume(),
    rate: num(s.playbackRate) || 1,
    shuffle: !!s.shuffleOn,
    loop: LOOP_OF_REPEAT[repeat] || 'None',
    canNext: !!m && (S.currentIndex + 1 < S.queue.length || repeat === 'all'),
    canPrevious: !!m && S.queue.length > 0,
  };
  return { state, position: m ? num(S.currentTime) : 0 };
}

let lastText = '';
let lastSentAt = 0;
let lastPosition = 0;

// Where the host's clock puts the position now.
function expectedPosition(now) {
  return lastPosition + (S.isPlaying ? (now - lastSentAt) / 1000 : 0);
}

// Reports every change and every jump of the position at once, and the
// running position about once a second (the host runs the clock between).
export function reportPlayerState(now = Date.now()) {
  if (!isBound('pushPlayerState')) return;
  const { state, position } = playerState();
  const text = JSON.stringify(state);
  const jumped = Math.abs(position - expectedPosition(now)) > 1;
  if (text === lastText && !jumped && now - lastSentAt < POSITION_EVERY_MS) return;
  lastText = text;
  lastSentAt = now;
  lastPosition = position;
  go('pushPlayerState', JSON.stringify({ ...state, position })).catch(() => {});
}

function setLoop(name) {
  const want = REPEAT_OF_LOOP[name];
  for (let i = 0; want && i < 3 && (S.settings?.repeatMode || 'none') !== want; i++) cycleRepeat();
}

// A command from the desktop, as the page's own controls would do it.
export function onMediaControl(command, value) {
  const playing = !!S.isPlaying;
  switch (command) {
    case 'playPause': togglePlay(); break;
    case 'play': if (!playing) togglePlay(); break;
    case 'pause': if (playing) togglePlay(); break;
    case 'stop': if (currentMedia()) stopAtEnd(); break;
    case 'next': next(); break;
    case 'previous': prev(); break;
    case 'seekBy': seek(Math.min(Math.max(0, num(S.currentTime) + num(value)), num(S.duration) || Infinity)); break;
    case 'setPosition': seek(Math.max(0, num(value))); break;
    case 'volume': setVolume(num(value)); break;
    case 'shuffle': if (!!value !== !!S.settings?.shuffleOn) toggleShuffle(); break;
    case 'loop': setLoop(value); break;
    case 'rate': setPlaybackRate(num(value)); break;
    default: return;
  }
  reportPlayerState();
}

export function installDesktopControls(w) {
  w.onMediaControl = onMediaControl;
}
