// Measures the web page (make web first): the weight of the site, gzipped as
// a static host would send it, the size of the .wasm, and the time from
// navigation to the menu on screen on a first visit (a fresh browser, hence a
// fresh profile, each time) in headless Chromium. Prints; asserts nothing.
//
//   node bench/web.mjs [RUNS]     (make bench-web)

import { readdir, readFile } from "node:fs/promises";
import { join, relative } from "node:path";
import { gzipSync } from "node:zlib";
import { launchChromium, serve, siteDir } from "../web/test/support.mjs";

const runs = Number(process.argv[2] ?? 15);
const KiB = 1024;

async function filesUnder(dir) {
  const entries = await readdir(dir, { withFileTypes: true, recursive: true });
  return entries.filter((e) => e.isFile()).map((e) => join(e.parentPath ?? e.path, e.name));
}

async function weigh() {
  let raw = 0;
  let gzipped = 0;
  let wasm = null;
  for (const file of await filesUnder(siteDir)) {
    if (file.endsWith(".map")) continue; // only for a debugger, never loaded by the page
    const bytes = await readFile(file);
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    if (relative(siteDir, file) === "tumbarelokvinat.wasm") wasm = { raw: bytes.length, gzipped: packed };
  }
  return { raw, gzipped, wasm };
}

// Milliseconds from the start of navigation to the first frame that shows
// the menu's prompt, watched from inside the page at every frame.
function watchForMenu() {
  const frame = () => {
    const buffer = window.terminal?.buffer?.active;
    for (let y = 0; buffer && y < buffer.length; y++) {
      if (buffer.getLine(y).translateToString().includes("Vashiq izbor:")) {
        window.menuShownAt = performance.now();
        return;
      }
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

async function timeToMenu(url) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.addInitScript(watchForMenu);
    await page.goto(url);
    const shown = await page.waitForFunction(() => window.menuShownAt, null, { timeout: 10000 });
    return shown.jsonValue();
  } finally {
    await browser.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const weight = await weigh();
const server = await serve();
const times = [];
try {
  for (let i = 0; i < runs; i++) times.push(await timeToMenu(server.url));
} finally {
  await server.stop();
}

const kib = (bytes) => `${(bytes / KiB).toFixed(1)} KiB`;
console.log(`Tumbarelokvinat web page, ${new Date().toISOString().slice(0, 10)}\n`);
console.log("| measure | measured | budget |");
console.log("| --- | --- | --- |");
console.log(`| the whole site, gzipped (source maps aside) | ${kib(weight.gzipped)} | 500 KiB |`);
console.log(`| the whole site, as stored | ${kib(weight.raw)} | |`);
console.log(`| tumbarelokvinat.wasm | ${kib(weight.wasm.raw)} | 300 KiB |`);
console.log(`| tumbarelokvinat.wasm, gzipped | ${kib(weight.wasm.gzipped)} | |`);
console.log(
  `| navigation to the menu, first visit (median of ${runs}) | ${median(times).toFixed(0)} ms | 1000 ms |`,
);
console.log(`| the same, slowest of ${runs} | ${Math.max(...times).toFixed(0)} ms | |`);
