// Calls into the host. Each bound name is a global function that returns a
// promise; a name the host has not bound answers null so callers need no
// special case for a partial host.

export function go(name, ...args) {
  const fn = typeof window !== 'undefined' ? window[name] : undefined;
  if (typeof fn !== 'function') return Promise.resolve(null);
  try {
    return Promise.resolve(fn(...args));
  } catch (err) {
    return Promise.reject(err);
  }
}

export async function goJson(name, ...args) {
  try {
    return await go(name, ...args);
  } catch (err) {
    console.error(name, err);
    return null;
  }
}

export function isBound(name) {
  return typeof window !== 'undefined' && typeof window[name] === 'function';
}
