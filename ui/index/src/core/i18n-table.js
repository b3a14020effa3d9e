// The translated texts. A language joins the list only once every text
// the page shows is translated; a stored language that is not here shows
// the page in English.

export const STRINGS = {
  en: {
    appTitle: 'Ostrel Media Player',
    appSub: 'Your media, beautifully played',
    search: 'Search library...',
    library: 'Library',
    nowPlaying: 'Now Playing',
    music: 'Music',
    video: 'Videos',
    recent: 'Recently Added',
    favorites: 'Favorites',
    mostPlayed: 'Most Played',
    stats: 'Stats',
    artists: 'Artists',
    albums: 'Albums',
    genres: 'Genres',
    nothingPlaying: 'Nothing playing',
    selectTrack: 'Select a track to begin',
  },
};

export const LANGUAGE_NAMES = [
  ['en', 'English'],
];

// Languages written right to left turn the whole layout around.
export const RTL_LANGUAGES = new Set(['ar', 'fa', 'he', 'ur']);

export function lookup(lang, key) {
  const table = STRINGS[lang] || STRINGS.en;
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : key;
}
