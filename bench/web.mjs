// Measures the web page (make web first) as a visitor waits for it, in
// headless Chromium, beside a yardstick: the bare page, which only links
// xterm.js's stylesheet, loads its module, makes a terminal with the page's
// options (read from the page), opens it and writes the same menu bytes,
// built here in a folder of its own. Prints; asserts nothing.
//
//   node bench/web.mjs [RUNS] [--only PART]     (make bench-web)
//
// PART is one of visits, throttled, slow, pastes, heap, engines: that
// measure alone.
//
// - the weight of the site, gzipped as a static host would send it;
// - navigation to the first frame that shows the menu's prompt, on a first
//   visit (a fresh browser context each time), the page and the yardstick
//   alternating, medians of RUNS each, the steps on the way (the first
//   text, the terminal open, its first row drawn), and, for the page, the
//   game ready after it (its files are asked for once the menu is drawn);
// - the same first visits with the processor throttled 4 times, as a
//   phone's (the DevTools protocol's CPU throttling);
// - on an emulated slow connection (150 ms latency, 1.6 Mbit/s down): the
//   first text on screen, the terminal, the menu, and the game ready;
// - two big pastes at the menu, the longest task and largest heap meanwhile;
// - the page's heap once collected, after 1,000 and 10,000 rounds typed a
//   line at a time, and after the paste of a million lines;
// - first visits in Firefox ESR and WebKit, the page and the yardstick
//   alternating as in Chromium. Their drivers cannot run a script in a
//   page before it loads, so each page is served with the same watching
//   module at the head of its page (watch.js), and the driver looks in only
//   once the document is parsed.

import { cp, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { firstScreen } from "../web/game.js";
import { siteFiles } from "../web/site.mjs";
import { environmentOf, gameOver } from "../web/look.js";
import { latin } from "../web/test/texts.mjs";
import { chord, chromiumPage, inSite, launchChromium, launchFirefox, serve, siteDir } from "../web/test/support.mjs";
import { launchWebKit, whyNoWebKit } from "../web/test/webkit.mjs";

const runs = Number(process.argv.slice(2).find((word) => /^\d+$/.test(word)) ?? 25);
const only = process.argv.includes("--only") ? process.argv[process.argv.indexOf("--only") + 1] : null;
const measuring = (part) => only === null || only === part;
const throttle = 4;
const slowRuns = 5;
const KiB = 1024;
const slowLine = { offline: false, latency: 150, downloadThroughput: 200_000, uploadThroughput: 100_000 };

async function weigh() {
  let raw = 0;
  let gzipped = 0;
  let wasm = null;
  for (const { where, role } of siteFiles) {
    if (role === "extra") continue; // never loaded by the page
    const file = join(siteDir, await inSite(siteDir, where));
    const bytes = await readFile(file);
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    if (where === "tumbarelokvinat.wasm") wasm = { raw: bytes.length, gzipped: packed };
  }
  return { raw, gzipped, wasm };
}

// What the game writes to a terminal up to its menu's prompt, with its line
// ends as the page's pty sends them (CR LF).
async function menuBytes() {
  const module = await WebAssembly.compile(await readFile(join(siteDir, await inSite(siteDir, "tumbarelokvinat.wasm"))));
  const menu = Buffer.from(await firstScreen(module, environmentOf("latin"))).toString("latin1");
  return [...Buffer.from(menu.replaceAll("\n", "\r\n"), "latin1")];
}

// The options the page's terminal was made with, read from the page itself
// (xterm.js keeps them), for the yardstick to make its own with.
async function pageTerminalOptions(browser, url) {
  const page = await chromiumPage(browser, { viewport: { width: 1000, height: 640 } });
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.terminal);
    return await page.evaluate(() => {
      const { cols, rows, cursorBlink, fontFamily, fontSize, screenReaderMode, theme, windowOptions } = window.terminal.options;
      return { cols, rows, cursorBlink, fontFamily, fontSize, screenReaderMode, theme, windowOptions };
    });
  } finally {
    await page.close();
  }
}

