// The page as visitors meet it, in Chromium and in Firefox ESR alike: a
// whole session played on the keyboard of a desktop, both editions of the
// game's texts and the switch between them, phones and windows of every
// size, the browser's keys, pastes of any size, and a visit without a
// network, both driven by puppeteer-core. Then, in Chromium alone, what
// only its DevTools protocol reaches (BiDi has none of it for Firefox): the
// accessibility tree as screen readers get it, keyboards that send text
// with no key (Input.insertText, Input.imeSetComposition), high contrast
// (forced-colors, which Firefox's emulation does not take), and the
// clipboard read back after a copy (Firefox asks the visitor first). The
// site is served by a plain static server; what the terminal shows is read
// from its buffer (window.terminal), colours included, and a failure prints
// the screen as the player saw it.
//
//   node --test web/test/      (make test-web builds the site first)
//
// TUMBARELOKVINAT_WEB_PNG=PATH saves the desktop page after a round there
// (make screenshot: docs/web.png).

import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { cp, mkdtemp, readdir, readFile, rename, rm, stat, utimes, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, sep } from "node:path";
import { after, before, describe, test } from "node:test";
import { editions } from "../look.js";
import { strictPolicy } from "../site.mjs";
import { bannerRow, cyrillic, latin } from "./texts.mjs";
import { launchWebKit, whyNoWebKit } from "./webkit.mjs";
import {
  colour,
  coloursOf,
  count,
  enter,
  gameOver,
  helpPrompt,
  lastLine,
  chord,
  chromiumPage,
  launchChromium,
  launchFirefox,
  linesOf,
  menuPrompt,
  pause,
  playRoundByHalving,
  screenOf,
  phone,
  serve,
  serveMisbehaving,
  serveWithoutDates,
  setOffline,
  startRoundOfTwoDigits,
  testSiteDir,
  until,
  waitFor,
} from "./support.mjs";

const desktop = { viewport: { width: 1000, height: 640 } };

let server, browser, firefox;

before(async () => {
  server = await serve();
  browser = await launchChromium();
  firefox = await launchFirefox();
});

after(async () => {
  await browser?.close();
  await firefox?.close();
  await server?.stop();
});

// How many menus the game has drawn since the page opened: each clears the
// scrollback (ED 3), which the terminal's parser counts.
async function menusDrawn(page) {
  return page.evaluate(() => {
    if (window.menusDrawn === undefined) {
      window.menusDrawn = 0;
      window.terminal.parser.registerCsiHandler({ final: "J" }, (params) => {
        if (params[0] === 3) window.menusDrawn++;
        return false; // and the terminal does as it always does
      });
    }
    return window.menusDrawn;
  });
}

// The switch of edition is offered once the game runs, which is a moment
// after its first screen is on the terminal: the menu alone does not say
// that the game's files have come. (A page that loads itself anew for a
// file that came cut short may be read half parsed, with no switch yet.)
const gameRuns = (page) =>
  until(page, "the switch, offered once the game runs", () => document.getElementById("edition")?.hidden === false, null, {
    timeout: 15_000,
  });

// A page of its own, in a fresh context (`prepare(page)` runs before the
// page opens), once its game runs; its errors fail the test that reads them
// (page.errors).
async function openPage(options = desktop, { serviceWorkers = "block", prepare = async () => {}, prompt = menuPrompt } = {}) {
  const page = await chromiumPage(browser, { ...options, serviceWorkers });
  await prepare(page);
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  page.on("console", (message) => message.type() === "error" && page.errors.push(message.text()));
  await page.goto(server.url);
  await waitFor(page, "the menu", (lines) => lastLine(lines).includes(prompt));
  await gameRuns(page);
  return page;
}

// Closes a page, which must have had no error.
async function closeChecked(page) {
  await page.close();
  assert.deepEqual(page.errors, []);
}

// How long the page went without answering, from its start: every task over
// 50 ms as Chromium reports it, or, where an engine reports none, the longest
// gap between the beats of a timer, which no task can run inside.
function watchLongTasks() {
  window.longestTask = 0;
  if (PerformanceObserver.supportedEntryTypes.includes("longtask")) {
    new PerformanceObserver((list) => {
      for (const task of list.getEntries()) window.longestTask = Math.max(window.longestTask, task.duration);
    }).observe({ type: "longtask", buffered: true });
    return;
  }
  let last = performance.now();
  const beat = () => {
    const now = performance.now();
    window.longestTask = Math.max(window.longestTask, now - last);
    last = now;
    setTimeout(beat, 10);
  };
  beat();
}

