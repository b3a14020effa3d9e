// The real page (or any test page) in headless Chromium, wired to a running
// ostrel-bridge: every name the host binds becomes a page global through
// exposeBinding and is forwarded to the bridge, and every script the host
// evaluates ({"eval"} lines) is evaluated in the page, in order. Each
// session gets a fresh HOME and a fresh browser profile.
//
//   const s = await openSession();              // the built ui/index.html
//   await s.page.evaluate(() => getAppVersion());
//   s.bridge.queueDialog('/music');             // answer of the next dialog
//   await s.close();
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Bridge, ROOT } from './bridge.mjs';

export { Bridge, BridgeError, ROOT } from './bridge.mjs';
export const PAGE_PATH = path.join(ROOT, 'ui/index.html');

const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];

// Opens `pagePath` (default: the built page) against a new bridge.
// Options: viewport, bridge (options for Bridge.start), beforeLoad(page)
// (e.g. to add init scripts). Returns { page, bridge, context, errors, close }.
export async function openSession({ pagePath = PAGE_PATH, viewport = { width: 1380, height: 920 },
  bridge: bridgeOptions = {}, beforeLoad } = {}) {
  if (!existsSync(pagePath)) throw new Error(`page not built: ${pagePath} (run scripts/build-ui.sh)`);
  const bridge = await Bridge.start(bridgeOptions);
  const profile = mkdtempSync(path.join(tmpdir(), 'ostrel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport,
  });
  const page = context.pages()[0] || await context.newPage();
  const pageUrl = pathToFileURL(pagePath).href;
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));

  // Only the application's own page, in its top frame, reaches the host.
  for (const name of bridge.bindings) {
    await context.exposeBinding(name, (source, ...args) => {
      if (source.frame !== source.page.mainFrame() || source.frame.url() !== pageUrl) {
        throw new Error(`${name}: not the application's page`);
      }
      return bridge.call(name, ...args);
    });
  }

  // Host scripts run in the page one after another; those that arrive
  // before the page has loaded wait for it.
  let loaded;
  let chain = new Promise((resolve) => { loaded = resolve; });
  const evalFailures = [];
  const evaluate = (line) => {
    if (!('eval' in line)) return;
    chain = chain.then(() => page.evaluate(line.eval).catch((e) => evalFailures.push(`${line.eval}: ${e.message}`)));
  };
  bridge.lines.forEach(evaluate);
  bridge.onLine(evaluate);

  // The start-up data the window's page gets with its glue.
  if (bridge.startScript) await context.addInitScript({ content: bridge.startScript });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(pageUrl);
  loaded();

  return {
    page, bridge, context, errors, evalFailures,
    // Resolves once every host script received so far has run in the page.
    settled: () => chain,
    async close() {
      await context.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
      return bridge.close();
    },
  };
}