// The bare page: xterm.js's stylesheet by one <link rel="stylesheet">, its
// module, a terminal made with the page's options and opened, and the
// menu's bytes written. Nothing of the page's own.
async function buildYardstick(dir, options) {
  await cp(join(siteDir, await inSite(siteDir, "vendor/xterm/xterm.js")), join(dir, "vendor/xterm/xterm.js"));
  await cp(new URL("../web/node_modules/@xterm/xterm/css/xterm.css", import.meta.url), join(dir, "vendor/xterm/xterm.css"));
  await writeFile(
    join(dir, "index.html"),
    `<!doctype html>
<html lang="bg">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title>Tumbarelokvinat: the yardstick</title>
  <link rel="stylesheet" href="vendor/xterm/xterm.css">
  <script type="module">
    import { Terminal } from "./vendor/xterm/xterm.js";
    const terminal = new Terminal(${JSON.stringify(options)});
    terminal.open(document.getElementById("screen"));
    window.terminal = terminal;
    terminal.write(new Uint8Array(${JSON.stringify(await menuBytes())}));
  </script>
</head>
<body><div id="screen"></div></body>
</html>
`,
  );
}

// Milliseconds from the start of navigation to the first frame that shows
// the first text, the terminal, and the menu's prompt, watched from inside
// the page at every frame. The watch calls the benchmark back once the menu
// is there, and then once the game is ready: the page offers the switch of
// edition once the game runs (the yardstick never does).
function watch(prompt) {
  const ready = () => {
    if (document.getElementById("edition")?.hidden === false) {
      window.readyAt = performance.now();
      window.gameReady?.();
      return;
    }
    requestAnimationFrame(ready);
  };
  const frame = () => {
    const buffer = window.terminal?.buffer?.active;
    if (buffer && window.terminalAt === undefined) window.terminalAt = performance.now();
    for (let y = 0; buffer && y < buffer.length; y++) {
      const row = buffer.getLine(y).translateToString(true);
      if (row && window.drawnAt === undefined) window.drawnAt = performance.now();
      if (row.includes(prompt)) {
        window.menuAt = performance.now();
        window.menuShown?.();
        requestAnimationFrame(ready);
        return;
      }
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// Nothing of the driver's runs in the page until the menu is there. Waiting
// for the load event and then polling with waitForFunction has it evaluate
// its own injected script in the page first, some 30-50 ms of the main
// thread here: it landed between the game's first write and the menu, and
// held up the page about twice as long as the yardstick.
async function visit(browser, url, { line, slowdown, untilReady = true } = {}) {
  const page = await chromiumPage(browser, { viewport: { width: 1000, height: 640 }, serviceWorkers: "allow" });
  try {
    if (line || slowdown) {
      const cdp = await page.createCDPSession();
      if (line) {
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions", line);
      }
      // A phone's processor: the page's main thread `slowdown` times slower.
      if (slowdown) await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    }
    let menuShown;
    let gameReady;
    const shown = new Promise((resolve) => (menuShown = resolve));
    const ready = new Promise((resolve) => (gameReady = resolve));
    await page.exposeFunction("menuShown", () => menuShown());
    await page.exposeFunction("gameReady", () => gameReady());
    await page.evaluateOnNewDocument(watch, latin.menuPrompt);
    page.goto(url).catch(() => {}); // timed by the page itself, not by its load
    await withTimeout(shown, 30_000, `no menu within 30 s at ${url}`);
    if (untilReady) await withTimeout(ready, 30_000, `no game within 30 s at ${url}`);
    return await page.evaluate(() => ({
      text: performance.getEntriesByName("first-contentful-paint")[0]?.startTime,
      terminal: window.terminalAt,
      drawn: window.drawnAt,
      menu: window.menuAt,
      ready: window.readyAt,
    }));
  } finally {
    await page.close();
  }
}

// A copy of the site in `dir` at `copy`, with the watch at the head of its
// page, as a module of its own before any other script.
async function withWatch(dir, copy) {
  await cp(dir, copy, { recursive: true });
  await writeFile(join(copy, "watch.js"), `(${watch})(${JSON.stringify(latin.menuPrompt)});\n`);
  const index = join(copy, "index.html");
  const html = await readFile(index, "utf8");
  const first = html.search(/<script\b/);
  await writeFile(index, `${html.slice(0, first)}<script type="module" src="watch.js"></script>\n  ${html.slice(first)}`);
}

// When the page has drawn its menu, asked once it has been parsed.
const menuTime = () =>
  new Promise((resolve) => {
    const check = () => (window.menuAt !== undefined ? resolve(window.menuAt) : setTimeout(check, 50));
    check();
  });

// A first visit in Firefox (a browser context of its own) or WebKit (a
// session, and so a profile, of its own): when the menu was drawn.
async function engineVisit(engine, url) {
  if (engine.name === "WebKit") {
    const page = await engine.driver.newPage();
    try {
      await page.open(url);
      // Looked into once the page is the one asked for (not the blank one
      // before it), and then once more, to wait for its menu.
      while ((await page.evaluate(() => location.href).catch(() => "")) !== url) await new Promise((resolve) => setTimeout(resolve, 20));
      return await withTimeout(page.evaluate(menuTime), 30_000, `no menu within 30 s at ${url}`);
    } finally {
      await page.close();
    }
  }
  const context = await engine.driver.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1000, height: 640 });
    await page.goto(url, { waitUntil: "domcontentloaded" });
    return await withTimeout(page.evaluate(menuTime), 30_000, `no menu within 30 s at ${url}`);
  } finally {
    await context.close();
  }
}