// The whole session in each engine, both driven by puppeteer-core: Chromium
// over its DevTools protocol, Firefox ESR over WebDriver BiDi. Each opens a
// page (a language of its own: Chromium by emulation, Firefox in a browser
// of its own), goes offline and reads its heap its own way.
const engines = [
  {
    name: "Chromium",
    open: (options = desktop, { serviceWorkers = "block", watchingTasks = false, prompt, prepare = async () => {} } = {}) =>
      openPage(options, {
        serviceWorkers,
        prompt,
        prepare: async (page) => {
          await page.browserContext().overridePermissions(server.url, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
          if (watchingTasks) await page.evaluateOnNewDocument(watchLongTasks);
          await prepare(page);
        },
      }),
    offline: (page) => setOffline(page, true),
    resize: (page, viewport) => page.setViewport(viewport),
    close: closeChecked,
    chord,
    // The page's heap, sampled while `during` runs; resolves to the largest.
    async peakHeap(page, during) {
      const cdp = await page.createCDPSession();
      let peak = 0;
      let sampling = true;
      const sampler = (async () => {
        while (sampling) {
          peak = Math.max(peak, (await cdp.send("Runtime.getHeapUsage")).usedSize);
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      })();
      try {
        await during();
      } finally {
        sampling = false;
        await sampler;
        await cdp.detach();
      }
      return peak;
    },
    screenshots: true, // make screenshot: docs/web.png
  },
  {
    name: "Firefox ESR",
    // Its pages keep service workers; a test that wants none uses Chromium.
    // A phone is its descriptor (phone()): its size, pixel ratio, touch and
    // user agent, which BiDi sets as well.
    // A page in another language than the machine's opens in a Firefox of
    // its own, which closing the page closes. `prepare(page)` runs before
    // the page opens.
    async open(
      { viewport, deviceScaleFactor = 1, isMobile = false, hasTouch = false, userAgent, locale } = desktop,
      { watchingTasks = false, prompt = menuPrompt, prepare = async () => {} } = {},
    ) {
      const own = locale ? await launchFirefox({ languages: locale }) : null;
      const page = await (own ?? firefox).newPage();
      page.ownBrowser = own;
      if (userAgent) await page.setUserAgent(userAgent);
      await page.setViewport({ ...viewport, deviceScaleFactor, isMobile, hasTouch });
      page.errors = [];
      page.on("pageerror", (error) => page.errors.push(error.message));
      if (watchingTasks) await page.evaluateOnNewDocument(watchLongTasks);
      await prepare(page);
      await page.goto(server.url);
      await waitFor(page, "the menu", (lines) => lastLine(lines).includes(prompt), 15_000);
      await gameRuns(page);
      return page;
    },
    // Closed first, its own Firefox too, then checked: a failure leaves no
    // browser behind for node --test to wait on.
    async close(page) {
      await page.setOfflineMode(false).catch(() => {});
      await page.close();
      await page.ownBrowser?.close();
      assert.deepEqual(page.errors, []);
    },
    offline: (page) => page.setOfflineMode(true),
    resize: (page, viewport) => page.setViewport(viewport),
    chord,
    // BiDi gives no reading of a page's heap, nor does Firefox to the page.
    async peakHeap(page, during) {
      await during();
      return null;
    },
    screenshots: false,
  },
];

// WebKit, where its driver reaches (webkit.mjs): classic WebDriver has no
// emulation of a phone, a language or contrast, no pastes from the
// clipboard, and no reading of the page's errors or heap.
let webkitDriver;
const webkit = {
  name: "WebKit",
  skip: whyNoWebKit(),
  async open() {
    webkitDriver ??= await launchWebKit();
    const page = await webkitDriver.newPage(desktop);
    await page.goto(server.url);
    await waitFor(page, "the menu", (lines) => lastLine(lines).includes(menuPrompt), 15_000);
    await gameRuns(page);
    return page;
  },
  close: (page) => page.close(),
  chord,
  screenshots: false,
};
after(() => webkitDriver?.close());

for (const engine of [...engines, webkit]) describe(`a whole session on a desktop, in ${engine.name}`, engine.skip ? { skip: engine.skip } : {}, () => {
  let page;

  before(async () => (page = await engine.open()));
  after(() => engine.close(page));

  test("the page opens on the game's menu, titled and in its colours", async () => {
    const shown = await linesOf(page);
    assert.equal(await page.title(), latin.windowTitle);
    assert.equal(shown[0], "", "the first line is empty, the banner under it");
    assert.match(shown[1], /^\/{79}$/);
    assert.match(shown[3], /^\| {27}Tumbarelokvinat \(v1\.0\) {28}\|$/);
    assert.ok(
      await page.evaluate(() => window.terminal.cols === 80 && window.terminal.rows === 25),
      "a terminal of 80 columns and 25 rows",
    );
    assert.deepEqual(await coloursOf(page, latin.titleRow), {
      fg: colour.Green,
      bg: colour.black,
    });
    assert.deepEqual(await coloursOf(page, latin.startItem), { fg: colour.Normal, bg: colour.black });
    assert.deepEqual(await coloursOf(page, menuPrompt), { fg: colour.Normal, bg: colour.black });
  });

  // By the game's own fetch, once the menu is drawn: a preload that fetch
  // did not match would be a second download.
  test("the .wasm is downloaded once, by the game's fetch", async () => {
    const fetched = await page.evaluate(() =>
      performance
        .getEntriesByType("resource")
        .filter((entry) => entry.name.endsWith(".wasm"))
        .map((entry) => entry.initiatorType),
    );
    assert.deepEqual(fetched, ["fetch"]);
  });

  test("help, then back to a menu that clears the terminal", async () => {
    await page.click(".xterm");
    await enter(page, "2");
    const help = await waitFor(page, "the help screen", (lines) => lastLine(lines).includes(helpPrompt));
    assert.equal(count(help, latin.helpHeading), 1, `the help's heading is shown:\n${await screenOf(page)}`);
    await enter(page, "x");
    const shown = await waitFor(page, "the menu again", (lines) => lastLine(lines).includes(menuPrompt));
    assert.equal(count(shown, latin.helpHeading), 0, `the help text is cleared away:\n${await screenOf(page)}`);
    assert.equal(count(shown, latin.titleRow), 1);
  });

  test("a whole round, found by halving, with a guess edited by Backspace", async () => {
    await enter(page, "1");
    const { guesses, shown } = await playRoundByHalving(page, {
      beforeFirst: async () => {
        assert.deepEqual(await coloursOf(page, latin.digitCountLimit), {
          fg: colour.Red,
          bg: colour.black,
        });
        await page.keyboard.type("9");
        await page.keyboard.press("Backspace");
      },
    });
    assert.ok(shown.includes(` ${latin.guessPrompt} 50`), "the 9 was erased before Enter");
    const hidden = guesses.at(-1);
    assert.equal(
      shown.find((line) => line.includes(latin.won)),
      latin.bravo(hidden, guesses.length),
    );
    if (guesses.length > 1) {
      const hint = shown.some((line) => line.startsWith(latin.higher)) ? latin.higher : latin.lower;
      assert.deepEqual(await coloursOf(page, hint), { fg: colour.Red, bg: colour.black });
    }
    assert.deepEqual(await coloursOf(page, latin.won), { fg: colour.Green, bg: colour.black });
    if (engine.screenshots && process.env.TUMBARELOKVINAT_WEB_PNG)
      await page.screenshot({ path: process.env.TUMBARELOKVINAT_WEB_PNG });
  });

  test("n goes back to the menu, 3 quits, and the terminal says so", async () => {
    await enter(page, "n");
    await waitFor(page, "the menu", (lines) => lastLine(lines).includes(menuPrompt));
    await enter(page, "3");
    await waitFor(page, "the line saying the game has ended", (lines) => lastLine(lines) === gameOver);
    assert.equal(await page.title(), "Tumbarelokvinat", "the page has its own title back");
  });

  test("Enter starts a new game without a reload", async () => {
    await page.evaluate(() => (window.notReloaded = true));
    await enter(page);
    await waitFor(page, "a new game's menu", (lines) => lastLine(lines).includes(menuPrompt));
    assert.equal(await page.evaluate(() => window.notReloaded), true);
    assert.equal(await page.title(), latin.windowTitle);
  });

  test("Ctrl-D at an empty line is the end of input", async () => {
    await engine.chord(page, "Control+d");
    await waitFor(page, "the end of the game", (lines) => lastLine(lines) === gameOver);
  });

  test("Ctrl-C with nothing selected ends the game, which hands the terminal back", async () => {
    await enter(page);
    await waitFor(page, "a new game's menu", (lines) => lastLine(lines).includes(menuPrompt));
    await enter(page, "2");
    await waitFor(page, "the help screen", (lines) => lastLine(lines).includes(helpPrompt));
    assert.equal(await page.title(), latin.windowTitle);
    await engine.chord(page, "Control+c");
    const shown = await waitFor(page, "the end of the game", (lines) => lastLine(lines) === gameOver);
    const echoed = shown.findLastIndex((line) => line.endsWith("^C"));
    assert.ok(echoed >= 0, `Ctrl-C is echoed:\n${await screenOf(page)}`);
    assert.equal(shown[echoed + 1], gameOver, `the game-over line right under ^C:\n${await screenOf(page)}`);
    // The game's own ending: the title popped, and the colours reset, so
    // that the page's line after it is in the terminal's own colours.
    assert.equal(await page.title(), "Tumbarelokvinat");
    assert.deepEqual(await coloursOf(page, gameOver), {
      fg: "the terminal's own",
      bg: "the terminal's own",
    });
  });
});

// The game in Cyrillic where the browser's first language is Bulgarian, and
// the switch under the terminal that changes the edition for anyone.
const cyrillicPrompt = cyrillic.menuPrompt;

for (const engine of [...engines, webkit]) describe(`the game's two editions, in ${engine.name}`, engine.skip ? { skip: engine.skip } : {}, () => {
  // WebKit's driver gives its browser no language of its own.
  const noLanguage = engine.name === "WebKit" ? { skip: "WebKitWebDriver sets no browser language" } : {};
  const heading = (page) => page.evaluate(() => document.querySelector("h1").textContent);
  const checked = (page) => page.evaluate(() => document.querySelector("#edition input:checked")?.value);

  test("a browser set to Bulgarian plays in Cyrillic, and the page speaks Bulgarian with it", noLanguage, async () => {
    const page = await engine.open({ ...desktop, locale: "bg-BG" }, { prompt: cyrillicPrompt });
    try {
      let shown = await linesOf(page);
      assert.equal(shown[3], bannerRow(cyrillic));
      assert.deepEqual(await coloursOf(page, cyrillic.titleRow), { fg: colour.Green, bg: colour.black });
      assert.equal(await page.title(), cyrillic.windowTitle);
      assert.equal(await heading(page), editions.cyrillic.title);
      assert.equal(await checked(page), "cyrillic");
      await enter(page, "1");
      await waitFor(page, "the digit count", (lines) => lastLine(lines).endsWith(`${cyrillic.digitCountLimit} :`));
      assert.deepEqual(await coloursOf(page, cyrillic.digitCountLimit), { fg: colour.Red, bg: colour.black });
      await enter(page, "0");
      await waitFor(page, "the play-again question", (lines) => lastLine(lines).endsWith(cyrillic.playAgainKeys));
      await enter(page, cyrillic.no);
      await waitFor(page, "the menu again", (lines) => lastLine(lines).includes(cyrillicPrompt));
      await enter(page, "3");
      shown = await waitFor(page, "the end", (lines) => lastLine(lines) === editions.cyrillic.gameOver);
      assert.equal(await page.title(), editions.cyrillic.title);
    } finally {
      // Its Firefox of its own closes with it, whatever failed: else node --test
      // would wait for it.
      await engine.close(page);
    }
  });

  test("the switch under the terminal, reached by keyboard, changes the edition at once and is remembered", async () => {
    const page = await engine.open();
    try {
      await gameRuns(page);
      assert.equal(await checked(page), "latin");
      await page.click(".xterm-screen");
      await page.keyboard.press("Tab"); // out of the terminal, to the switch
      assert.equal(await page.evaluate(() => document.activeElement.name), "edition");
      await page.keyboard.press("ArrowDown");
      await waitFor(page, "the menu in Cyrillic", (lines) => lastLine(lines).includes(cyrillicPrompt));
      assert.equal(await page.evaluate(() => document.activeElement.name), "edition", "the keyboard stays on the switch");
      assert.equal(await heading(page), editions.cyrillic.title);
      assert.equal(await page.title(), cyrillic.windowTitle);

      await page.reload();
      await waitFor(page, "the menu in Cyrillic after a reload", (lines) => lastLine(lines).includes(cyrillicPrompt), 15_000);
      assert.equal(await checked(page), "cyrillic");

      // At the end of a game, the switch starts the next one.
      await page.click(".xterm-screen");
      await enter(page, "3");
      await waitFor(page, "the end", (lines) => lastLine(lines) === editions.cyrillic.gameOver);
      await page.click("#edition input[value=latin]");
      await waitFor(page, "the menu in Latin letters", (lines) => lastLine(lines).includes(menuPrompt));
      assert.equal(await heading(page), "Tumbarelokvinat");
      assert.equal(await page.title(), latin.windowTitle);
    } finally {
      await page.evaluate(() => localStorage.clear()); // the next test's page starts afresh
    }
    await engine.close(page);
  });

  // A stored edition the page does not know (an older page's, or a
  // hand-made one) is no choice: the browser's language decides.
  test("a stored edition that is neither falls back to the browser's language", noLanguage, async () => {
    const page = await engine.open({ ...desktop, locale: "bg-BG" }, { prompt: cyrillicPrompt });
    try {
      await page.evaluate(() => localStorage.setItem("tumbarelokvinat edition", "klingon"));
      await page.reload();
      await waitFor(page, "the menu in Cyrillic", (lines) => lastLine(lines).includes(cyrillicPrompt), 15_000);
      assert.equal(await checked(page), "cyrillic");
    } finally {
      await page.evaluate(() => localStorage.clear());
      await engine.close(page);
    }
  });

  // A real mouse click on either label: what the player types next is the
  // game's, with no click on the terminal first.
  test("after a click on the switch, the keyboard is the game's", async () => {
    const page = await engine.open();
    try {
      await gameRuns(page);
      for (const [label, prompt, digitCount] of [
        [editions.cyrillic.name, cyrillicPrompt, `${cyrillic.digitCountLimit} :`],
        [editions.latin.name, menuPrompt, `${latin.digitCountLimit} :`],
      ]) {
        const box = await page.evaluate((label) => {
          const found = [...document.querySelectorAll("#edition label")].find((l) => l.textContent.includes(label));
          const { x, y, width, height } = found.getBoundingClientRect();
          return { x: x + width / 2, y: y + height / 2 };
        }, label);
        await page.mouse.click(box.x, box.y);
        await waitFor(page, `the menu after a click on ${label}`, (lines) => lastLine(lines).includes(prompt));
        await enter(page, "1");
        await waitFor(page, `the digit count, typed after a click on ${label}`, (lines) => lastLine(lines).endsWith(digitCount));
        await enter(page, "0");
        await enter(page, label === editions.cyrillic.name ? cyrillic.no : latin.no);
        await waitFor(page, "the menu again", (lines) => lastLine(lines).includes(prompt));
      }
    } finally {
      await page.evaluate(() => localStorage.clear());
    }
    await engine.close(page);
  });
});

// The policy a careful host sends, as the README states it.

test("under a strict Content-Security-Policy the page plays, in its colours and columns", async () => {
  const page = await openPage(desktop, {
    prepare: async (page) => {
      // Every answer as the host sent it, with the policy beside its headers.
      const cdp = await page.createCDPSession();
      cdp.on("Fetch.requestPaused", async ({ requestId, responseStatusCode, responseHeaders }) => {
        const { body, base64Encoded } = await cdp.send("Fetch.getResponseBody", { requestId });
        await cdp.send("Fetch.fulfillRequest", {
          requestId,
          responseCode: responseStatusCode,
          responseHeaders: [...responseHeaders, { name: "Content-Security-Policy", value: strictPolicy }],
          body: base64Encoded ? body : Buffer.from(body).toString("base64"),
        });
      });
      await cdp.send("Fetch.enable", { patterns: [{ urlPattern: "*", requestStage: "Response" }] });
      await page.evaluateOnNewDocument(() => {
        window.violations = [];
        document.addEventListener("securitypolicyviolation", (event) =>
          window.violations.push(`${event.violatedDirective}: ${event.blockedURI}`));
      });
    },
  });
  // The rows are drawn a frame after the terminal has taken the menu in.
  await until(page, "the menu drawn", (prompt) => document.querySelector(".xterm-rows").textContent.includes(prompt), menuPrompt);
  const drawn = await page.evaluate(() => {
    const rows = document.querySelector(".xterm-rows").children;
    const extent = (row) => {
      const range = document.createRange();
      range.selectNodeContents(row);
      return Math.round(range.getBoundingClientRect().width);
    };
    return {
      bannerColour: getComputedStyle(rows[1].querySelector("span") ?? rows[1]).color,
      slashes: extent(rows[1]),
      title: extent(rows[3]),
    };
  });
  assert.equal(drawn.bannerColour, "rgb(85, 255, 85)", "the banner in bright green");
  assert.equal(drawn.title, drawn.slashes, "79 characters as wide as 79 others: a monospaced font");
  await enter(page, "2");
  await waitFor(page, "the help screen", (lines) => lastLine(lines).includes(helpPrompt));
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  assert.equal((await page.$$("#not-started")).length, 0, "the script ran, and took its notice away");
  // The policy was in force: an inline script, which it does not allow, does
  // not run.
  const ran = await page.evaluate(async () => {
    const refused = new Promise((resolve) => document.addEventListener("securitypolicyviolation", resolve, { once: true }));
    const inline = document.createElement("script");
    inline.textContent = "window.inlineRan = true;";
    document.head.append(inline);
    await refused;
    return window.inlineRan === true;
  });
  assert.equal(ran, false, "no policy in force: an inline script ran");
  page.errors = page.errors.filter((error) => !error.startsWith("Executing inline script violates")); // the refusal
  await closeChecked(page);
});

// Media features as a desktop's settings give them (forced colours, which
// puppeteer's own emulation does not take), and the cursor held still, for
// screenshots that do not depend on the moment of its blink.
async function emulateMedia(page, features) {
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setEmulatedMedia", { features });
  await page.evaluateOnNewDocument(() =>
    addEventListener("DOMContentLoaded", () => {
      const still = document.createElement("style");
      still.textContent = ".xterm-cursor { animation: none !important; }";
      document.head.append(still);
    }),
  );
}

// Windows' contrast themes force their colours on every text and background.
test("in high contrast the rows are legible, nothing is painted over them, and the cursor shows", async () => {
  const page = await openPage(desktop, {
    prepare: (page) => emulateMedia(page, [{ name: "forced-colors", value: "active" }]),
  });
  await page.click(".xterm-screen");
  assert.equal(await page.evaluate(() => matchMedia("(forced-colors: active)").matches), true);
  await page.waitForFunction(
    (prompt) => document.querySelector(".xterm-accessibility-tree").textContent.includes(prompt),
    {},
    menuPrompt,
  );
  const screenshotOfRow = async (row) => {
    const box = await page.evaluate((row) => {
      const { x, y, width, height } = document.querySelector(".xterm-rows").children[row].getBoundingClientRect();
      return { x, y, width, height };
    }, row);
    return page.screenshot({ clip: box });
  };
  // At the menu the first row is empty: on the screen it looks as a blank row does.
  assert.ok((await screenshotOfRow(0)).equals(await screenshotOfRow(20)), "something is painted over the first row");
  assert.ok(!(await screenshotOfRow(1)).equals(await screenshotOfRow(20)), "the banner's row is drawn");
  const colours = await page.evaluate(() => ({
    cursor: getComputedStyle(document.querySelector(".xterm-cursor")).backgroundColor,
    background: getComputedStyle(document.querySelector(".xterm-viewport")).backgroundColor,
  }));
  assert.notEqual(colours.cursor, colours.background, "the cursor in the background's colour");
  assert.doesNotMatch(colours.cursor, /rgba\(.*, 0\)/, "a transparent cursor");
  await closeChecked(page);
});

// The same pixels in two clips of a page, as a screenshot of each shows them.
async function samePixels(page, first, second) {
  const shot = async (clip) => Buffer.from(await page.screenshot({ clip }));
  return (await shot(first)).equals(await shot(second));
}

// Waits until two clips of a page look the same (or, with `same` false,
// differ): a change of class reaches the screen a frame or more later on a
// busy machine. On failure it names what the cursor was and where the focus.
async function untilPixels(page, what, first, second, same) {
  const deadline = Date.now() + 5000;
  while ((await samePixels(page, first, second)) !== same) {
    if (Date.now() > deadline) {
      const state = await page.evaluate(() => ({
        cursor: document.querySelector(".xterm-cursor")?.className,
        focused: document.hasFocus(),
        active: document.activeElement?.className,
      }));
      assert.fail(`${what} (cursor "${state.cursor}", page focused: ${state.focused}, focus on "${state.active}")`);
    }
    await pause(50);
  }
}

// Where a contrast theme is on, light or dark: the terminal's edge shows once
// the focus has left it, and so does the change of its cursor, filled while
// it has the focus and an outline after.
for (const scheme of ["light", "dark"]) {
  test(`in high contrast (${scheme}) the terminal's edge shows without the focus, and its cursor changes with it`, async () => {
    const page = await openPage(desktop, {
      prepare: (page) =>
        emulateMedia(page, [
          { name: "forced-colors", value: "active" },
          { name: "prefers-color-scheme", value: scheme },
        ]),
    });
    const whole = (box) => ({ x: Math.round(box.x), y: Math.round(box.y), width: Math.round(box.width), height: Math.round(box.height) });
    const places = () =>
      page.evaluate(() => {
        const rect = (element) => {
          const { x, y, width, height } = element.getBoundingClientRect();
          return { x, y, width, height };
        };
        const box = rect(document.getElementById("screen"));
        const row = document.querySelector(".xterm-rows").children[20];
        return {
          cursor: rect(document.querySelector(".xterm-cursor")),
          blank: { ...rect(document.querySelector(".xterm-cursor")), y: rect(row).y },
          edge: { x: box.x, y: box.y + 40, width: 1, height: 40 },
          outside: { x: box.x - 3, y: box.y + 40, width: 1, height: 40 },
        };
      });
    // The middle of a cell, inside where an outline is drawn.
    const middle = (cell) => ({ x: Math.round(cell.x) + 3, y: Math.round(cell.y) + 4, width: 3, height: 6 });
    await page.click(".xterm-screen");
    await until(page, "the cursor filled", () => document.querySelector(".xterm-cursor-block") !== null);
    const focused = await places();
    await untilPixels(page, "the cursor is not filled with the focus", middle(focused.cursor), middle(focused.blank), false);
    await page.click("h1"); // the focus leaves the terminal
    await until(page, "the cursor drawn as an outline", () => document.querySelector(".xterm-cursor-outline") !== null);
    const unfocused = await places();
    await untilPixels(page, "the cursor stays filled without the focus", middle(unfocused.cursor), middle(unfocused.blank), true);
    await untilPixels(page, "no cursor shows without the focus", whole(unfocused.cursor), whole(unfocused.blank), false);
    await untilPixels(page, "the terminal has no edge without the focus", unfocused.edge, unfocused.outside, false);
    await closeChecked(page);
  });
}

// Nothing moves while the page loads, at a desktop's size and a phone's,
// upright and on its side: the terminal's box is there from the start.
for (const viewport of [desktop.viewport, { width: 360, height: 640 }, { width: 800, height: 360 }, { width: 700, height: 380 }]) {
  test(`nothing moves as the page loads, at ${viewport.width} by ${viewport.height}`, async () => {
    const page = await openPage({ viewport }, {
      prepare: (page) =>
        page.evaluateOnNewDocument(() => {
          window.layoutShift = 0;
          new PerformanceObserver((list) => {
            for (const shift of list.getEntries()) if (!shift.hadRecentInput) window.layoutShift += shift.value;
          }).observe({ type: "layout-shift", buffered: true });
        }),
    });
    await gameRuns(page);
    await waitFor(page, "the menu", (lines) => lastLine(lines).includes(menuPrompt));
    const score = await page.evaluate(async () => {
      // Laid out and painted with every font in: what could still move has.
      await document.fonts.ready;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return window.layoutShift;
    });
    assert.ok(score < 0.01, `layout shift ${score}`);
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme), "dark", "the browser's own parts in light");
    await closeChecked(page);
  });
}

