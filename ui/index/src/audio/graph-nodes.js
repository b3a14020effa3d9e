// The audio graph's nodes, kept here and nowhere else: the graph builds
// them once (audio-graph.js) and the visualisers read the analyser.
export const graph = {
  ctx: null,
  source: null,
  filters: [],
  analyser: null,
  gain: null,
  ready: false,
};
