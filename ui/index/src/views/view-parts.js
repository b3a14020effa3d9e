// Pieces of markup shared by the views: the view header, back buttons,
// and the picture of a grouped card.
import { escapeHtml as esc } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { fileHttpUrl } from '../core/media-url.js';

export function headerMarkup(icon, title, subtitle, actions = '', before = '') {
  const sub = subtitle ? `<div class="view-sub"><bdi>${esc(subtitle)}</bdi></div>` : '';
  return `<div class="view-header">${before}<div class="view-icon">${svgIcon(icon, 20)}</div>`
    + `<div class="view-titles"><h2 class="view-title"><bdi>${esc(title)}</bdi></h2>${sub}</div>`
    + `<div class="view-actions">${actions}</div></div>`;
}

export function backButton(label, cls = 'back-btn') {
  return `<button class="btn btn-ghost ${cls}">${esc(label)}</button>`;
}

export function actionButton(label, cls, icon = '', extra = '') {
  const ic = icon ? svgIcon(icon, 14) : '';
  return `<button class="btn ${extra} ${cls}">${ic}<span>${esc(label)}</span></button>`;
}

// A group card: `thumb` an entry whose thumbnail stands for the group (or
// null for the placeholder with `icon`).
export function groupCardMarkup(i, name, sub, icon, thumb = null, badge = '') {
  const pic = thumb && thumb.thumbnail
    ? `<img class="thumb-img" src="${esc(fileHttpUrl(thumb.thumbnail))}" alt="" draggable="false" decoding="async">`
    : `<div class="thumb-ph"${thumb ? ` data-path="${esc(thumb.filePath)}"` : ''}>${svgIcon(icon, 44)}</div>`;
  const b = badge ? `<span class="badge badge-dur">${esc(badge)}</span>` : '';
  return `<div class="group-card" data-index="${i}" title="${esc(name)}"><div class="group-thumb">${pic}${b}</div>`
    + `<div class="group-info"><div class="group-title">${esc(name)}</div><div class="group-sub">${esc(sub)}</div></div></div>`;
}