// Beside the 80th column, the room for xterm.js's own scrollbar is the
// terminal's black, as an empty stretch of its rows is, where the desktop
// draws classic scrollbars: Chromium in a window (as on Windows), Firefox.
const desktops = [
  {
    name: "Chromium in a window",
    skip: !process.env.DISPLAY && "no X display (make test-web runs the tests under Xvfb)",
    async open() {
      const windowed = await launchChromium({ windowed: true });
      const page = await windowed.newPage();
      await page.setViewport(desktop.viewport);
      page.errors = [];
      page.on("pageerror", (error) => page.errors.push(error.message));
      await page.goto(server.url);
      await waitFor(page, "the menu", (lines) => lastLine(lines).includes(menuPrompt), 15_000);
      page.close = async () => {
        assert.deepEqual(page.errors, []);
        await windowed.close();
      };
      return page;
    },
  },
  { name: "Firefox ESR", skip: false, open: () => engines[1].open(), close: (page) => engines[1].close(page) },
];
for (const { name, skip, open, close = (page) => page.close() } of desktops) {
  test(`no light band beside the terminal, in ${name}`, { skip }, async () => {
    const page = await open();
    const { band, blank } = await page.evaluate(() => {
      const columns = document.querySelector(".xterm-screen").getBoundingClientRect();
      const box = document.getElementById("screen").getBoundingClientRect();
      const rows = document.querySelector(".xterm-rows").children;
      const top = Math.ceil(rows[16].getBoundingClientRect().top);
      const height = Math.floor(rows[24].getBoundingClientRect().bottom) - top;
      const x = Math.ceil(columns.right) + 1;
      const width = Math.floor(box.right) - 1 - x;
      return { band: { x, y: top, width, height }, blank: { x: Math.ceil(columns.left) + 1, y: top, width, height } };
    });
    assert.ok(band.width >= 10, `the room beside the columns: ${JSON.stringify(band)}`);
    assert.ok(await samePixels(page, band, blank), "something is drawn beside the terminal's columns");
    await close(page);
  });
}

