// The built page in headless Chromium against ostrel-bridge, for the page
// benchmarks. Like the test harness, but results cross into the page as one
// JSON text that the page parses, as in the real web view; Playwright's
// structured value transport would otherwise dominate every figure with
// 100k entries.
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { Bridge, PAGE_PATH } from '../tests/e2e/harness.mjs';

export async function openBenchSession({ home, pagePath = PAGE_PATH, beforeLoad, viewport = { width: 1380, height: 920 } }) {
  const bridge = await Bridge.start({ home });
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--autoplay-policy=no-user-gesture-required'],
  });
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  if (process.env.BENCH_DEBUG) page.on('console', (m) => console.log('page:', m.text()));
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await context.exposeBinding('__hostCall', async (_src, name, argsJson) => {
    const t0 = Date.now();
    const text = JSON.stringify((await bridge.call(name, ...JSON.parse(argsJson))) ?? null);
    if (process.env.BENCH_DEBUG) console.log(`host ${name}: ${Date.now() - t0} ms, ${text.length} bytes`);
    return text;
  });
  await context.addInitScript((names) => {
    for (const name of names) {
      window[name] = (...args) => window.__hostCall(name, JSON.stringify(args)).then(JSON.parse);
    }
  }, bridge.bindings);
  let chain = Promise.resolve();
  bridge.onLine((line) => {
    if ('eval' in line) chain = chain.then(() => page.evaluate(line.eval).catch(() => {}));
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(pathToFileURL(pagePath).href);
  return {
    page, context, bridge,
    async close() { await browser.close(); await bridge.close(); },
  };
}

export const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
export const ms = (x) => `${x.toFixed(1)} ms`;
