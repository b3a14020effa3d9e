// The translated texts. Every other text of the page is English.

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
  fa: {
    appTitle: 'Ostrel مدیا پلیر',
    appSub: 'رسانه شما، با زیبایی پخش شود',
    search: 'جستجوی کتابخانه...',
    library: 'کتابخانه',
    nowPlaying: 'در حال پخش',
    music: 'موسیقی',
    video: 'ویدئوها',
    recent: 'اخیراً اضافه شده',
    favorites: 'محبوبها',
    mostPlayed: 'بیشترین پخش',
    stats: 'آمار',
    artists: 'هنرمندان',
    albums: 'آلبومها',
    genres: 'ژانرها',
    nothingPlaying: 'چیزی پخش نمیشود',
    selectTrack: 'یک آهنگ انتخاب کنید',
  },
};

export const LANGUAGE_NAMES = [
  ['en', 'English'],
  ['fa', 'فارسی (Persian)'],
];

export function lookup(lang, key) {
  const table = STRINGS[lang] || STRINGS.en;
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : key;
}