// Where the heading and the terminal stand at every frame from the first,
// recorded in the page until it is asked for them.
function watchPositions() {
  window.positions = [];
  const frame = () => {
    const heading = document.querySelector("h1");
    const screen = document.getElementById("screen");
    if (heading && screen) {
      const [h, s] = [heading.getBoundingClientRect(), screen.getBoundingClientRect()];
      window.positions.push([h.left, h.top, s.left, s.top, s.width]);
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// Nothing moves from the first frame on in a window with classic
// scrollbars, short ones included (a laptop with the browser's bars, a
// phone on its side), and the browser's own scrollbar, where there is one,
// is dark.
const windowed = [
  {
    name: "Chromium in a window",
    skip: !process.env.DISPLAY && "no X display (make test-web runs the tests under Xvfb)",
    async open(viewport) {
      const browser = await launchChromium({ windowed: true });
      const page = await browser.newPage();
      page.close = () => browser.close();
      await page.setViewport(viewport);
      return page;
    },
  },
  {
    name: "Firefox ESR",
    skip: false,
    async open(viewport) {
      const page = await firefox.newPage();
      await page.setViewport(viewport);
      return page;
    },
  },
];
for (const { name, skip, open } of windowed)
  for (const viewport of [{ width: 800, height: 600 }, { width: 1280, height: 400 }, { width: 700, height: 380 }]) {
    test(`nothing moves from the first frame at ${viewport.width} by ${viewport.height}, in ${name}`, { skip }, async () => {
      const page = await open(viewport);
      try {
        await page.evaluateOnNewDocument(watchPositions);
        await page.goto(server.url);
        await waitFor(page, "the menu", (lines) => lastLine(lines).includes(menuPrompt), 15_000);
        await gameRuns(page);
        const positions = await page.evaluate(async () => {
          await document.fonts.ready;
          await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          return window.positions;
        });
        const [first] = positions;
        const moved = positions.map((at) => Math.max(...at.map((value, i) => Math.abs(value - first[i]))));
        assert.ok(Math.max(...moved) <= 0.5, `moved by ${Math.max(...moved)} px: ${JSON.stringify([first, positions.at(-1)])}`);
        assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme), "dark");
      } finally {
        await page.close();
      }
    });
  }

// A line longer than the game reads at once ends the game at its first
// letter (x quits); the rest of it was typed for that game, not the next, and
// the line saying the game has ended stays until Enter is pressed anew.
// A paste longer than the game reads ends the game at its first answer (x
// and 3 quit); the rest of it was typed for that game, not the next (the
// 2 after 3 would open the help screen of a game that starts at Enter), and
// the line saying the game has ended stays until Enter is pressed anew.
for (const [what, pasted] of [
  ["a long line", `x${"y".repeat(1500)}\n`],
  ["a line for the game and one more", "3\n2\n"],
]) {
  test(`what a game left unread does not start the next one: ${what}`, async () => {
    const page = await openPage();
    const menus = await menusDrawn(page);
    await page.evaluate((text) => window.terminal.paste(text), pasted);
    await waitFor(page, "the end of the game", (lines) => lastLine(lines) === gameOver);
    // Whatever the page did with the rest was done as the game ended: once
    // the terminal has taken in all it was given, a new game would show.
    await page.evaluate(() => new Promise((resolve) => window.terminal.write("", resolve)));
    assert.equal(lastLine(await linesOf(page)), gameOver, `still there after the game ended:\n${await screenOf(page)}`);
    assert.equal(await menusDrawn(page), menus, "no new game's menu");
    await enter(page);
    await waitFor(page, "a new game's menu", (lines) => lastLine(lines).includes(menuPrompt));
    await closeChecked(page);
  });
}
// The terminal opens with the game's menu on it and the focus in it: the
// first frame that shows the terminal shows the menu (not an empty terminal,
// the menu a frame later), and what is typed the moment the menu shows is
// the game's. Read as that frame begins: what the terminal has taken in, and
// where the focus is; and once it is drawn (a task after it), what the
// terminal's rows show.
function watchFirstFrame(prompt) {
  const frame = () => {
    const terminal = window.terminal;
    if (!terminal) return requestAnimationFrame(frame);
    const buffer = terminal.buffer.active;
    const rows = Array.from({ length: buffer.length }, (_, y) => buffer.getLine(y).translateToString(true));
    window.firstFrame = {
      takenIn: rows.some((row) => row.includes(prompt)),
      focus: document.activeElement?.className ?? String(document.activeElement),
    };
    setTimeout(() => (window.firstFrame.drawn = document.querySelector(".xterm-rows").textContent.includes(prompt)));
  };
  requestAnimationFrame(frame);
}

for (const engine of engines)
  test(`the terminal's first frame shows the menu, with the focus in the terminal, in ${engine.name}`, async () => {
    const page = await engine.open(desktop, { prepare: (page) => page.evaluateOnNewDocument(watchFirstFrame, menuPrompt) });
    try {
      assert.deepEqual(await page.evaluate(() => window.firstFrame), { takenIn: true, focus: "xterm-helper-textarea", drawn: true });
    } finally {
      await engine.close(page);
    }
  });

test("the page says what it is before any script has run", async () => {
  const page = await chromiumPage(browser, { ...desktop, javaScript: false });
  await page.goto(server.url);
  const text = (selector) => page.$eval(selector, (element) => element.textContent);
  assert.equal(await text("h1"), editions.latin.title);
  assert.equal(await text("header p"), editions.latin.intro);
  assert.equal(await text("#loading"), editions.latin.loading);
  await page.close();
});

for (const engine of engines) describe(`every screen size, in ${engine.name}`, () => {
  const sizes = [
    ["Pixel 7", phone("Pixel 7")],
    ["Pixel 7 on its side", phone("Pixel 7 landscape")],
    ["iPhone 13", phone("iPhone 13")],
    ["iPhone 13 on its side", phone("iPhone 13 landscape")],
    ["Galaxy S9+", phone("Galaxy S9+")],
    ["Galaxy S9+ on its side", phone("Galaxy S9+ landscape")],
    ["iPad Mini", phone("iPad Mini")],
    ["iPad Mini on its side", phone("iPad Mini landscape")],
    ["a window 320 px wide", { viewport: { width: 320, height: 640 } }],
    ["a desktop", desktop],
  ];

  for (const [name, options] of sizes) {
    test(`${name}: all 80 columns on screen, 25 rows too on its side, and a tap then typing plays`, async () => {
      const page = await engine.open(options);
      const fit = await page.evaluate(() => {
        const box = document.querySelector(".xterm-screen").getBoundingClientRect();
        return {
          box: { left: box.left, right: box.right, top: box.top, bottom: box.bottom },
          width: document.documentElement.clientWidth,
          scrollWidth: document.documentElement.scrollWidth,
          height: innerHeight,
          fontSize: window.terminal.options.fontSize,
          size: `${window.terminal.cols}x${window.terminal.rows}`,
        };
      });
      const described = JSON.stringify(fit);
      assert.equal(fit.size, "80x25", described);
      assert.ok(fit.box.left >= 0 && fit.box.right <= fit.width, `the columns stand out: ${described}`);
      assert.ok(fit.scrollWidth <= fit.width, `the page scrolls sideways: ${described}`);
      if (fit.width > fit.height) {
        assert.ok(fit.box.top >= 0 && fit.box.bottom <= fit.height, `the rows stand out: ${described}`);
      }
      console.log(`${name}, in ${engine.name}: font ${fit.fontSize} px, terminal ${Math.round(fit.box.right - fit.box.left)}` +
        `x${Math.round(fit.box.bottom - fit.box.top)} px in ${fit.width}x${fit.height}`);

      await page.evaluate(() => document.activeElement.blur());
      if (options.hasTouch) await page.tap(".xterm-screen");
      else await page.click(".xterm-screen");
      assert.ok(await page.evaluate(() => document.activeElement === window.terminal.textarea), "the tap focuses the terminal");
      await enter(page, "2");
      await waitFor(page, "the help screen", (lines) => lastLine(lines).includes(helpPrompt));
      await engine.close(page);
    });
  }

  const fontSize = (page) => page.evaluate(() => window.terminal.options.fontSize);

  // Resizes the window and waits for the terminal's font to follow.
  async function resize(page, viewport) {
    const from = await fontSize(page);
    await engine.resize(page, viewport);
    await until(page, "a new font", (from) => window.terminal.options.fontSize !== from, from);
    return fontSize(page);
  }

  test("a window shrunk from 1280 to 320 px scrolls nowhere sideways, with no key pressed", async () => {
    const page = await engine.open({ viewport: { width: 1280, height: 800 } });
    await page.click(".xterm-screen");
    await resize(page, { width: 320, height: 640 });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const widths = await page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth,
      client: document.documentElement.clientWidth,
    }));
    assert.ok(widths.scroll <= widths.client, `the page scrolls sideways: ${JSON.stringify(widths)}`);
    await engine.close(page);
  });

  test("the font follows the window as it changes", async () => {
    const page = await engine.open();
    const wide = await fontSize(page);
    const narrow = await resize(page, { width: 400, height: 640 });
    assert.ok(narrow < wide, `${narrow} px at 400 px against ${wide} px at 1000 px`);
    assert.equal(await resize(page, { width: 1000, height: 640 }), wide);
    await engine.close(page);
  });
});

