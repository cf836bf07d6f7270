// The page's loading as visitors meet it on hosts that misbehave, in
// Chromium, Firefox ESR and WebKit alike: every file the page runs cut
// short (once, or every time; on a first visit and under an older build's
// worker), changed, missing, stalled, or whole and failing to run; the way
// out while files are on their way; and what the service worker keeps,
// offline and across builds. Each fault must end the same way in every
// engine: no byte that fails its digest runs, a file that is whole again
// plays at the next reload (or at once), and the visitor reads the
// edition's words for what happened (loading.js). Chromium and Firefox are
// driven by puppeteer-core, WebKit over classic WebDriver (webkit.mjs);
// every host here sends the strict policy the page plays under (site.mjs).
//
//   node --test web/test/loading.test.mjs     (make test-web, under Xvfb)

import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { cp, mkdtemp, readdir, readFile, rename, rm, stat, utimes, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, sep } from "node:path";
import { after, before, test } from "node:test";
import { wayOutWait } from "../loading.js";
import { editions } from "../look.js";
import {
  chromiumPage,
  enter,
  helpPrompt,
  lastLine,
  launchChromium,
  launchFirefox,
  menuPrompt,
  serve,
  serveMisbehaving,
  serveWithoutDates,
  setOffline,
  testSiteDir,
  until,
  waitFor,
} from "./support.mjs";
import { launchWebKit, whyNoWebKit } from "./webkit.mjs";

const desktop = { viewport: { width: 1000, height: 640 } };

let chromium, firefox, webkit;

before(async () => {
  chromium = await launchChromium();
  firefox = await launchFirefox();
  if (!whyNoWebKit()) webkit = await launchWebKit();
});

after(async () => {
  await chromium?.close();
  await firefox?.close();
  await webkit?.close();
});

// A page of each engine with service workers let in, on a site of its own:
// { page, offline(on), close() }. WebKit's driver cannot take a page off
// the network; its host going down (`host.stop()`) does.
const engines = {
  Chromium: async () => {
    const page = await chromiumPage(chromium, { ...desktop, serviceWorkers: "allow" });
    return { page, offline: (on) => setOffline(page, on), close: () => page.close() };
  },
  "Firefox ESR": async () => {
    const page = await firefox.newPage();
    await page.setViewport(desktop.viewport);
    return { page, offline: (on) => page.setOfflineMode(on), close: () => page.setOfflineMode(false).then(() => page.close()) };
  },
  WebKit: async (host) => {
    const page = await webkit.newPage(desktop);
    return {
      page,
      offline: async (on) => {
        assert.ok(on, "a host gone down stays down");
        await host.stop();
      },
      close: () => page.close(),
    };
  },
};

// A test in `engine`, skipped, saying why, where the engine cannot be
// driven here.
function testIn(engine, name, body) {
  const why = engine === "WebKit" ? whyNoWebKit() : null;
  return test(`${name}, in ${engine}`, why ? { skip: why } : {}, body);
}

const inCharge = (page) => until(page, "a service worker in charge", () => navigator.serviceWorker.controller !== null, null, { timeout: 10_000 });

// The switch of edition is offered once the game runs, which is a moment
// after its first screen is on the terminal: the menu alone does not say
// that the game's files have come.
const gameRuns = (page) =>
  until(page, "the switch, offered once the game runs", () => document.getElementById("edition")?.hidden === false, null, {
    timeout: 15_000,
  });

// The menu, and the game that answers it: the menu comes first, on its
// own, before the game's files are asked for.
const menuOf = async (page, what) => {
  await waitFor(page, what, (lines) => lastLine(lines).includes(menuPrompt), 15_000);
  await gameRuns(page);
};

const contentName = /^(.+)\.([0-9a-f]{12})(\.[a-z]+)$/;

