// The dominant colour of a thumbnail, computed once per path and kept for
// the page's life.
import { S } from '../core/state.js';
import { fileHttpUrl } from '../core/media-url.js';
import { averageOpaqueColor } from './color-average.js';

// Calls `done` with "#rrggbb", or null when the picture cannot be read or
// has no opaque pixel (nothing is cached then).
export function extractDominantColor(thumbPath, done) {
  if (!thumbPath) return done(null);
  if (S.colorCache[thumbPath]) return done(S.colorCache[thumbPath]);
  const img = new Image();
  img.crossOrigin = 'anonymous';
  img.onload = () => {
    let color = null;
    try {
      const c = document.createElement('canvas');
      c.width = 16;
      c.height = 16;
      const g = c.getContext('2d', { willReadFrequently: true });
      g.drawImage(img, 0, 0, 16, 16);
      color = averageOpaqueColor(g.getImageData(0, 0, 16, 16).data);
    } catch {
      color = null; // a tainted canvas
    }
    if (color) S.colorCache[thumbPath] = color;
    done(color);
  };
  img.onerror = () => done(null);
  img.src = fileHttpUrl(thumbPath);
}