// Phone widths in WebKit, whose windows go no narrower than 447 px: the page
// in a same-origin frame of the phone's width, tapped with a finger (a
// touch pointer), then typed at.
for (const [name, width, height] of [
  ["an iPhone 13's width", 390, 664],
  ["a window 320 px wide", 320, 640],
])
  test(`${name}, in a frame: all 80 columns in it, and a tap then typing plays, in WebKit`, webkit.skip ? { skip: webkit.skip } : {}, async () => {
    const dir = await mkdtemp(join(tmpdir(), "tumbarelokvinat-frame-"));
    await cp(testSiteDir, join(dir, "site"), { recursive: true });
    await writeFile(
      join(dir, "frame.html"),
      `<!doctype html><meta charset="utf-8"><body style="margin:0"><iframe src="site/" style="width:${width}px;height:${height}px;border:0"></iframe>`,
    );
    const host = await serve(dir);
    webkitDriver ??= await launchWebKit();
    const page = await webkitDriver.newPage(desktop);
    try {
      await page.goto(`${host.url}frame.html`);
      await page.enterFrame(0);
      await waitFor(page, "the menu in the frame", (lines) => lastLine(lines).includes(menuPrompt), 15_000);
      await gameRuns(page);
      const fit = await page.evaluate(() => {
        const box = document.querySelector(".xterm-screen").getBoundingClientRect();
        return {
          left: box.left,
          right: box.right,
          width: document.documentElement.clientWidth,
          scrollWidth: document.documentElement.scrollWidth,
          size: `${window.terminal.cols}x${window.terminal.rows}`,
        };
      });
      const described = JSON.stringify(fit);
      assert.equal(fit.size, "80x25", described);
      assert.ok(fit.left >= 0 && fit.right <= fit.width, `the columns stand out: ${described}`);
      assert.ok(fit.scrollWidth <= fit.width, `the page scrolls sideways: ${described}`);
      await page.evaluate(() => document.activeElement.blur());
      await page.tap(".xterm-screen");
      assert.ok(await page.evaluate(() => document.activeElement === window.terminal.textarea), "the tap focuses the terminal");
      await enter(page, "2");
      await waitFor(page, "the help screen", (lines) => lastLine(lines).includes(helpPrompt));
    } finally {
      await page.close();
      await host.stop();
      await rm(dir, { recursive: true });
    }
  });

