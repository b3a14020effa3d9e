// The queue panel at the right of the main row.
import { S, mediaById } from '../core/state.js';
import { escapeHtml as esc, formatTime } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { fileHttpUrl } from '../core/media-url.js';
import { jumpToQueue, removeFromQueue, clearQueue, moveInQueue } from '../playback/queue.js';
import { wireRowDrag } from './row-drag.js';

function pictureMarkup(m) {
  const path = esc(m.filePath);
  if (m.thumbnail) {
    return `<div class="q-pic"><img class="thumb-img" src="${esc(fileHttpUrl(m.thumbnail))}" data-path="${path}" data-thumb="${esc(m.thumbnail)}" alt="" draggable="false"></div>`;
  }
  return `<div class="q-pic" data-path="${path}">${svgIcon(m.mediaType === 'video' ? 'video' : 'music', 16)}</div>`;
}

function lineMarkup(m, i) {
  const current = i === S.currentIndex;
  const playing = current && S.isPlaying ? `<span class="q-now">${svgIcon('play', 10)}</span>` : '';
  return `<div class="q-item${current ? ' current' : ''}" data-index="${i}">${pictureMarkup(m)}`
    + `<div class="q-text"><div class="q-title">${playing}<span class="q-name">${esc(m.title)}</span></div><div class="q-artist">${esc(m.artist)}</div></div>`
    + `<div class="q-dur">${formatTime(m.duration)}</div>`
    + `<button class="q-remove" title="Remove">${svgIcon('trash', 14)}</button></div>`;
}

export function renderQueue() {
  const panel = document.getElementById('queue-panel');
  if (!panel) return;
  if (!S.queueOpen) {
    panel.classList.add('hidden');
    panel.innerHTML = '';
    return;
  }
  panel.classList.remove('hidden');
  let lines = '';
  S.queue.forEach((id, i) => {
    const m = mediaById(id);
    if (m) lines += lineMarkup(m, i);
  });
  const body = S.queue.length ? lines : '<div class="q-empty">Queue is empty. Play a track to start.</div>';
  panel.innerHTML = '<div class="q-head"><h3>Play Queue</h3>'
    + `<button class="np-btn q-clear" title="Clear queue"${S.queue.length ? '' : ' disabled'}>${svgIcon('trash', 16)}</button></div>`
    + `<div class="q-list">${body}</div>`;
  panel.querySelector('.q-clear').addEventListener('click', clearQueue);
  for (const line of panel.querySelectorAll('.q-item')) {
    const i = Number(line.dataset.index);
    line.addEventListener('click', () => jumpToQueue(i));
    line.querySelector('.q-remove').addEventListener('click', (ev) => {
      ev.stopPropagation();
      removeFromQueue(i);
    });
  }
  wireRowDrag(panel.querySelector('.q-list'), '.q-item', moveInQueue);
  panel.querySelector('.q-item.current')?.scrollIntoView({ block: 'nearest' });
}
