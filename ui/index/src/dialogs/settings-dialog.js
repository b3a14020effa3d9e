// The settings dialog: one dropdown per setting, each pick applied and
// saved at once; backup, version and update check below.
import { S } from '../core/state.js';
import { go, goJson } from '../core/bridge.js';
import { escapeHtml as esc } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { renders } from '../core/renders.js';
import { showToast } from '../core/toasts.js';
import { THEMES, applyTheme } from '../core/themes.js';
import { applyLanguage } from '../core/i18n.js';
import { saveSettingsDebounced, changeSetting } from '../core/settings-save.js';
import { setPlaybackRate, SPEEDS } from '../playback/controls.js';
import { emit } from '../core/events.js';
import { LANGUAGE_NAMES } from '../core/i18n-table.js';
import { toggleVisualizer } from '../bar/bar.js';
import { closeMenus } from '../core/menu-frame.js';
import { openSettingDropdown, speedLabel } from '../bar/dropdowns.js';
import { modalOverlay, dialogShell } from '../core/dialog-frame.js';
import { runUpdateCheck, updateResultLine } from '../desktop/update-check.js';
import { exportLibrary, pickAndImportLibrary } from './backup.js';
import { libraryFoldersSection } from './library-folders-row.js';

const SORT_FIELDS = [['title', 'Title'], ['artist', 'Artist'], ['album', 'Album'], ['dateAdded', 'Date added'],
  ['duration', 'Duration'], ['playCount', 'Play count']];

function store(key, value) {
  changeSetting(key, value);
}

// [label, setting key, choices [value, label, swatch?], apply(value)].
const ROWS = [
  ['Theme', 'theme', THEMES.map(([k, name, sw]) => [k, name, sw]), (v) => { applyTheme(v); saveSettingsDebounced(); }],
  ['Language', 'language', LANGUAGE_NAMES, (v) => { store('language', v); applyLanguage(v); }],
  null,
  ['Layout', 'layout', [['grid', 'Grid'], ['list', 'List']], (v) => { store('layout', v); emit('layout-changed'); renders.content(); }],
  ['Sort by', 'sortField', SORT_FIELDS, (v) => { store('sortField', v); renders.content(); }],
  ['Sort direction', 'sortDir', [['asc', 'Ascending'], ['desc', 'Descending']], (v) => { store('sortDir', v); renders.content(); }],
  null,
  ['Visualizer', 'visualizerOn', [[true, 'On'], [false, 'Off']], (v) => {
    if (!!S.settings.visualizerOn !== (v === true || v === 'true')) toggleVisualizer();
  }],
  ['Visualizer mode', 'visualizerMode', [[0, 'bars'], [1, 'wave'], [2, 'circle']], (v) => store('visualizerMode', v)],
  ['Playback speed', 'playbackRate', SPEEDS.map((r) => [r, speedLabel(r)]), (v) => setPlaybackRate(v)],
];

function labelFor(choices, value) {
  const hit = choices.find(([v]) => String(v) === String(value));
  return (hit || choices[0])[1];
}

function rowMarkup(row, i) {
  if (!row) return '<div class="set-divider"></div>';
  const [label, key, choices] = row;
  return `<div class="set-row"><div class="set-label">${esc(label)}</div>`
    + `<button class="setting-dd" data-row="${i}"><span class="dd-text">${esc(labelFor(choices, S.settings[key]))}</span>${svgIcon('chevrondown', 14)}</button></div>`;
}

const SHORTCUT_LINE = 'Shortcuts: Space play/pause · ←/→ seek · ↑/↓ volume · Shift+←/→ prev/next · M mute · S shuffle · R repeat · Q queue · E EQ · F fullscreen · ? help';

function bodyMarkup(version) {
  return ROWS.map(rowMarkup).join('')
    + '<div class="set-divider"></div>'
    + '<div class="set-row"><div class="set-label">Backup<div class="set-note">Export your library, playlists &amp; lyrics to a JSON file</div></div>'
    + '<div class="set-actions"><button class="btn backup-export">Export</button><button class="btn backup-import">Import</button></div></div>'
    + '<div class="set-divider"></div><div class="set-library-folders"></div><div class="set-divider"></div>'
    + `<div class="set-row"><div class="set-label">Version</div><div class="set-actions"><span class="set-version">v${esc(version)}</span>`
    + '<button class="btn update-btn">Check for Updates</button></div></div>'
    + '<div class="update-result hidden"></div>'
    + `<div class="set-shortcuts">${svgIcon('keyboard', 16)}<span>${esc(SHORTCUT_LINE)}</span></div>`;
}

function wireDropdowns(overlay) {
  for (const btn of overlay.querySelectorAll('.setting-dd')) {
    const [, key, choices, apply] = ROWS[Number(btn.dataset.row)];
    btn.addEventListener('click', (ev) => {
      ev.stopPropagation();
      if (document.querySelector('.dropdown-menu.setting-menu[data-row="' + btn.dataset.row + '"]')) {
        closeMenus();
        return;
      }
      const menu = openSettingDropdown(btn, S.settings[key], choices, (v) => {
        apply(v);
        btn.querySelector('.dd-text').textContent = labelFor(choices, S.settings[key]);
      });
      menu.dataset.row = btn.dataset.row;
    });
  }
  overlay.querySelector('.modal-body').addEventListener('click', (ev) => {
    if (!ev.target.closest('.setting-dd')) closeMenus();
  });
}

async function checkForUpdates(overlay, btn) {
  if (btn.disabled) return;
  const line = overlay.querySelector('.update-result');
  btn.disabled = true;
  btn.textContent = 'Checking…';
  line.classList.add('hidden');
  const info = await runUpdateCheck();
  btn.disabled = false;
  btn.textContent = 'Check for Updates';
  if (!overlay.isConnected) return;
  const { text, tone } = updateResultLine(info);
  line.textContent = text;
  line.className = `update-result tone-${tone}`;
  if (info && info.updateNeeded) {
    showToast(`Update available: v${info.latestVersion}`);
    go('openStorePage').catch(() => {});
  }
}

export async function openSettingsModal() {
  const version = (await goJson('getAppVersion')) || '?';
  if (document.querySelector('.modal-settings')) return;
  const overlay = modalOverlay(dialogShell('Settings', bodyMarkup(version)), null, 'normal');
  overlay.querySelector('.modal').classList.add('modal-settings');
  wireDropdowns(overlay);
  overlay.querySelector('.set-library-folders').replaceWith(libraryFoldersSection());
  overlay.querySelector('.backup-export').addEventListener('click', exportLibrary);
  overlay.querySelector('.backup-import').addEventListener('click', pickAndImportLibrary);
  const upd = overlay.querySelector('.update-btn');
  upd.addEventListener('click', () => checkForUpdates(overlay, upd));
}