// Backspace erases a character by the columns xterm.js drew it in (two for
// a wide one), a measure the page takes from a service xterm.js does not
// export (widthsOf() in terminal.js): should a new xterm.js move it, this
// fails in every engine, WebKit too, before a player sees half a character
// left on the line.
const wideTexts = [
  ["a CJK character", "你"],
  ["an emoji", "😀"],
];
// Firefox takes no key action of a character beyond the BMP over WebDriver
// BiDi: there the emoji comes as an input method's text does.
const typedAndErased = async (page, text, { asText = false } = {}) => {
  await waitFor(page, "the menu", (lines) => lastLine(lines).includes(menuPrompt), 15_000);
  await (asText ? page.keyboard.sendCharacter(text) : page.keyboard.type(text));
  await waitFor(page, `${text} echoed`, (lines) => lastLine(lines).endsWith(`${menuPrompt} ${text}`));
  for (const _ of text) await page.keyboard.press("Backspace");
  await waitFor(page, `${text} erased, all its columns`, (lines) => lastLine(lines).endsWith(menuPrompt));
  await enter(page, "2");
  await waitFor(page, "the help screen, for the 2 alone", (lines) => lastLine(lines).includes(helpPrompt));
};
for (const engine of engines)
  for (const [what, text] of wideTexts)
    test(`${what} typed and erased by Backspace leaves the line clean, in ${engine.name}`, async () => {
      const page = await engine.open();
      try {
        await typedAndErased(page, text, { asText: engine.name === "Firefox ESR" && text.codePointAt(0) > 0xffff });
      } finally {
        await engine.close(page);
      }
    });
for (const [what, text] of wideTexts)
  test(`${what} typed and erased by Backspace leaves the line clean, in WebKit`, webkit.skip ? { skip: webkit.skip } : {}, async () => {
    const page = await webkit.open();
    try {
      await typedAndErased(page, text);
    } finally {
      await webkit.close(page);
    }
  });

