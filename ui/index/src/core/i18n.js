// Current language, text lookup and switching.
import { lookup, STRINGS, RTL_LANGUAGES } from './i18n-table.js';
import { renders } from './renders.js';

let lang = 'en';

export function currentLanguage() {
  return lang;
}

export function t(key) {
  return lookup(lang, key);
}

export function applyLanguage(code) {
  lang = Object.prototype.hasOwnProperty.call(STRINGS, code) ? code : 'en';
  const root = document.documentElement;
  root.setAttribute('dir', RTL_LANGUAGES.has(lang) ? 'rtl' : 'ltr');
  root.setAttribute('lang', lang);
  const title = document.getElementById('app-title');
  if (title) title.textContent = t('appTitle');
  const sub = document.getElementById('status-text');
  if (sub) sub.textContent = t('appSub');
  const search = document.getElementById('search-input');
  if (search) search.placeholder = t('search');
  renders.sidebar();
  renders.content();
  renders.bar();
}
