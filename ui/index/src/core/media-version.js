// Counters that tell cached view lists when entries changed in ways that
// move them: `counts` for play counts, `marks` for favourites, `entries`
// for entries the host sent again (tags read, a probe).
export const mediaVersion = { counts: 0, marks: 0, entries: 0 };
