// Asking the host whether a newer version exists. The host answers each
// call once, later, through window.checkUpdateCallback; the page waits at
// most 30 s for it. Answers are matched to calls first in, first out.
import { go, isBound } from '../core/bridge.js';

export const UPDATE_LIMIT_MS = 30000;
const waiting = [];

export function checkUpdateCallback(info) {
  const finish = waiting.shift();
  if (finish) finish(info && typeof info === 'object' ? info : null);
}

// Resolves to the host's UpdateInfo, or null when there is no answer.
export function runUpdateCheck(limitMs = UPDATE_LIMIT_MS) {
  if (!isBound('checkForUpdate')) return Promise.resolve(null);
  return new Promise((resolve) => {
    let done = false;
    const finish = (answer) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      resolve(answer);
    };
    const timer = setTimeout(() => finish(null), limitMs);
    waiting.push(finish);
    go('checkForUpdate').catch(() => {
      // A refused call gets no callback: its place in the line goes too.
      const at = waiting.indexOf(finish);
      if (at >= 0) waiting.splice(at, 1);
      finish(null);
    });
  });
}

// What the result line says: {text, tone} with tone one of "accent",
// "danger", "success", "muted".
export function updateResultLine(info) {
  if (!info) {
    return { text: 'The update check is unavailable right now. Please try again later.', tone: 'muted' };
  }
  if (info.updateNeeded) {
    return { text: `Version ${info.latestVersion} is available — opening the download page…`, tone: 'accent' };
  }
  if (info.error) {
    return { text: 'Update check failed — check your internet connection and try again.', tone: 'danger' };
  }
  return { text: `You're up to date (v${info.currentVersion}).`, tone: 'success' };
}
