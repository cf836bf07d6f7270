// WebKit, as the tests drive it: Debian's WebKitGTK, its MiniBrowser started
// by WebKitWebDriver with --automation on the X display (make test-web runs
// the tests under Xvfb), over classic W3C WebDriver, which is all that
// WebKit's driver speaks (no BiDi, no DevTools protocol). Each page is a
// session of its own, with a fresh ephemeral profile, and offers the few of
// puppeteer's page methods that the tests call (goto, reload, evaluate,
// title, click, tap, the keyboard and mouse, close), so that one table of
// tests runs in all three engines; and enterFrame(), for a page in a frame
// of a phone's width, which a window of WebKitGTK's is never.
//
// What classic WebDriver cannot reach, the tests do otherwise or not at
// all: the network is taken away by the test's host going down (there is
// no setting for it here); a phone's width is a same-origin frame's; the
// browser's language, a page's console and its errors are not reached.

import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync } from "node:fs";
import { createServer } from "node:net";

const miniBrowsers = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser"];
export const miniBrowser = process.env.MINIBROWSER ?? miniBrowsers.find((path) => existsSync(path));
const driverPath = process.env.WEBKITWEBDRIVER ?? "/usr/bin/WebKitWebDriver";

// Why WebKit cannot be driven here, or null where it can.
export function whyNoWebKit() {
  if (!existsSync(driverPath)) return `no ${driverPath} (Debian's webkit2gtk-driver)`;
  if (!miniBrowser) return "no MiniBrowser in WebKitGTK's library folder (Debian's libwebkit2gtk-4.1-0)";
  if (!process.env.DISPLAY) return "no X display: MiniBrowser needs one (xvfb-run)";
  return null;
}

const freePort = () =>
  new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

// WebKit's driver, started; resolves to { newPage, close }.
export async function launchWebKit() {
  const port = await freePort();
  const driver = spawn(driverPath, [`--port=${port}`], { stdio: ["ignore", "ignore", "pipe"] });
  let complaints = "";
  driver.stderr.on("data", (chunk) => (complaints += chunk));
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 10_000;
  for (;;) {
    const ready = await fetch(`${base}/status`)
      .then((response) => response.json())
      .then(({ value }) => value?.ready === true)
      .catch(() => false);
    if (ready) break;
    if (driver.exitCode !== null || Date.now() > deadline) throw new Error(`WebKitWebDriver did not start: ${complaints}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {
    newPage: (options) => openSession(base, options),
    async close() {
      if (driver.exitCode !== null) return;
      const gone = once(driver, "exit");
      driver.kill();
      await gone;
    },
  };
}

// How WebDriver names an element it found.
const elementKey = "element-6066-11e4-a52e-4f735466cecf";

// The keys WebDriver names by code points of its own.
const keyCodes = {
  Enter: "\uE007",
  Backspace: "\uE003",
  Tab: "\uE004",
  Escape: "\uE00C",
  Control: "\uE009",
  Shift: "\uE008",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
};

async function openSession(base, { viewport = { width: 1000, height: 640 } } = {}) {
  const created = await command(base, "POST", "/session", {
    capabilities: {
      alwaysMatch: {
        // The tests wait for what they want to see; a page that waits for a
        // stalled file is no reason to hold the driver.
        pageLoadStrategy: "none",
        "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] },
      },
    },
  });
  const session = `/session/${created.sessionId}`;
  const send = (method, path, body) => command(base, method, `${session}${path}`, body);
  // The viewport, as near as the window's frame lets it be (and no
  // narrower than WebKitGTK's windows go).
  await send("POST", "/window/rect", { width: Math.max(viewport.width, 447), height: viewport.height });

  // Waits for the document that a navigation opens, `until` its readiness.
  const arrived = async (navigate, until = "load") => {
    await send("POST", "/execute/sync", { script: "window.__leftBehind = true", args: [] }).catch(() => {});
    await navigate();
    const wanted = until === "domcontentloaded" ? ["interactive", "complete"] : ["complete"];
    const deadline = Date.now() + 30_000;
    for (;;) {
      const state = await send("POST", "/execute/sync", {
        script: "return window.__leftBehind ? null : document.readyState",
        args: [],
      }).catch(() => null);
      if (wanted.includes(state)) return;
      if (Date.now() > deadline) throw new Error(`the page did not reach "${until}"`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  };

  const keys = (actions) => send("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  return {
    engine: "WebKit",
    goto: (url, { waitUntil } = {}) => arrived(() => send("POST", "/url", { url }), waitUntil),
    open: (url) => send("POST", "/url", { url }), // and no wait

    reload: ({ waitUntil } = {}) => arrived(() => send("POST", "/refresh", {}), waitUntil),
    url: () => send("GET", "/url"),
    title: () => send("GET", "/title"),
    // `fn` run in the page with `args`, as puppeteer's evaluate() does:
    // its value, awaited, comes back as JSON.
    async evaluate(fn, ...args) {
      const script = `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn})(...arguments[0])).then(
          (value) => done({ value: value === undefined ? null : value }),
          (error) => done({ error: String(error && error.stack ? error.stack : error) }));`;
      const outcome = await send("POST", "/execute/async", { script, args: [args] });
      if (outcome && "error" in outcome) throw new Error(`evaluating in the page: ${outcome.error}`);
      return outcome?.value ?? undefined;
    },
    keyboard: {
      type: (text) => keys([...text].flatMap((key) => [{ type: "keyDown", value: key }, { type: "keyUp", value: key }])),
      press: (name) => keys([{ type: "keyDown", value: keyCodes[name] ?? name }, { type: "keyUp", value: keyCodes[name] ?? name }]),
      down: (name) => keys([{ type: "keyDown", value: keyCodes[name] ?? name }]),
      up: (name) => keys([{ type: "keyUp", value: keyCodes[name] ?? name }]),
    },
    // A click of the mouse at a point of the viewport.
    mouse: {
      click: (x, y) =>
        send("POST", "/actions", {
          actions: [
            {
              type: "pointer",
              id: "mouse",
              parameters: { pointerType: "mouse" },
              actions: [
                { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
                { type: "pointerDown", button: 0 },
                { type: "pointerUp", button: 0 },
              ],
            },
          ],
        }),
    },
    // A tap of a finger on the element `selector` (a touch pointer).
    async tap(selector) {
      const found = await send("POST", "/element", { using: "css selector", value: selector });
      const origin = { [elementKey]: Object.values(found)[0] };
      await send("POST", "/actions", {
        actions: [
          {
            type: "pointer",
            id: "finger",
            parameters: { pointerType: "touch" },
            actions: [
              { type: "pointerMove", x: 0, y: 0, origin },
              { type: "pointerDown", button: 0 },
              { type: "pointerUp", button: 0 },
            ],
          },
        ],
      });
    },
    // Commands go to the page's frame `index` from now on.
    enterFrame: (index) => send("POST", "/frame", { id: index }),
    async click(selector) {
      const found = await send("POST", "/element", { using: "css selector", value: selector });
      await send("POST", `/element/${Object.values(found)[0]}/click`, {});
    },
    close: () => send("DELETE", "").catch(() => {}),
  };
}

// One WebDriver command; its value, or an error that says what the driver
// said (a page being loaded anew says "navigat…", which the tests' waits
// take as "not yet").
async function command(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const { value } = await response.json();
  if (response.ok) return value;
  const unloading = /unload|navigat|no such frame|no such window|stale/i.test(`${value?.error} ${value?.message}`);
  throw new Error(`${unloading ? "navigating: " : ""}WebDriver ${method} ${path}: ${value?.error}: ${value?.message}`);
}
