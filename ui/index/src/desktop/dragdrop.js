// Media files dropped onto the window go into the library through the
// host, one after another in drop order.
import { goJson } from '../core/bridge.js';
import { countText } from '../core/format.js';
import { svgIcon } from '../core/icons.js';
import { showToast } from '../core/toasts.js';
import { reloadLibrary } from '../library/intake.js';

let depth = 0;

const hasFiles = (ev) => !!ev.dataTransfer && Array.from(ev.dataTransfer.types || []).includes('Files');

function showOverlay() {
  if (document.getElementById('drop-overlay')) return;
  const el = document.createElement('div');
  el.id = 'drop-overlay';
  el.className = 'drop-overlay';
  el.innerHTML = `<div class="drop-box">${svgIcon('upload', 44)}<h3>Drop to import</h3>`
    + '<p>Drop audio &amp; video files anywhere to add them to your library</p></div>';
  document.body.appendChild(el);
}

function hideOverlay() {
  depth = 0;
  document.getElementById('drop-overlay')?.remove();
}

// A file:// URI as a local path; null for anything else.
export function pathFromUri(uri) {
  const text = String(uri || '').trim();
  if (!text || text.startsWith('#') || !text.toLowerCase().startsWith('file://')) return null;
  try {
    const url = new URL(text);
    if (url.hostname && url.hostname !== 'localhost') return null;
    return decodeURIComponent(url.pathname);
  } catch {
    return null;
  }
}

// The full paths the web view gives (WebKitGTK lists the dropped files as
// file:// URIs), else each file's own path or bare name.
export function droppedPaths(dt) {
  const uris = (dt.getData && dt.getData('text/uri-list')) || '';
  const paths = uris.split(/\r?\n/).map(pathFromUri).filter(Boolean);
  if (paths.length) return paths;
  return Array.from(dt.files || [], (f) => f.path || f.name).filter(Boolean);
}

export async function handleDroppedFiles(paths) {
  let added = 0;
  for (const p of paths) {
    if (!p) continue;
    const r = await goJson('addFileToLibrary', p);
    if (r && r.id !== undefined) added++;
  }
  if (!added) {
    showToast('No supported media files found');
    return;
  }
  await reloadLibrary();
  showToast(`${countText(added, 'track')} added`);
}

export function wireDragDrop() {
  window.addEventListener('dragenter', (ev) => {
    if (!hasFiles(ev)) return;
    ev.preventDefault();
    depth++;
    showOverlay();
  });
  window.addEventListener('dragover', (ev) => {
    if (!hasFiles(ev)) return;
    ev.preventDefault();
    ev.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('dragleave', (ev) => {
    ev.preventDefault();
    depth--;
    if (depth <= 0) hideOverlay();
  });
  window.addEventListener('drop', (ev) => {
    ev.preventDefault();
    hideOverlay();
    if (ev.dataTransfer && hasFiles(ev)) handleDroppedFiles(droppedPaths(ev.dataTransfer));
  });
}