describe("screen readers, in Chromium", () => {
  let page;

  before(async () => (page = await openPage()));
  after(() => closeChecked(page));

  // The names of the accessibility tree's nodes, as a screen reader gets them.
  async function accessibleTexts(of = page) {
    const cdp = await of.createCDPSession();
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    await cdp.detach();
    return nodes.filter((node) => !node.ignored).map((node) => `${node.role?.value}: ${node.name?.value ?? ""}`);
  }

  // The terminal's rows reach the accessibility tree at its next frame.
  const rowsSay = (text) =>
    page.waitForFunction(
      (text) => document.querySelector(".xterm-accessibility-tree").textContent.includes(text),
      {},
      text,
    );

  test("the heading and the game's text are in the accessibility tree", async () => {
    await rowsSay(menuPrompt);
    const texts = await accessibleTexts();
    const has = (text) => texts.some((node) => node.includes(text));
    for (const text of [
      "heading: Tumbarelokvinat",
      "runs in the terminal below",
      latin.titleRow,
      menuPrompt,
      "textbox: The game's terminal",
    ]) {
      assert.ok(has(text), `no "${text}" in:\n${texts.join("\n")}`);
    }
  });

  // The banner's frame is decoration; its title stays, in both editions.
  const decoration = /^[^:]*: [\s/|]*[/|][\s/|]*$/;
  for (const [edition, locale, prompt, title] of [
    ["Latin", "en-US", menuPrompt, latin.titleRow],
    ["Cyrillic", "bg-BG", cyrillicPrompt, cyrillic.titleRow],
  ]) {
    test(`no row of slashes and bars is read out, in the ${edition} edition`, async () => {
      const own = await openPage({ ...desktop, locale }, { prompt });
      try {
        await own.waitForFunction((prompt) => document.querySelector(".xterm-accessibility-tree").textContent.includes(prompt), {}, prompt);
        const texts = await accessibleTexts(own);
        // Inline text boxes are the words of a text, for a reader that moves by
        // word: a bar between words of the title's row is one of them.
        const read = texts.filter((node) => !node.startsWith("InlineTextBox:"));
        assert.deepEqual(read.filter((node) => decoration.test(node)), [], read.join("\n"));
        const blankRows = await own.evaluate(() =>
          [...document.querySelector(".xterm-accessibility-tree").children]
            .filter((row) => row.textContent.trim() === "")
            .map((row) => row.getAttribute("aria-hidden")),
        );
        assert.ok(blankRows.length > 0 && blankRows.every((hidden) => hidden === null), `blank rows hidden: ${blankRows}`);
        assert.ok(texts.some((node) => node.includes(title)), `no "${title}" in:\n${texts.join("\n")}`);
        const said = await own.evaluate(() => document.querySelector(".live-region").textContent);
        assert.doesNotMatch(said, /\/\/\/|^\s*\|\s*$/m, "the frame in what is read out");
        assert.match(said, new RegExp(prompt), "the menu is read out");
      } finally {
        await closeChecked(own);
      }
    });
  }

  // In a round of two digits, 0 is always too low and 100 too high.
  test("a hint is in the accessibility tree, and is read out", async () => {
    await page.click(".xterm-screen");
    await enter(page, "1");
    await startRoundOfTwoDigits(page);
    await enter(page, "0");
    await waitFor(page, "the hint", (lines) => lastLine(lines) === latin.higher);
    await page.waitForFunction((hint) => document.querySelector(".live-region").textContent.includes(hint), {}, latin.higher);
    await rowsSay(latin.higher);
    const texts = await accessibleTexts();
    assert.ok(texts.some((node) => node.includes(latin.higher)), texts.join("\n"));
  });
});

// The browser's keys, in both engines, at a round's guess: Tab leaves the
// terminal, Ctrl+Z does nothing, the paste keys paste.
for (const engine of engines) describe(`the keyboard, in ${engine.name}`, () => {
  let page;

  before(async () => {
    page = await engine.open();
    await page.click(".xterm-screen");
    await enter(page, "1");
    await startRoundOfTwoDigits(page);
    await enter(page, "0");
    await waitFor(page, "the hint", (lines) => lastLine(lines) === latin.higher);
  });
  after(() => engine.close(page));

  const hints = async () => count(await linesOf(page), latin.higher);

  test("Tab and Shift+Tab move the focus out of the terminal, typing nothing", async () => {
    const inTerminal = () => page.evaluate(() => document.activeElement === window.terminal.textarea);
    await page.click(".xterm-screen");
    await page.keyboard.press("Tab");
    assert.equal(await inTerminal(), false, "Tab leaves the terminal");
    await page.click(".xterm-screen");
    await engine.chord(page, "Shift+Tab");
    assert.equal(await inTerminal(), false, "Shift+Tab leaves the terminal");
    await page.click(".xterm-screen");
    await enter(page, "0");
    const shown = await waitFor(page, "the answer to 0", (lines) => count(lines, latin.higher) === 2);
    assert.ok(shown.includes(`${latin.higher} 0`), `the guess went in without a tab:\n${await screenOf(page)}`);
  });

  test("Ctrl+Z does nothing: no ^Z, and nothing typed is lost", async () => {
    await page.keyboard.type("10");
    await engine.chord(page, "Control+z");
    await enter(page, "0");
    const shown = await waitFor(page, "the answer to 100", (lines) => lastLine(lines) === latin.lower);
    assert.ok(shown.includes(`${latin.higher} 100`), `100 went in whole:\n${await screenOf(page)}`);
    assert.equal(count(shown, "^Z"), 0);
  });

  test("the scrollbar stands beside the 80th column, never over it", async () => {
    for (let guess = 0; guess < 30; guess++) await enter(page, "x");
    await waitFor(page, "the text to scroll", (lines) => count(lines, latin.invalid) >= 30);
    const [screen, scrollbar] = await page.evaluate(() =>
      [".xterm-screen", ".xterm-scrollable-element > .scrollbar.vertical"].map((selector) => {
        const box = document.querySelector(selector).getBoundingClientRect();
        return { left: box.left, right: box.right };
      }),
    );
    assert.ok(scrollbar.left >= screen.right - 0.5, `scrollbar ${JSON.stringify(scrollbar)}, columns ${JSON.stringify(screen)}`);
  });

  for (const keys of ["Control+v", "Control+Shift+v", "Shift+Insert"]) {
    test(`${keys} pastes`, async () => {
      const before = await hints();
      await page.click(".xterm-screen"); // and the click lets the page write to the clipboard
      await page.evaluate(() => navigator.clipboard.writeText("0\n")); // too low, in every round
      await engine.chord(page, keys);
      await waitFor(page, "the pasted guess answered", (lines) => count(lines, latin.higher) === before + 1);
    });
  }
});

// Keyboards that send text with no key event: voice typing and a phone
// keyboard's suggestions (Input.insertText), and input methods that compose
// a character before they commit it (Input.imeSetComposition).
describe("every keyboard's text", () => {
  let page;
  let cdp;

  before(async () => {
    page = await openPage();
    await page.click(".xterm-screen");
    cdp = await page.createCDPSession();
    await page.evaluate(() => {
      window.typed = "";
      window.terminal.onData((data) => (window.typed += data));
    });
  });
  after(() => closeChecked(page));

  test("text with no key event reaches the game once, with the screen-reader mode on", async () => {
    assert.equal(await page.evaluate(() => window.terminal.options.screenReaderMode), true);
    await cdp.send("Input.insertText", { text: "2" });
    await page.keyboard.press("Enter");
    const shown = await waitFor(page, "the help screen", (lines) => lastLine(lines).includes(helpPrompt));
    assert.ok(shown.some((line) => line.endsWith(`${menuPrompt} 2`)), `2, once:\n${await screenOf(page)}`);
    await enter(page, "1");
    await waitFor(page, "the menu again", (lines) => lastLine(lines).includes(menuPrompt));
  });

  test("a character committed by an input method, Enter at once after it: none lost, none twice", async () => {
    const sent = "0123456789abcdefghijklmnopqrstuvwxyz\u0434\u0430\u043d\u0435";
    await page.evaluate(() => (window.typed = ""));
    for (const character of sent) {
      await cdp.send("Input.imeSetComposition", { text: character, selectionStart: 1, selectionEnd: 1 });
      await cdp.send("Input.insertText", { text: character });
      await page.keyboard.press("Enter");
    }
    await page.waitForFunction((length) => window.typed.length >= length, { timeout: 5000 }, sent.length * 2).catch(() => {});
    assert.equal(await page.evaluate(() => window.typed), [...sent].map((character) => `${character}\r`).join(""));
  });

  // The same within one task, as a fast input method and a quick finger
  // make it: the Enter comes before xterm.js has read the commit back.
  test("a commit and Enter in the same moment: the text first, then the Enter", async () => {
    await page.evaluate(() => (window.typed = ""));
    for (const character of "abc") {
      await page.evaluate((character) => {
        const area = window.terminal.textarea;
        area.dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
        area.value += character;
        area.dispatchEvent(new CompositionEvent("compositionupdate", { data: character }));
        area.dispatchEvent(new CompositionEvent("compositionend", { data: character }));
        const enter = new KeyboardEvent("keydown", { key: "Enter", code: "Enter", bubbles: true, cancelable: true });
        Object.defineProperty(enter, "keyCode", { value: 13 }); // as a browser's own keydown has it
        area.dispatchEvent(enter);
      }, character);
    }
    await page.waitForFunction(() => window.typed.length >= 6).catch(() => {});
    assert.equal(await page.evaluate(() => window.typed), "a\rb\rc\r");
  });
});