// Makes the site in `dir` another build, as a rebuild with changes in
// every file gives it: every file named after its content changes (a
// comment, a custom section of the .wasm, bytes after a PNG's end) and
// gets its new name, the start of its new SHA-256, as the site's build
// names it, and every mention of it follows; the page says which build it
// is in its html element's data-build, its script in window.build, and its
// service worker keeps it under a cache of its own. Returns the new names.
async function rebuild(dir, build) {
  const files = (await readdir(dir, { recursive: true })).map((file) => file.split(sep).join("/"));
  const read = async (file) => readFile(join(dir, file));
  const edit = async (file, change) => writeFile(join(dir, file), change(await readFile(join(dir, file), "utf8")));
  const textual = (file) => /\.(html|js|css|svg|webmanifest)$/.test(file);
  let left = files.filter((file) => contentName.test(file));
  for (const file of left) {
    const bytes = await read(file);
    const mark = Buffer.from(build);
    const changed = file.endsWith(".wasm")
      ? Buffer.concat([bytes, Buffer.from([0, mark.length + 1, mark.length]), mark]) // a custom section
      : file.endsWith(".js")
        ? Buffer.from(`${file.startsWith("main.") ? `window.build = ${JSON.stringify(build)};\n` : ""}${bytes}\n// ${build}\n`)
        : textual(file)
          ? Buffer.concat([bytes, Buffer.from(`\n/* ${build} */\n`)])
          : Buffer.concat([bytes, mark]);
    await writeFile(join(dir, file), changed);
  }
  const renamed = [];
  while (left.length > 0) {
    // A file is named once the names in it are final.
    const texts = new Map(await Promise.all(left.map(async (file) => [file, textual(file) ? (await read(file)).toString("utf8") : ""])));
    const ready = left.filter((file) => !left.some((other) => other !== file && texts.get(file).includes(other)));
    assert.ok(ready.length > 0, `files that name each other: ${left}`);
    const names = new Map();
    for (const file of ready) {
      const [, stem, , extension] = file.match(contentName);
      const hash = createHash("sha256").update(await read(file)).digest("hex").slice(0, 12);
      names.set(file, `${stem}.${hash}${extension}`);
    }
    for (const [from, to] of names) await rename(join(dir, from), join(dir, to));
    const current = (await readdir(dir, { recursive: true })).map((file) => file.split(sep).join("/")).filter(textual);
    for (const file of current)
      await edit(file, (text) => [...names].reduce((text, [from, to]) => text.replaceAll(from, to), text));
    renamed.push(...names.values());
    left = left.filter((file) => !names.has(file));
  }
  // The page's digests (integrity="…"), of the files as they are now.
  const digests = new Map(
    await Promise.all(renamed.map(async (file) => [file, `sha384-${createHash("sha384").update(await read(file)).digest("base64")}`])),
  );
  await edit("index.html", (html) =>
    html
      .replace(/((?:src|href)="([^"]+)"[^>]*? integrity=")[^"]+"/g, (tag, start, file) => `${start}${digests.get(file)}"`)
      .replace("<html ", `<html data-build="${build}" `),
  );
  await edit("sw.js", (js) =>
    js
      .replace(/(const cache = `\$\{copy\})[0-9a-f]{16}`/, `$1${build}\``)
      .replace(/\["([^"]+)","sha384-[^"]+"\]/g, (entry, file) => `["${file}","${digests.get(file)}"]`),
  );
  return renamed;
}

// Which build the page is, and the files named after their content that
// it has loaded (from the network, a cache or its service worker), once
// its game runs.
const whatRuns = async (page) => {
  await gameRuns(page);
  return page.evaluate(() => ({
    page: document.documentElement.dataset.build ?? "the first",
    build: window.build ?? "the first",
    files: performance
      .getEntriesByType("resource")
      .map((entry) => new URL(entry.name).pathname.slice(1))
      .filter((file) => /\.[0-9a-f]{12}\.[a-z]+$/.test(file)),
  }));
};

// A site of the test's own, laid out in a fresh folder by `lay(dir)` (by
// default the test site itself), served (with dates, or by a host that
// sends none) to `visit({ dir, url, page, offline })` in `engine`, and all
// taken down after.
async function withOwnSite(visit, { lay = (dir) => cp(testSiteDir, dir, { recursive: true }), dates = true, engine = "Chromium" } = {}) {
  const dir = await mkdtemp(join(tmpdir(), "tumbarelokvinat-site-"));
  await lay(dir);
  const own = dates ? await serve(dir) : await serveWithoutDates(dir);
  const { page, offline, close } = await engines[engine]({ stop: own.stop });
  try {
    await visit({ dir, url: own.url, page, offline });
  } finally {
    await close();
    await own.stop();
    await rm(dir, { recursive: true });
  }
}

