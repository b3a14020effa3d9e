// Bundles each page's modules and style sheets into one HTML file that the
// executable embeds: ui/index.html (the player) and ui/mini.html (the mini
// player).
import { build } from 'esbuild';
import { readFile, writeFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

async function bundle(entry, loader) {
  const out = await build({
    entryPoints: [entry],
    bundle: true,
    write: false,
    minify: true,
    format: loader === 'js' ? 'iife' : undefined,
    target: loader === 'js' ? ['chrome110', 'safari16'] : undefined,
    legalComments: 'none',
    logLevel: 'warning',
  });
  return out.outputFiles[0].text.trim();
}

// Text that would end the inline element early must not survive into it.
function guard(text, tag) {
  return text.replace(new RegExp(`</${tag}`, 'gi'), `<\\/${tag}`);
}

// `dir` holds <name>.template.html, src/main.js and styles/<name>.css;
// the result is ui/<name>.html.
async function buildPage(name, dir) {
  const source = path.join(root, dir);
  const [js, css, template] = await Promise.all([
    bundle(path.join(source, 'src/main.js'), 'js'),
    bundle(path.join(source, `styles/${name}.css`), 'css'),
    readFile(path.join(source, `${name}.template.html`), 'utf8'),
  ]);
  if (!template.includes('/*@STYLE@*/') || !template.includes('/*@SCRIPT@*/')) {
    throw new Error(`${name}.template.html lacks its style or script slot`);
  }
  const html = template
    .replace('/*@STYLE@*/', () => guard(css, 'style'))
    .replace('/*@SCRIPT@*/', () => guard(js, 'script'));
  const target = path.join(root, `ui/${name}.html`);
  let old = '';
  try { old = await readFile(target, 'utf8'); } catch { /* first build */ }
  if (old !== html) await writeFile(target, html);
  console.log(`ui/${name}.html: ${html.length} bytes`);
}

await Promise.all([buildPage('index', 'ui/index'), buildPage('mini', 'ui/mini')]);