// Copying needs the clipboard read back, which Firefox lets a page do only
// after the visitor has answered its paste prompt.
describe("copy, in Chromium", () => {
  let page;

  before(async () => {
    page = await openPage();
    await page.browserContext().overridePermissions(server.url, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  });
  after(() => closeChecked(page));

  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());

  test("Ctrl+C with text selected copies it and leaves the game alone", async () => {
    await page.click(".xterm-screen");
    await page.evaluate(() => window.terminal.select(28, 3, 22));
    await chord(page, "Control+c");
    assert.equal(await clipboard(), latin.titleRow);
    await enter(page, "2");
    await waitFor(page, "the help screen", (lines) => lastLine(lines).includes(helpPrompt));
  });

});

for (const engine of engines) describe(`pastes of any size, in ${engine.name}`, () => {
  // What these tests catch is a page that stops answering for seconds; a
  // task as long as a busy two-core machine can make one is no fault. How
  // long the page's tasks really take is measured by make bench-web.
  const frozen = 1000;

  let page;

  before(async () => (page = await engine.open(desktop, { watchingTasks: true })));
  after(() => engine.close(page));

  // As a player pastes: the text copied, the terminal clicked, Ctrl+V.
  async function paste(text) {
    await page.click(".xterm-screen"); // and the click lets the page write to the clipboard
    await page.evaluate((text) => navigator.clipboard.writeText(text), text);
    await engine.chord(page, "Control+v");
  }

  const longestTask = () => page.evaluate(() => window.longestTask);
  const startWatching = () => page.evaluate(() => (window.longestTask = 0));

  test("100,000 lines of 2: every visit to the help screen and back drawn, the page answering throughout", async () => {
    const menus = await menusDrawn(page);
    await startWatching();
    const started = Date.now();
    const heap = await engine.peakHeap(page, async () => {
      await paste("2\n".repeat(100_000));
      await enter(page, "3"); // after the paste, at the menu it ends in
      // The line above the cursor, read alone, and seldom: reading the whole
      // buffer as often as waitFor() does would slow the page it watches.
      await until(
        page,
        "the end of the game",
        (gameOver) => {
          const buffer = window.terminal.buffer.active;
          return buffer.getLine(buffer.baseY + buffer.cursorY - 1)?.translateToString(true) === gameOver;
        },
        gameOver,
        { timeout: 120_000, interval: 250 },
      );
    });
    const took = Date.now() - started;
    const shown = await linesOf(page);
    assert.equal(await menusDrawn(page), menus + 50_000, "a menu for each second 2");
    assert.equal(count(shown, latin.titleRow), 1, `the last menu whole:\n${await screenOf(page)}`);
    assert.equal(count(shown, latin.helpHeading), 0);
    assert.equal(lastLine(shown), gameOver);
    const longest = await longestTask();
    const heapSaid = heap === null ? "" : `, the heap at most ${(heap / 2 ** 20).toFixed(1)} MiB`;
    console.log(`100,000 pasted lines in ${engine.name}: ${(took / 1000).toFixed(1)} s, ` +
      `the longest task ${Math.round(longest)} ms${heapSaid}`);
    assert.ok(longest <= frozen, `a task of ${Math.round(longest)} ms`);
  });

  test("a line of 300,000 letters is cut at 4095, as a terminal's is, and answered", async () => {
    await enter(page);
    await waitFor(page, "a new game's menu", (lines) => lastLine(lines).includes(menuPrompt));
    await enter(page, "1");
    await startRoundOfTwoDigits(page);
    await startWatching();
    await paste(`${"x".repeat(300_000)}\n`);
    const shown = await waitFor(page, "the guess asked again", (lines) => lastLine(lines) === latin.guessPrompt.padStart(12), 30_000);
    assert.equal(shown.join("").split("").filter((c) => c === "x").length, 4095, "letters echoed");
    assert.equal(count(shown, latin.invalid), 1);
    await enter(page, "100");
    await waitFor(page, "the answer to 100", (lines) => lastLine(lines) === latin.lower);
    const longest = await longestTask();
    assert.ok(longest <= frozen, `a task of ${Math.round(longest)} ms`);
  });

  test("a line of 5,000,000 letters is taken in without a freeze, cut, and answered", async () => {
    await startWatching();
    await paste(`${"x".repeat(5_000_000)}\n`);
    const shown = await waitFor(page, "the hint asked again", (lines) => lastLine(lines) === latin.lower &&
      count(lines, latin.invalid) === 2, 30_000);
    assert.equal(count(shown, latin.invalid), 2, "the long line answered, as the earlier one was");
    const longest = await longestTask();
    assert.ok(longest <= frozen, `a task of ${Math.round(longest)} ms`);
  });

  test("1,000,000 empty lines are taken in without a freeze, and all read", async () => {
    await startWatching();
    // At the hint for 100 (lower): after the empty lines, 0 gets the other hint.
    await paste(`${"\n".repeat(1_000_000)}0\n`);
    await waitFor(page, "the answer to 0 after them", (lines) => lastLine(lines) === latin.higher, 120_000);
    const longest = await longestTask();
    assert.ok(longest <= frozen, `a task of ${Math.round(longest)} ms`);
  });
});

describe("offline and installable", () => {
  const inCharge = (page) => until(page, "a service worker in charge", () => navigator.serviceWorker.controller !== null, null, { timeout: 10_000 });
  // The menu, and the game that answers it: the menu comes first, on its
  // own, before the game's files are asked for.
  const menuOf = async (page, what) => {
    await waitFor(page, what, (lines) => lastLine(lines).includes(menuPrompt), 15_000);
    await gameRuns(page);
  };

  test("Chromium would let a visitor install the page", async () => {
    // Installing is offered only outside incognito, hence a profile on disk.
    const profile = await mkdtemp(join(tmpdir(), "tumbarelokvinat-profile-"));
    const installing = await launchChromium({ userDataDir: profile });
    try {
      const page = await installing.newPage();
      await page.goto(server.url);
      await inCharge(page);
      const cdp = await page.createCDPSession();
      assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    } finally {
      await installing.close();
      await rm(profile, { recursive: true });
    }
  });

  for (const engine of engines) {
    test(`once opened, the page plays offline, after a reload too, in ${engine.name}`, async () => {
      const page = await engine.open(desktop, { serviceWorkers: "allow" });
      await inCharge(page);
      await engine.offline(page);
      await page.reload();
      await menuOf(page, "the menu, offline");
      await page.goto(`${server.url}index.html`); // the page by its name, offline too
      await waitFor(page, "the menu of index.html, offline", (lines) => lastLine(lines).includes(menuPrompt), 15_000);
      await page.click(".xterm-screen");
      await enter(page, "2");
      await waitFor(page, "the help screen, offline", (lines) => lastLine(lines).includes(helpPrompt));
      await engine.close(page);
    });
  }

});
