// Counters that tell cached view lists when entries changed in ways that
// move them: `counts` for play counts, `marks` for favourites.
export const mediaVersion = { counts: 0, marks: 0 };
