// What the browser tests and the page's benchmark share: the site served by
// a plain static server (Python's http.server: no special headers; with
// TCP_NODELAY, as the web's servers have it, tools/serve-site), and
// Debian's Chromium (over its DevTools protocol) and Debian's Firefox ESR
// (over WebDriver BiDi), both driven by puppeteer-core, each time with a
// fresh profile.

import { spawn } from "node:child_process";
import { once } from "node:events";
import { readdir, readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer, { KnownDevices } from "puppeteer-core";
import { strictPolicy } from "../site.mjs";
import { latin } from "./texts.mjs";

// The page as served, and the same with the .wasm that checks itself, which
// the tests run (web/CMakeLists.txt).
export const siteDir = fileURLToPath(new URL("../../build-web/site/", import.meta.url));
export const testSiteDir = fileURLToPath(new URL("../../build-web/test-site/", import.meta.url));
const staticServer = fileURLToPath(new URL("../../tools/serve-site", import.meta.url));

// Serves `dir` on a free port of 127.0.0.1, as a plain static host does
// (tools/serve-site); resolves to { url, stop }.
export async function serve(dir = testSiteDir) {
  const server = spawn("python3", ["-u", staticServer, dir, "0"], { stdio: ["ignore", "pipe", "pipe"] });
  let complaints = "";
  server.stderr.on("data", (chunk) => (complaints += chunk)); // and its log of requests
  // Its standard output is read to the end, never closed: the server would
  // die of a broken pipe at its next word.
  let said = "";
  const port = await new Promise((resolve, reject) => {
    server.stdout.on("data", (chunk) => {
      said += chunk;
      const port = said.match(/port (\d+) \(/); // whole once what follows it has come
      if (port) resolve(port[1]);
    });
    server.on("exit", () => reject(new Error(`the static server did not start: ${said}${complaints}`)));
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    stop: async () => {
      if (server.exitCode !== null || server.signalCode !== null) return; // gone already
      const gone = once(server, "exit");
      server.kill();
      await gone;
    },
  };
}

// Chromium as this machine can run it: headless, as root without a sandbox,
// and without the background connections that its closed network refuses.
// With `userDataDir`, with that profile. With `windowed`, in a window on the
// X display (make test-web runs the tests under Xvfb), where it draws the
// desktop's classic scrollbars, as it does on Windows.
export function launchChromium({ userDataDir, windowed = false } = {}) {
  return puppeteer.launch({
    browser: "chrome",
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: !windowed,
    userDataDir,
    defaultViewport: null,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

// A page of Chromium's in a browser context of its own, which closing the
// page closes too, set up before anything loads as `options` say: the
// window's size or a phone's (its viewport, pixel ratio, touch and user
// agent), the browser's language, whether service workers are let in, and
// JavaScript.
export async function chromiumPage(
  browser,
  { viewport, deviceScaleFactor = 1, isMobile = false, hasTouch = false, userAgent, locale, serviceWorkers = "block", javaScript = true } = {},
) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const close = page.close.bind(page);
  page.close = async () => {
    await close().catch(() => {});
    await context.close();
  };
  if (viewport) await page.setViewport({ ...viewport, deviceScaleFactor, isMobile, hasTouch });
  if (userAgent || locale) {
    const cdp = await page.createCDPSession();
    if (locale) await cdp.send("Emulation.setLocaleOverride", { locale });
    await cdp.send("Network.setUserAgentOverride", {
      userAgent: userAgent ?? (await browser.userAgent()),
      ...(locale ? { acceptLanguage: locale } : {}),
    });
  }
  if (serviceWorkers === "block") await page.setBypassServiceWorker(true);
  if (!javaScript) await page.setJavaScriptEnabled(false);
  return page;
}

// Takes a page of Chromium's off the network, or back on: the page and its
// service workers, whose own fetches the page's setting does not reach.
export async function setOffline(page, offline) {
  const conditions = { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
  await page.setOfflineMode(offline);
  for (const target of page.browserContext().targets()) {
    if (target.type() !== "service_worker") continue;
    const cdp = await target.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", conditions);
  }
}

// Presses keys together, "Control+Shift+v", as a player does: each modifier
// down, the key, then the modifiers up.
export async function chord(page, keys) {
  const modifiers = keys.split("+");
  const key = modifiers.pop();
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
}

// Phones the tests have played on since before puppeteer-core drove both
// browsers, which its descriptors lack (as Playwright describes them).
const pixel7 = "Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile Safari/537.36";
const moreDevices = {
  "Pixel 7": { userAgent: pixel7, viewport: { width: 412, height: 839, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true } },
  "Pixel 7 landscape": { userAgent: pixel7, viewport: { width: 863, height: 360, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true } },
};

// A phone by its name among puppeteer's device descriptors, as both
// browsers' pages are opened with it.
export function phone(name) {
  const { viewport, userAgent } = KnownDevices[name] ?? moreDevices[name];
  const { width, height, deviceScaleFactor, isMobile, hasTouch } = viewport;
  return { viewport: { width, height }, deviceScaleFactor, isMobile, hasTouch, userAgent };
}

// Where the site in `dir` has the file the site's list names `where`:
// under its own name, or, for a file the page loads, under the name with
// its content's hash in it (fingerprint.mjs).
export async function inSite(dir, where) {
  const slash = where.lastIndexOf("/");
  const folder = where.slice(0, slash + 1);
  const [, stem, extension] = where.slice(slash + 1).match(/^(.*?)(\.[^.]*)?$/);
  const named = new RegExp(`^${stem.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}(\\.[0-9a-f]{12})?${(extension ?? "").replace(".", "\\.")}$`);
  const found = (await readdir(join(dir, folder))).filter((file) => named.test(file)).sort((a, b) => b.length - a.length);
  if (found.length === 0) throw new Error(`no ${where} in ${dir}`);
  return folder + found[0];
}

// What the tests' own hosts say each file of the site is.
const contentTypes = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".svg": "image/svg+xml", ".png": "image/png", ".webmanifest": "application/manifest+json" };

// A static host that sends no dates at all (no Last-Modified, no ETag), as
// some do: a browser then has nothing to revalidate a file with.
export async function serveWithoutDates(dir) {
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, "http://here").pathname);
    if (path.endsWith("/")) path += "index.html";
    try {
      const body = await readFile(join(dir, normalize(path)));
      response.writeHead(200, { "content-type": contentTypes[extname(path)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop() {
      const closed = new Promise((resolve) => server.close(resolve));
      server.closeAllConnections();
      return closed;
    },
  };
}

// A static host that misbehaves as real ones do, at the test's word. It
// serves each folder of `mounts` ({ "/": dir, "/games/b/": other }) with a
// date a year old and no word on caching, so that a browser keeps what it
// gets, fresh by its own reckoning, and answers "not modified" to a browser
// that asks with that date, whatever it holds; and with the strict
// Content-Security-Policy that the page plays under (site.mjs). At the
// test's word, for a path:
//   host.cut(path)       comes with no length and half its bytes, the
//                        connection then closed (a proxy, a restart, a
//                        phone's handover), which a browser takes as the
//                        whole file;
//   host.change(path)    comes whole in length, with what it returns
//                        (a Buffer) in place of its bytes;
//   host.missing(path)   is answered 404;
//   host.stalls(path)    is not answered until host.release();
// and host.down has the host take no request at all, as one gone offline.
// host.asked lists the paths asked for, host.navigations those of the
// documents the browser opened (not a service worker's fetches).
export async function serveMisbehaving(mounts) {
  const aYearAgo = new Date(Date.now() - 365 * 86_400_000).toUTCString();
  const held = [];
  const host = {
    cut: () => false,
    change: () => null,
    missing: () => false,
    stalls: () => false,
    down: false,
    asked: [],
    navigations: [],
    release() {
      for (const answer of held.splice(0)) answer();
    },
  };
  const server = createServer(async (request, response) => {
    if (host.down) {
      request.socket.destroy();
      return;
    }
    const path = decodeURIComponent(new URL(request.url, "http://here").pathname);
    host.asked.push(path);
    const mode = request.headers["sec-fetch-mode"];
    if (mode === "navigate" || (!mode && /text\/html/.test(request.headers.accept ?? ""))) host.navigations.push(path);
    const mount = Object.keys(mounts).sort((a, b) => b.length - a.length).find((folder) => path.startsWith(folder));
    let file = path.slice(mount.length);
    if (file === "" || file.endsWith("/")) file += "index.html";
    let body;
    try {
      if (host.missing(path)) throw new Error("missing");
      body = await readFile(join(mounts[mount], normalize(file)));
    } catch {
      response.writeHead(404).end();
      return;
    }
    body = host.change(path, body) ?? body;
    const type = contentTypes[extname(file)] ?? (extname(file) === "" ? "text/plain" : "application/octet-stream"); // a LICENSE
    const headers = { "content-type": type, "last-modified": aYearAgo, "content-security-policy": strictPolicy };
    const answer = () => {
      if (request.headers["if-modified-since"] === aYearAgo) {
        response.writeHead(304, { "last-modified": aYearAgo }).end();
        return;
      }
      if (!host.cut(path)) {
        response.writeHead(200, { ...headers, "content-length": body.length }).end(body);
        return;
      }
      const head = ["HTTP/1.1 200 OK", ...Object.entries(headers).map(([name, value]) => `${name}: ${value}`), "connection: close", "", ""];
      request.socket.end(Buffer.concat([Buffer.from(head.join("\r\n")), body.subarray(0, body.length >> 1)]));
    };
    if (host.stalls(path)) held.push(answer);
    else answer();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  host.url = `http://127.0.0.1:${server.address().port}/`;
  host.stop = () => {
    held.length = 0;
    const closed = new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
    return closed;
  };
  return host;
}

// With `languages` ("bg-BG"), a Firefox whose preferred languages are those.
export function launchFirefox({ languages } = {}) {
  return puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.FIREFOX ?? "/usr/bin/firefox-esr",
    headless: true,
    extraPrefsFirefox: languages ? { "intl.accept_languages": languages } : {},
  });
}

// ---- Reading the terminal and typing at it, the same in both browsers ----

// Every line of the terminal, scrollback included, as text without the
// spaces at its end.
export async function linesOf(page) {
  const lines = await page.evaluate(linesOfPage);
  if (lines === null) throw new Error("no terminal on the page");
  return lines;
}
// The same, run in the page: null where it has no terminal (yet).
function linesOfPage() {
  if (window.terminal === undefined) return null;
  const buffer = window.terminal.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString().trimEnd());
  return lines;
}

export async function screenOf(page) {
  const lines = await evaluateUnlessLoading(page, null, linesOfPage);
  return lines === null ? "(no terminal)" : lines.join("\n").trimEnd();
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What `page.evaluate(...)` gives, or `otherwise` while the page is being
// loaded anew (as the page does itself for a file that came cut short).
async function evaluateUnlessLoading(page, otherwise, ...evaluated) {
  try {
    return await page.evaluate(...evaluated);
  } catch (error) {
    if (/context|navigat|destroyed|discarded/i.test(error.message)) return otherwise;
    throw error;
  }
}

// Waits until `seen` holds for the terminal's lines; fails showing them.
export async function waitFor(page, what, seen, timeout = 5000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const now = await evaluateUnlessLoading(page, null, linesOfPage);
    if (now && seen(now)) return now;
    if (Date.now() > deadline) {
      throw new Error(`waited for ${what}; the player saw:\n${now ? now.join("\n").trimEnd() : "(no terminal)"}`);
    }
    await pause(20);
  }
}

// Waits until `holds(arg)`, run in the page, is true, looking every
// `interval` ms; the same in both browsers, whose own ways to wait differ.
export async function until(page, what, holds, arg, { timeout = 5000, interval = 20 } = {}) {
  const deadline = Date.now() + timeout;
  while (!(await evaluateUnlessLoading(page, false, holds, arg))) {
    if (Date.now() > deadline) throw new Error(`waited for ${what}; the player saw:\n${await screenOf(page)}`);
    await pause(interval);
  }
}

export const count = (lines, text) => lines.filter((line) => line.includes(text)).length;
export const lastLine = (lines) => lines.filter((line) => line.trim() !== "").at(-1) ?? "";

export async function enter(page, keys = "") {
  if (keys) await page.keyboard.type(keys);
  await page.keyboard.press("Enter");
}

export const menuPrompt = latin.menuPrompt;
export const helpPrompt = latin.helpPrompt;
export { gameOver } from "../look.js";

// Palette indices as the terminal stores SGR colours, by the game's names
// for them: { black: 0, Red: 9, Normal: 7, Green: 10 } (colours.h).
export { paletteIndex as colour } from "../colours.mjs";

// The colours of the cell where `text` starts on the last line that has it.
export async function coloursOf(page, text) {
  const found = await page.evaluate((text) => {
    const buffer = window.terminal.buffer.active;
    for (let y = buffer.length - 1; y >= 0; y--) {
      const line = buffer.getLine(y);
      const x = line.translateToString(true).indexOf(text);
      if (x < 0) continue;
      const cell = line.getCell(x);
      const of = (isPalette, isDefault, value) =>
        isPalette ? value : isDefault ? "the terminal's own" : `not from the palette: ${value}`;
      return {
        fg: of(cell.isFgPalette(), cell.isFgDefault(), cell.getFgColor()),
        bg: of(cell.isBgPalette(), cell.isBgDefault(), cell.getBgColor()),
      };
    }
    return null;
  }, text);
  if (!found) throw new Error(`no "${text}" on the screen:\n${await screenOf(page)}`);
  return found;
}

// From the digit-count prompt: a round of two digits (1 to 99), up to the
// prompt for its first guess.
export async function startRoundOfTwoDigits(page) {
  await waitFor(page, "the digit-count prompt", (lines) => lastLine(lines).endsWith(`${latin.digitCountLimit} :`));
  await enter(page, "2");
  await waitFor(page, "the first guess's prompt", (lines) => lastLine(lines).includes(latin.guessPrompt));
}

// From the digit-count prompt on: a round of two digits, found by halving
// the range with the hints. `beforeFirst` runs before the first guess is
// typed. Resolves to the guesses; the last one is the hidden number.
export async function playRoundByHalving(page, { beforeFirst = async () => {} } = {}) {
  await startRoundOfTwoDigits(page);
  const guesses = [];
  let low = 1;
  let high = 99;
  for (let guess = 50; ; guess = Math.floor((low + high) / 2)) {
    if (guesses.length === 0) await beforeFirst();
    await enter(page, String(guess));
    guesses.push(guess);
    const shown = await waitFor(page, `an answer to ${guess}`, (lines) =>
      count(lines, latin.higher) + count(lines, latin.lower) + count(lines, latin.won) >= guesses.length,
    );
    const last = lastLine(shown);
    if (last.includes(latin.playAgainKeys)) return { guesses, shown };
    if (last.startsWith(latin.higher)) low = guess + 1;
    else if (last.startsWith(latin.lower)) high = guess - 1;
    else throw new Error(`no hint after ${guess}:\n${shown.join("\n").trimEnd()}`);
    if (guesses.length >= 8) throw new Error("halving finds a number up to 99 in 7 guesses");
  }
}
