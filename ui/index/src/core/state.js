// The page's one state object and the defaults it falls back to.

export const S = {
  media: [],
  playlists: [],
  view: 'library',
  selectedPlaylistId: null,
  selectedArtist: null,
  selectedAlbum: null,
  selectedGenre: null,
  searchQuery: '',
  queue: [],
  queueBeforeShuffle: null,
  currentIndex: -1,
  isPlaying: false,
  currentTime: 0,
  duration: 0,
  settings: null,
  queueOpen: false,
  eqOpen: false,
  sleepRemaining: 0,
  sleepTickId: 0,
  loopA: -1,
  loopB: -1,
  lyricsOpen: false,
  lyricsEditing: false,
  lyricsDraft: '',
  lyrics: {},
  fsVizOpen: false,
  shortcutsOpen: false,
  colorCache: {},
  libraryUrl: '',  // where the whole library is fetched (media server)
  miniOpen: false,
  _lastLrcIdx: -1,
};

// Used when the host gives no settings record at all.
export function defaultSettings() {
  return {
    theme: 'ostrel',
    language: 'en',
    volume: 0.8,
    isMuted: false,
    shuffleOn: false,
    repeatMode: 'none',
    layout: 'grid',
    sortField: 'dateAdded',
    sortDir: 'desc',
    eqPreset: 'flat',
    eqBands: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    visualizerOn: false,
    visualizerMode: 0,
    playbackRate: 1,
    sleepTimerMs: 0,
  };
}

// Fills the page-only fields and the ones older records may lack.
export function completeSettings(rec) {
  const s = rec && typeof rec === 'object' ? rec : defaultSettings();
  if (s.playbackRate === undefined) s.playbackRate = 1;
  if (s.sleepTimerMs === undefined) s.sleepTimerMs = 0;
  if (s.visualizerOn === undefined) s.visualizerOn = false;
  if (!Array.isArray(s.eqBands)) s.eqBands = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0];
  return s;
}

export function mediaById(id) {
  return mediaIndex().get(id);
}

// The id lookup is rebuilt only when S.media is replaced or grows, so
// views and the bar can look entries up per item without a linear scan.
let indexedList = null;
let indexedLen = -1;
let index = new Map();
export function mediaIndex() {
  if (indexedList !== S.media || indexedLen !== S.media.length) {
    index = new Map();
    for (const m of S.media) if (!index.has(m.id)) index.set(m.id, m);
    indexedList = S.media;
    indexedLen = S.media.length;
  }
  return index;
}

export function currentId() {
  if (S.currentIndex < 0 || S.currentIndex >= S.queue.length) return undefined;
  return S.queue[S.currentIndex];
}

export function currentMedia() {
  const id = currentId();
  return id === undefined ? undefined : mediaById(id);
}
