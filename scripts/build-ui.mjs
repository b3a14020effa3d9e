// Bundles the page's modules and style sheets into the one ui/index.html
// that the executable embeds.
import { build } from 'esbuild';
import { readFile, writeFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const page = path.join(root, 'ui/index');

async function bundle(entry, loader) {
  const out = await build({
    entryPoints: [path.join(page, entry)],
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

const [js, css, template] = await Promise.all([
  bundle('src/main.js', 'js'),
  bundle('styles/index.css', 'css'),
  readFile(path.join(page, 'index.template.html'), 'utf8'),
]);

if (!template.includes('/*@STYLE@*/') || !template.includes('/*@SCRIPT@*/')) {
  throw new Error('index.template.html lacks its style or script slot');
}
const html = template
  .replace('/*@STYLE@*/', () => guard(css, 'style'))
  .replace('/*@SCRIPT@*/', () => guard(js, 'script'));
const target = path.join(root, 'ui/index.html');
let old = '';
try { old = await readFile(target, 'utf8'); } catch { /* first build */ }
if (old !== html) await writeFile(target, html);
console.log(`ui/index.html: ${html.length} bytes`);
