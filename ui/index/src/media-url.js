// Media URLs for files the page shows itself (thumbnails).
import { S } from './state.js';
import { buildFileUrl } from './format.js';

export function fileHttpUrl(path) {
  return buildFileUrl(S.mediaPort, S.mediaToken, path);
}
