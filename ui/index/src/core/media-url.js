// Media URLs for files the page shows itself (thumbnails). The host hands
// over the text before and after the escaped path; the page only puts the
// path between.
let before = '';
let after = '';

export function setMediaUrl(parts) {
  before = typeof parts?.before === 'string' ? parts.before : '';
  after = typeof parts?.after === 'string' ? parts.after : '';
}

export function fileHttpUrl(path) {
  if (!path || !before) return '';
  return before + encodeURIComponent(path) + after;
}