async function heapOnceCollected(page) {
  const cdp = await page.createCDPSession();
  await cdp.send("HeapProfiler.collectGarbage");
  return (await cdp.send("Runtime.getHeapUsage")).usedSize;
}

// A paste, taken in and played through at the menu (the game ends at its
// last line): the longest task the page ran meanwhile, its largest heap (as
// sampled), and how long it took.
async function pasteRun(browser, url, text, { heapAfter = false } = {}) {
  const page = await chromiumPage(browser, { viewport: { width: 1000, height: 640 }, serviceWorkers: "allow" });
  try {
    await page.browserContext().overridePermissions(url, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    await page.evaluateOnNewDocument(() => {
      window.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const task of list.getEntries()) window.longestTask = Math.max(window.longestTask, task.duration);
      }).observe({ type: "longtask", buffered: true });
    });
    await page.goto(url);
    await page.waitForFunction(
      (prompt) => {
        const buffer = window.terminal?.buffer.active;
        for (let y = 0; buffer && y < buffer.length; y++)
          if (buffer.getLine(y).translateToString().includes(prompt)) return true;
        return false;
      },
      {},
      latin.menuPrompt,
    );
    await page.click(".xterm-screen");
    await page.evaluate((text) => navigator.clipboard.writeText(text), text);
    await page.evaluate(() => (window.longestTask = 0));
    const started = Date.now();
    await chord(page, "Control+v");
    let heap = 0;
    for (;;) {
      const now = await page.evaluate((gameOver) => ({
        heap: performance.memory.usedJSHeapSize,
        over: window.terminal.buffer.active.getLine(window.terminal.buffer.active.baseY + window.terminal.buffer.active.cursorY - 1)
          ?.translateToString(true).startsWith(gameOver),
      }), gameOver);
      heap = Math.max(heap, now.heap);
      if (now.over) break;
      if (Date.now() - started > 600_000) throw new Error("a paste not played through in 10 minutes");
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    const collected = heapAfter ? await heapOnceCollected(page) : undefined;
    return { took: Date.now() - started, longest: await page.evaluate(() => window.longestTask), heap, collected };
  } finally {
    await page.close();
  }
}

// Rounds typed as a player types them, a line at a time, each once the game
// waits for it: a digit count that is rejected, then n for the menu. Runs in
// the page.
async function typeRounds(count, lines) {
  const terminal = window.terminal;
  const lastLine = () => {
    const buffer = terminal.buffer.active;
    return buffer.getLine(buffer.baseY + buffer.cursorY)?.translateToString(true).trimEnd() ?? "";
  };
  const shows = (prompt) =>
    new Promise((resolve) => {
      if (lastLine().endsWith(prompt)) return resolve();
      const watching = terminal.onWriteParsed(() => {
        if (!lastLine().endsWith(prompt)) return;
        watching.dispose();
        resolve();
      });
    });
  for (let i = 0; i < count; i++)
    for (const [typed, prompt] of lines) {
      terminal.input(typed);
      await shows(prompt);
    }
}

// The page's heap once collected (through the DevTools protocol), after
// each count of rounds typed in one visit, and after a paste of a million
// empty lines played through in another: the same, within noise, however
// long the game is played.
async function heapRun(browser, url, counts) {
  const lines = [
    ["1\r", latin.digitCountLimit + " :"],
    ["0\r", latin.playAgainKeys],
    ["n\r", latin.menuPrompt],
  ];
  const page = await chromiumPage(browser, { viewport: { width: 1000, height: 640 }, serviceWorkers: "allow" });
  try {
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById("edition")?.hidden === false);
    await page.click(".xterm-screen");
    const after = { start: await heapOnceCollected(page) };
    let typed = 0;
    for (const count of counts) {
      await page.evaluate(typeRounds, count - typed, lines);
      typed = count;
      after[count] = await heapOnceCollected(page);
    }
    return after;
  } finally {
    await page.close();
  }
}