// The dates of every file of a site, to give another build the same ones,
// or older ones, as hosts do (a copy that keeps times, content-addressed
// stores, a roll-back).
async function datesOf(dir) {
  const dates = new Map();
  for (const file of await readdir(dir, { recursive: true })) {
    const { mtime, isFile } = await stat(join(dir, file));
    dates.set(file, mtime);
  }
  return dates;
}
async function dateLike(dir, dates, daysEarlier) {
  const earliest = Math.min(...[...dates.values()].map(Number));
  for (const file of await readdir(dir, { recursive: true })) {
    if (!(await stat(join(dir, file))).isFile()) continue;
    const then = new Date((dates.get(file)?.getTime() ?? earliest) - daysEarlier * 86_400_000);
    await utimes(join(dir, file), then, then);
  }
}

for (const engine of Object.keys(engines))
  for (const [kind, dates, daysEarlier, newDated] of [
    ["the same dates", true, 0],
    ["older dates", true, 3],
    ["the same dates, but its own for sw.js", true, 0, "sw.js"],
    ["no dates at all", false, 0],
  ]) {
    testIn(engine, `a new build served with ${kind}: the first reload runs it whole, and offline after it`, async () => {
      await withOwnSite(
        async ({ dir, url, page, offline }) => {
          await page.goto(url);
          await inCharge(page);
          await menuOf(page, "the first build's menu");
          const before = await datesOf(dir);

          const renamed = await rebuild(dir, "rebuilt");
          await dateLike(dir, before, daysEarlier);
          if (newDated) await utimes(join(dir, newDated), new Date(), new Date());
          await page.reload();
          await menuOf(page, "the new build's menu");
          const first = await whatRuns(page);
          assert.deepEqual([first.page, first.build], ["rebuilt", "rebuilt"], "the page and its script");
          assert.deepEqual(first.files.filter((file) => !renamed.includes(file)), [], "files of the first build");
          assert.ok(first.files.some((file) => file.endsWith(".wasm")) && first.files.some((file) => /xterm\.[0-9a-f]+\.js$/.test(file)), first.files.join());

          await offline(true);
          await page.reload();
          await menuOf(page, "the new build's menu, offline");
          const offlineRun = await whatRuns(page);
          assert.deepEqual([offlineRun.page, offlineRun.build], ["rebuilt", "rebuilt"], "offline, the page and its script");
          assert.deepEqual(offlineRun.files.filter((file) => !renamed.includes(file)), [], "offline, files of the first build");

          // The new build's worker, where the host says sw.js is new (a
          // browser keeps its worker where the host says "not modified"),
          // keeps the page as the host has it now, past the HTTP cache and
          // its dates. (Not in WebKit, whose host stays down.)
          if ((dates && !newDated) || engine === "WebKit") return;
          await offline(false);
          await page.reload();
          // Which build's page the new build's cache holds, once it holds one.
          const keptByTheNewWorker = async () => {
            const name = (await caches.keys()).find((name) => name.endsWith(" rebuilt"));
            const kept = name && (await (await caches.open(name)).match("./"));
            return kept ? ((await kept.text()).match(/data-build="([^"]+)"/)?.[1] ?? "the first") : null;
          };
          await until(page, "the page kept by the new build's worker", keptByTheNewWorker, null, { timeout: 15_000, interval: 250 });
          assert.equal(await page.evaluate(keptByTheNewWorker), "rebuilt", "the page the new build's worker keeps");
        },
        { dates, engine },
      );
    });
  }

test("two copies of the site on one origin keep their caches apart", async () => {
  const twoCopies = async (dir) => {
    await cp(testSiteDir, join(dir, "games", "tumb-old"), { recursive: true });
    await cp(testSiteDir, join(dir, "games", "tumb"), { recursive: true });
    await rebuild(join(dir, "games", "tumb-old"), "old");
  };
  await withOwnSite(
    async ({ url, page, offline }) => {
      for (const copy of ["tumb-old", "tumb"]) {
        await page.goto(`${url}games/${copy}/`);
        await inCharge(page);
        await menuOf(page, `the menu of ${copy}`);
      }
      await until(page, "a cache for each copy", async () => (await caches.keys()).length === 2, null, { timeout: 15_000 });

      await offline(true);
      await page.goto(`${url}games/tumb-old/`);
      await menuOf(page, "the first copy's menu, offline");
      const run = await whatRuns(page);
      assert.deepEqual([run.page, run.build], ["old", "old"]);
    },
    { lay: twoCopies },
  );
});

