// The whole library reaches the page in rows (the media server's /library):
// {fields: [key, ...], rows: [[value, ...], ...]}, half the bytes of one
// object per entry with every key repeated.

// The entries of the row form, each an object with the listed keys; null
// when `body` is not that form.
export function entriesFromRows(body) {
  const fields = body?.fields;
  const rows = body?.rows;
  if (!Array.isArray(fields) || !Array.isArray(rows)) return null;
  const out = new Array(rows.length);
  for (let i = 0; i < rows.length; i++) {
    const row = rows[i] || [];
    const m = {};
    for (let k = 0; k < fields.length; k++) m[fields[k]] = row[k];
    out[i] = m;
  }
  return out;
}