function withTimeout(promise, ms, message) {
  let timer;
  const late = new Promise((_, reject) => (timer = setTimeout(() => reject(new Error(message)), ms)));
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${Math.round(value)} ms`;

const weight = await weigh();
const site = await serve(siteDir);
const browser = await launchChromium();
const yardstickDir = await mkdtemp(join(tmpdir(), "tumbarelokvinat-yardstick-"));
await buildYardstick(yardstickDir, await pageTerminalOptions(browser, site.url));
const yardstick = await serve(yardstickDir);
const page = [];
const alone = [];
const throttled = { page: [], alone: [] };
const slow = [];
const pastes = {};
let heaps = null;
const engines = []; // first visits in Firefox and WebKit
try {
  for (let i = 0; measuring("visits") && i < runs; i++) {
    page.push(await visit(browser, site.url));
    alone.push(await visit(browser, yardstick.url, { untilReady: false }));
  }
  for (let i = 0; measuring("throttled") && i < runs; i++) {
    throttled.page.push(await visit(browser, site.url, { slowdown: throttle, untilReady: false }));
    throttled.alone.push(await visit(browser, yardstick.url, { slowdown: throttle, untilReady: false }));
  }
  for (let i = 0; measuring("slow") && i < slowRuns; i++) slow.push(await visit(browser, site.url, { line: slowLine }));
  if (measuring("pastes") || measuring("heap"))
    pastes.lines = await pasteRun(browser, site.url, `${"\n".repeat(1_000_000)}3\n`, { heapAfter: true });
  if (measuring("pastes")) pastes.line = await pasteRun(browser, site.url, `${"x".repeat(5_000_000)}\n`);
  if (measuring("heap")) heaps = await heapRun(browser, site.url, [1_000, 10_000]);
  if (measuring("engines")) {
    const watched = await mkdtemp(join(tmpdir(), "tumbarelokvinat-watched-"));
    await withWatch(siteDir, join(watched, "page"));
    await withWatch(yardstickDir, join(watched, "alone"));
    const served = await serve(watched);
    try {
      for (const [name, launch, why] of [
        ["Firefox ESR", launchFirefox, null],
        ["WebKit", launchWebKit, whyNoWebKit()],
      ]) {
        if (why) {
          engines.push({ name, why });
          continue;
        }
        const engine = { name, driver: await launch(), page: [], alone: [] };
        try {
          for (let i = 0; i < runs; i++) {
            engine.page.push(await engineVisit(engine, `${served.url}page/`));
            engine.alone.push(await engineVisit(engine, `${served.url}alone/`));
          }
        } finally {
          await engine.driver.close();
        }
        engines.push(engine);
      }
    } finally {
      await served.stop();
      await rm(watched, { recursive: true });
    }
  }
} finally {
  await browser.close();
  await site.stop();
  await yardstick.stop();
  await rm(yardstickDir, { recursive: true });
}

const kib = (bytes) => `${(bytes / KiB).toFixed(1)} KiB`;
const mib = (bytes) => `${(bytes / KiB / KiB).toFixed(2)} MiB`;
// The spread of ratios between the page's and the yardstick's visits, the
// one after the other: the middle half of them.
const spread = (pages, alones) => {
  const ratios = pages.map((v, i) => v.menu / alones[i].menu).sort((a, b) => a - b);
  return `${ratios[Math.floor(ratios.length / 4)].toFixed(2)} to ${ratios[Math.floor((ratios.length * 3) / 4)].toFixed(2)}`;
};
console.log(`Tumbarelokvinat web page, ${new Date().toISOString().slice(0, 10)}\n`);
console.log("| measure | measured | goal |");
console.log("| --- | --- | --- |");
console.log(`| the whole site, gzipped (source maps and licences aside) | ${kib(weight.gzipped)} | 500 KiB |`);
console.log(`| the whole site, as stored | ${kib(weight.raw)} | |`);
console.log(`| tumbarelokvinat.wasm | ${weight.wasm.raw.toLocaleString("en")} bytes | 32 KiB |`);
console.log(`| tumbarelokvinat.wasm, gzipped | ${kib(weight.wasm.gzipped)} | |`);
// A step not reported in a visit (the first paint's entry can come after
// the menu on a throttled processor) counts in no median.
const steps = (visits, keys) =>
  keys
    .map((key) => visits.map((v) => v[key]).filter((value) => value !== undefined))
    .map((values) => (values.length ? ms(median(values)) : "not reported"))
    .join(", ");
if (page.length) {
  const pageMenu = median(page.map((v) => v.menu));
  const aloneMenu = median(alone.map((v) => v.menu));
  console.log(`| navigation to the menu, first visit (median of ${runs}) | ${ms(pageMenu)} | |`);
  console.log(`| the yardstick: the bare page, xterm.js and the menu bytes alone (median of ${runs}) | ${ms(aloneMenu)} | |`);
  console.log(`| the page against the yardstick (middle half of the visit pairs) | ${(pageMenu / aloneMenu).toFixed(2)} (${spread(page, alone)}) | 1.15 at most |`);
  // Where the difference goes: each step's median, from navigation.
  console.log(`| the page: first text, terminal open, first row drawn, menu, game ready | ${steps(page, ["text", "terminal", "drawn", "menu", "ready"])} | |`);
  console.log(`| the yardstick: terminal open, first row drawn, menu | ${steps(alone, ["terminal", "drawn", "menu"])} | |`);
  console.log(`| the page, slowest of ${runs} | ${ms(Math.max(...page.map((v) => v.menu)))} | |`);
}
if (throttled.page.length) {
  const pageMenu = median(throttled.page.map((v) => v.menu));
  const aloneMenu = median(throttled.alone.map((v) => v.menu));
  console.log(`| processor ${throttle}× slower: the page, the yardstick (medians of ${runs}) | ${ms(pageMenu)}, ${ms(aloneMenu)} | |`);
  console.log(`| processor ${throttle}× slower: the page against the yardstick | ${(pageMenu / aloneMenu).toFixed(2)} (${spread(throttled.page, throttled.alone)}) | 1.15 at most |`);
  console.log(`| processor ${throttle}× slower: the page's first text, terminal open, first row drawn, menu | ${steps(throttled.page, ["text", "terminal", "drawn", "menu"])} | |`);
  console.log(`| processor ${throttle}× slower: the yardstick's terminal open, first row drawn, menu | ${steps(throttled.alone, ["terminal", "drawn", "menu"])} | |`);
}
if (slow.length) {
  console.log(`| slow line: first text on screen (median of ${slowRuns}) | ${ms(median(slow.map((v) => v.text)))} | 1000 ms |`);
  console.log(`| slow line: the terminal open | ${ms(median(slow.map((v) => v.terminal)))} | |`);
  console.log(`| slow line: the menu | ${ms(median(slow.map((v) => v.menu)))} | |`);
  console.log(`| slow line: the game ready | ${ms(median(slow.map((v) => v.ready)))} | |`);
}
for (const [what, run] of [["1,000,000 empty lines, then 3", pastes.lines], ["one line of 5,000,000 letters", pastes.line]]) {
  if (!run || !measuring("pastes")) continue;
  console.log(`| paste of ${what}: the longest task | ${ms(run.longest)} | 250 ms |`);
  console.log(`| paste of ${what}: the heap at most, played through in | ${(run.heap / KiB / KiB).toFixed(1)} MiB, ${(run.took / 1000).toFixed(1)} s | |`);
}
if (heaps) {
  const counts = Object.keys(heaps).filter((key) => key !== "start");
  console.log(`| the heap once collected: at the menu, after ${counts.map((n) => Number(n).toLocaleString("en")).join(", ")} rounds typed | ${[heaps.start, ...counts.map((n) => heaps[n])].map(mib).join(", ")} | the same |`);
  console.log(`| the heap once collected, after the paste of 1,000,000 lines | ${mib(pastes.lines.collected)} | the same |`);
}
for (const engine of engines) {
  if (engine.why) {
    console.log(`| ${engine.name}: not measured | ${engine.why} | |`);
    continue;
  }
  const pageMenu = median(engine.page);
  const aloneMenu = median(engine.alone);
  const ratios = engine.page.map((v, i) => v / engine.alone[i]).sort((a, b) => a - b);
  const middle = `${ratios[Math.floor(ratios.length / 4)].toFixed(2)} to ${ratios[Math.floor((ratios.length * 3) / 4)].toFixed(2)}`;
  console.log(`| ${engine.name}, first visit, the page and the yardstick, both watched (medians of ${runs}) | ${ms(pageMenu)}, ${ms(aloneMenu)} | |`);
  console.log(`| ${engine.name}: the page against the yardstick (middle half of the visit pairs) | ${(pageMenu / aloneMenu).toFixed(2)} (${middle}) | 1.15 at most |`);
}