// A host that misbehaves (serveMisbehaving), the site laid in a fresh
// folder by `lay(dir)` and served at `mounts(dir)`, to `visit({ dir, host,
// page, offline })` in `engine`, and all taken down after.
async function withMisbehavingHost(
  visit,
  { lay = (dir) => cp(testSiteDir, dir, { recursive: true }), mounts = (dir) => ({ "/": dir }), engine = "Chromium" } = {},
) {
  const dir = await mkdtemp(join(tmpdir(), "tumbarelokvinat-site-"));
  await lay(dir);
  const host = await serveMisbehaving(mounts(dir));
  const { page, offline, close } = await engines[engine]({
    stop: async () => {
      host.down = true;
    },
  });
  try {
    await visit({ dir, host, page, offline });
  } finally {
    await close();
    await host.stop();
    await rm(dir, { recursive: true });
  }
}

const isWasm = (path) => path.endsWith(".wasm");
// The incomplete download's words, wherever the page says them: under the
// problem (main.js says it) or in the terminal's place (mend.js does, when
// main.js did not run).
const problemSaid = async (page) => {
  await until(
    page,
    "a problem said",
    () => document.getElementById("problem")?.hidden === false || document.getElementById("cut")?.hidden === false,
    null,
    { timeout: 15_000 },
  );
  return page.evaluate(() => {
    const problem = document.getElementById("problem");
    return problem.hidden ? document.getElementById("cut").textContent : problem.textContent;
  });
};
const nothingRan = (page) => page.evaluate(() => (window.terminal?.buffer.active.getLine(1)?.translateToString(true) ?? "") === "");
// The SHA-256 of every file of the site in `dir` named after its content,
// by its path.
async function siteDigests(dir) {
  const digests = new Map();
  for (const file of await readdir(dir, { recursive: true }))
    if (contentName.test(file.split(sep).pop()))
      digests.set(`/${file.split(sep).join("/")}`, createHash("sha256").update(await readFile(join(dir, file))).digest("hex"));
  return digests;
}

