// The small marks that move while something plays (the bars on the current
// entry, the disc in the player bar when there is no cover) step from one
// timer, four times a second, and only while playing in a shown window.
// As CSS animations the engine would service them on every frame, and a
// window drawn without a GPU then repaints sixty times a second for marks
// that change a few times.
import { S } from './state.js';

const STEP_MS = 250;
const DISC_STEPS = 28; // one turn per 7 s
const BAR_PHASES = [0, 0.33, 0.67, 0.5]; // each bar a third of a beat apart
const BAR_STEPS = 2; // heights per half beat

let timer = 0;
let tick = 0;

// A triangle wave from 0.29 to 1 and back, in BAR_STEPS steps each way.
export function barHeight(step, phase) {
  const period = 2 * BAR_STEPS;
  const pos = (((step + Math.round(phase * period)) % period) + period) % period;
  const rise = pos <= BAR_STEPS ? pos : period - pos;
  return 0.29 + (0.71 * rise) / BAR_STEPS;
}

function drawBars() {
  for (const bars of document.querySelectorAll('.is-playing .eq-bars')) {
    const items = bars.children;
    for (let i = 0; i < items.length; i++) {
      items[i].style.transform = `scaleY(${barHeight(tick, BAR_PHASES[i % BAR_PHASES.length]).toFixed(3)})`;
    }
  }
}

function drawDiscs() {
  const turn = ((tick % DISC_STEPS) * 360) / DISC_STEPS;
  for (const disc of document.querySelectorAll('.vinyl.spinning')) {
    disc.style.transform = `rotate(${turn}deg)`;
  }
}

function step() {
  if (!wanted()) {
    syncSteppedMotion();
    return;
  }
  tick++;
  drawBars();
  drawDiscs();
}

function wanted() {
  return S.isPlaying && !document.hidden;
}

// Starts or stops the timer to match the playing state and the window.
export function syncSteppedMotion() {
  if (wanted() && !timer) {
    timer = setInterval(step, STEP_MS);
    drawBars();
    drawDiscs();
  } else if (!wanted() && timer) {
    clearInterval(timer);
    timer = 0;
  }
}

document.addEventListener('visibilitychange', syncSteppedMotion);
