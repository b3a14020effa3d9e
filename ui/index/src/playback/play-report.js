// A play is reported to the host only once the entry's file has turned out
// to be playable (its metadata loaded); a file that cannot be decoded is
// never counted.
let pending = null;

export function reportPlayOnceLoaded(id) {
  pending = id;
}

export function takePendingReport() {
  const id = pending;
  pending = null;
  return id;
}