// The files named after their content in the page's caches whose bytes are
// not those of any build's file of that name (`known`, from siteDigests()).
async function brokenKept(page, known) {
  const kept = await page.evaluate(async () => {
    const found = [];
    for (const name of await caches.keys())
      for (const request of await (await caches.open(name)).keys()) {
        const bytes = await (await (await caches.open(name)).match(request)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
        found.push([new URL(request.url).pathname, [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("")]);
      }
    return found;
  });
  return kept.filter(([path, digest]) => contentName.test(path.split("/").pop()) && known.get(path) !== digest).map(([path]) => path);
}

// Every file the page runs, each cut short in turn.
const cuttable = [
  { what: "the page's script", cut: (path) => /\/main\.[0-9a-f]{12}\.js$/.test(path) },
  { what: "xterm.js", cut: (path) => /\/xterm\.[0-9a-f]{12}\.js$/.test(path) },
  { what: "game.js", cut: (path) => /\/game\.[0-9a-f]{12}\.js$/.test(path) },
  { what: "the .wasm", cut: isWasm },
];

for (const engine of Object.keys(engines)) {
  for (const { what, cut } of cuttable) {
    testIn(engine, `${what} cut short is never run, and is said so; once it is whole, a reload plays`, async () => {
      await withMisbehavingHost(
        async ({ host, page }) => {
          host.cut = cut;
          await page.goto(host.url);
          const said = await problemSaid(page);
          assert.ok(said.includes(editions.latin.incomplete), said);
          assert.ok(await nothingRan(page), "something ran");
          host.cut = () => false;
          await page.reload();
          await menuOf(page, "the menu once the file is whole");
        },
        { engine },
      );
    });

    testIn(engine, `under an older build's worker, a new build's ${what} cut short is never kept; once whole, a reload plays`, async () => {
      await withMisbehavingHost(
        async ({ dir, host, page }) => {
          await page.goto(host.url);
          await inCharge(page);
          await menuOf(page, "the first build's menu");
          const known = await siteDigests(dir);
          await rebuild(dir, "rebuilt");
          for (const [path, digest] of await siteDigests(dir)) known.set(path, digest);
          host.cut = cut;
          await page.reload();
          const said = await problemSaid(page);
          assert.ok(said.includes(editions.latin.incomplete), said);
          assert.deepEqual(await brokenKept(page, known), [], "a file kept that is not what its name says");
          host.cut = () => false;
          await page.reload();
          await menuOf(page, "the new build's menu once its file is whole");
          assert.equal((await whatRuns(page)).build, "rebuilt");
          assert.deepEqual(await brokenKept(page, known), []);
        },
        { engine },
      );
    });
  }

  // The script that mends the others, cut short itself: the game plays,
  // and the page's script mends it for the next visit (with no service
  // worker, which would mend it too).
  testIn(engine, `the mending script cut short is mended by the page's`, async () => {
    const withoutWorker = async (dir) => {
      await cp(testSiteDir, dir, { recursive: true });
      await rm(join(dir, "sw.js"));
    };
    await withMisbehavingHost(
      async ({ host, page }) => {
        host.cut = (path) => /\/mend\.[0-9a-f]{12}\.js$/.test(path);
        await page.goto(host.url);
        await menuOf(page, "the menu");
        host.cut = () => false;
        await page.reload(); // the half file from the HTTP cache
        await menuOf(page, "the menu again");
        await until(
          page,
          "the mending script whole in the HTTP cache",
          async () => {
            const mend = document.getElementById("mend");
            const kept = await fetch(mend.src, { cache: "only-if-cached", mode: "same-origin", integrity: mend.integrity }).catch(() => null);
            return kept?.ok === true;
          },
          null,
          { timeout: 15_000 },
        );
        await page.reload();
        await menuOf(page, "the menu once more");
        await until(page, "the mending script run", () => "ran" in document.getElementById("mend").dataset);
      },
      { lay: withoutWorker, engine },
    );
  });

  testIn(engine, `a .wasm that does not come is said plainly, and the game starts once it comes`, async () => {
    await withMisbehavingHost(
      async ({ host, page }) => {
        host.stalls = isWasm;
        await page.goto(host.url, { waitUntil: "domcontentloaded" });
        await until(page, "the word that the game is slow", () => !document.getElementById("waiting").hidden, null, { timeout: 15_000 });
        assert.equal(await page.evaluate(() => document.getElementById("waiting").textContent), editions.latin.slow);
        // The terminal shows the game's first screen meanwhile; what is
        // typed waits for the game, as typeahead.
        await waitFor(page, "the game's first screen while the game is on its way", (lines) => lastLine(lines).includes(menuPrompt));
        await enter(page, "2");
        host.stalls = () => false;
        host.release();
        await waitFor(page, "the help screen, for what was typed before the game came", (lines) => lastLine(lines).includes(helpPrompt), 15_000);
        assert.equal(await page.evaluate(() => document.getElementById("waiting").hidden), true, "the word stays");
      },
      { engine },
    );
  });

  testIn(engine, `xterm.js that does not come is said plainly, never as a script that did not run`, async () => {
    await withMisbehavingHost(
      async ({ host, page }) => {
        host.stalls = (path) => path.includes("/xterm.");
        await page.goto(host.url, { waitUntil: "domcontentloaded" });
        await until(page, "the word that the game is slow", () => !document.getElementById("waiting").hidden, null, { timeout: 15_000 });
        // Past the eight seconds after which the stylesheet says that the
        // page's script did not run, which here it did.
        await until(page, "nine seconds on", () => performance.now() > 9000, null, { timeout: 15_000 });
        const notice = await page.evaluate(() => getComputedStyle(document.getElementById("not-started")).visibility);
        assert.equal(notice, "hidden", "the notice that the page's script did not run");
        host.stalls = () => false;
        host.release();
        await menuOf(page, "the menu once xterm.js has come");
      },
      { engine },
    );
  });

  // The game's files are asked for once the menu shows, just when a
  // visitor may leave or reload; the browser then cuts them off, and
  // Firefox says so as of a file that failed its digest. No fault of the
  // host's: the page must neither load itself again over the visitor's way
  // (asked for again, the file would come whole at once) nor say a fault.
  const waysOut = [
    {
      way: "leaves for another page",
      go: (page, host) => page.goto(`${host.url}vendor/xterm/LICENSE`),
      there: { path: "/vendor/xterm/LICENSE", loadedOnce: false, said: [] },
    },
    {
      way: "reloads",
      go: async (page) => {
        await page.reload();
        await menuOf(page, "the menu after the reload");
        await page.evaluate(() => (window.loadedOnce = true)); // gone if the page is loaded again
      },
      there: { path: "/", loadedOnce: true, said: [] },
    },
  ];
  for (const { way, go, there } of waysOut)
    testIn(engine, `a visitor who ${way} while the game's files are on their way gets there`, async () => {
      await withMisbehavingHost(
        async ({ host, page }) => {
          host.stalls = (path) => /\/game\.[0-9a-f]{12}\.js$/.test(path);
          await page.goto(host.url, { waitUntil: "domcontentloaded" });
          await waitFor(page, "the menu, game.js on its way", (lines) => lastLine(lines).includes(menuPrompt), 15_000);
          host.stalls = () => false;
          await go(page, host);
          // Past the wait of the page left (loading.js), by the clock of the
        // page that took its place.
        await until(page, "the page left past its wait", (wait) => performance.now() > wait, wayOutWait + 500, { timeout: 15_000 });
          const where = await page.evaluate(() => ({
            path: location.pathname,
            loadedOnce: window.loadedOnce ?? false,
            said: [...document.querySelectorAll("#problem:not([hidden]), #cut:not([hidden])")].map((notice) => notice.textContent),
          }));
          assert.deepEqual(where, there);
        },
        { engine },
      );
    });

  testIn(engine, `the offline page is the game's, whatever else was opened in its folder`, async () => {
    await withMisbehavingHost(
      async ({ host, page, offline }) => {
        await page.goto(host.url);
        await inCharge(page);
        await menuOf(page, "the menu");
        await page.goto(`${host.url}vendor/xterm/LICENSE`);
        await offline(true);
        await page.goto(host.url);
        await menuOf(page, "the game, offline, after the licence was opened");
      },
      { engine },
    );
  });

  testIn(engine, `a copy of the site and another in a folder below each play offline as themselves`, async () => {
    const twoCopies = async (dir) => {
      await cp(testSiteDir, join(dir, "a"), { recursive: true });
      await cp(testSiteDir, join(dir, "b"), { recursive: true });
      const index = join(dir, "b", "index.html");
      await writeFile(index, (await readFile(index, "utf8")).replace("<html ", '<html data-copy="b" '));
    };
    await withMisbehavingHost(
      async ({ host, page, offline }) => {
        const copy = () => page.evaluate(() => document.documentElement.dataset.copy ?? "a");
        await page.goto(host.url);
        await inCharge(page);
        await menuOf(page, "the first copy's menu");
        await page.goto(`${host.url}games/b/`);
        await menuOf(page, "the second copy's menu");
        assert.equal(await copy(), "b");
        await until(
          page,
          "the second copy's own worker",
          async () => {
            const own = await navigator.serviceWorker.getRegistration();
            return own?.scope.endsWith("/games/b/") && own.active !== null;
          },
          null,
          { timeout: 15_000 },
        );
        await offline(true);
        await page.goto(host.url);
        await menuOf(page, "the first copy's menu, offline");
        assert.equal(await copy(), "a");
        await page.goto(`${host.url}games/b/`);
        await menuOf(page, "the second copy's menu, offline");
        assert.equal(await copy(), "b");
      },
      { lay: twoCopies, mounts: (dir) => ({ "/": join(dir, "a"), "/games/b/": join(dir, "b") }), engine },
    );
  });
}

// ---- Faults of a first visit, in every engine ----

// The site with the file that `named` matches made `change(bytes)`, and the
// page's digest for it made to match, as a build of such a file would have
// it: the file comes whole, and runs as it is.
const builtWith = (named, change) => async (dir) => {
  await cp(testSiteDir, dir, { recursive: true });
  const files = (await readdir(dir, { recursive: true })).map((file) => file.split(sep).join("/"));
  const file = files.find((file) => named.test(`/${file}`));
  const bytes = await change(await readFile(join(dir, file)));
  await writeFile(join(dir, file), bytes);
  const digest = `sha384-${createHash("sha384").update(bytes).digest("base64")}`;
  const index = join(dir, "index.html");
  await writeFile(index, (await readFile(index, "utf8")).replace(new RegExp(`(="${file}"[^>]*? integrity=")[^"]+"`), `$1${digest}"`));
};

const planted = "\n;window.planted = true;\n";
const plantedRan = (page) => page.evaluate(() => window.planted === true);
const loadsOfThePage = (host) => host.navigations.filter((path) => path === "/").length;

for (const engine of Object.keys(engines)) {
  for (const { what, cut } of cuttable) {
    testIn(engine, `${what} cut short once is asked for again, and the page plays without loading again`, async () => {
      await withMisbehavingHost(
        async ({ host, page }) => {
          let cutAlready = false;
          host.cut = (path) => cut(path) && !cutAlready && (cutAlready = true);
          await page.goto(host.url);
          await menuOf(page, "the menu, the file whole when asked for again");
          assert.equal(loadsOfThePage(host), 1, "the page loaded again");
        },
        { engine },
      );
    });

    testIn(engine, `${what} with bytes added by the host is never run, and is said not whole`, async () => {
      await withMisbehavingHost(
        async ({ host, page }) => {
          host.change = (path, body) => (cut(path) ? Buffer.concat([body, Buffer.from(planted)]) : null);
          await page.goto(host.url);
          const said = await problemSaid(page);
          assert.ok(said.includes(editions.latin.incomplete), said);
          assert.equal(await plantedRan(page), false, "the added bytes ran");
          assert.ok(await nothingRan(page), "something ran");
        },
        { engine },
      );
    });
  }

  // A file that came whole and failed to run (a syntax this browser lacks,
  // an exception as it loads, an extension in the way) is said with the
  // browser's own error, at once: no reload would change it.
  const named = (stem) => new RegExp(`/${stem}\\.[0-9a-f]{12}\\.js$`);
  const saidOf = (stem, error) => new RegExp(`/${stem}\\.[0-9a-f]{12}\\.js: ${error}`);
  const failing = [
    ["game.js throwing as it loads", "game", 'throw new RangeError("planted");\n', "RangeError: planted$"],
    ["game.js in a syntax the browser lacks", "game", "export const piped = 1 |> 2;\n", "SyntaxError: "],
    ["xterm.js throwing as it loads", "xterm", 'throw new TypeError("planted");\n', "TypeError: planted$"],
    ["the page's script throwing as it loads", "main", 'throw new RangeError("planted");\n', "RangeError: planted$"],
  ].map(([what, stem, prepend, error]) => ({ what, named: named(stem), prepend, error: saidOf(stem, error) }));
  for (const { what, named, prepend, error } of failing)
    testIn(engine, `${what}: the page says the game could not start, with the error, loaded once`, async () => {
      await withMisbehavingHost(
        async ({ host, page }) => {
          await page.goto(host.url);
          const said = await problemSaid(page);
          assert.ok(said.startsWith(`${editions.latin.couldNotStart} `), said);
          assert.match(said.slice(editions.latin.couldNotStart.length + 1), error);
          assert.equal(loadsOfThePage(host), 1, "the page loaded again");
        },
        { engine, lay: builtWith(named, (bytes) => Buffer.concat([Buffer.from(prepend), bytes])) },
      );
    });

  // What the page says when a file it needs is missing: the game's code,
  // which its script reports in the visitor's edition, or the script itself,
  // which the stylesheet reports after eight seconds, in both editions (the
  // edition the visitor wanted is not known then).
  const saying = (words, rest = "") => new RegExp(`^${words.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}${rest}`);
  const missingGame = " /tumbarelokvinat\\.[0-9a-f]{12}\\.wasm: 404";
  for (const [what, missing, notice, said, edition] of [
    ["the game", isWasm, "problem", saying(editions.latin.notLoaded, missingGame), "latin"],
    ["the game, in Bulgarian,", isWasm, "problem", saying(editions.cyrillic.notLoaded, missingGame), "cyrillic"],
    [
      "its script",
      (path) => /\/main\.[0-9a-f]{12}\.js$/.test(path),
      "not-started",
      saying(editions.latin.notStarted, `\\s+${editions.cyrillic.notStarted}`),
      "latin",
    ],
  ])
    testIn(engine, `a page that cannot load ${what} says so`, async () => {
      await withMisbehavingHost(
        async ({ host, page }) => {
          await page.goto(`${host.url}vendor/xterm/LICENSE`); // the site's origin, for its storage
          await page.evaluate((edition) => localStorage.setItem("tumbarelokvinat edition", edition), edition);
          host.missing = missing;
          await page.goto(host.url, { waitUntil: "domcontentloaded" });
          const shown = (id) => {
            const element = document.getElementById(id);
            return getComputedStyle(element).visibility === "visible" && !element.hidden;
          };
          await until(page, `the ${notice} notice shown`, shown, notice, { timeout: 15_000 });
          const text = await page.evaluate((id) => document.getElementById(id).textContent.trim(), notice);
          assert.match(text, said);
        },
        { engine },
      );
    });
}
