// Writes the site, the page and everything it loads, into a folder made
// anew, from the list of its files (site.mjs):
//
//   node build-site.mjs GAME_WASM SITE_DIR      (web/CMakeLists.txt runs it)
//
// - The page's modules bundled by esbuild: main.js with the terminal and the
//   pty, and game.js, which main.js imports as it starts (two requests where
//   seven modules would be seven; bench/README.md). xterm.js stays a file of
//   its own, as its package ships it, which main.js imports by its place in
//   the site: no import map, an inline script that a strict
//   Content-Security-Policy forbids.
// - The game's first screen in each edition, as the game writes it, in
//   main.js (first-screen.js): the game is run here, up to its first read.
// - index.html with the page's style inline, xterm.js's among it (readable
//   the moment the HTML arrives, one request fewer), its words and colours
//   from look.js, and the digest of every file it names (integrity="…");
//   the templates (FILE.in) filled in the same way; the service worker with
//   the list of what it keeps for offline play, each file with its digest,
//   and a hash of it all, which names its cache.
// - Every file the page loads named after its content (main.<hash>.js), and
//   every file that names it rewritten to match: a name then stands for one
//   content for good, whatever dates the host gives it. Only the page, its
//   service worker and the manifest keep their names.

import { createHash } from "node:crypto";
import { existsSync } from "node:fs";
import { mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";
import { firstScreen } from "./game.js";
import { background, colours, theme } from "./colours.mjs";
import { customProperties, editions, environmentOf, pageColour, pageWords } from "./look.js";
import { siteFiles } from "./site.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [wasm, site] = process.argv.slice(2);
if (!wasm || !site) throw new Error("usage: node build-site.mjs GAME_WASM SITE_DIR");

const files = new Map(); // every file of the site: where → its bytes
const text = (where) => files.get(where).toString("utf8");
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// The page's modules, as two bundles that may share code (main.js and
// game.js), and mend.js alone: it must run where main.js did not.
async function bundle() {
  const together = siteFiles.filter(({ from, role }) => !from && (role === "start" || role === "game"));
  const alone = siteFiles.filter(({ role }) => role === "mend");
  const define = {
    FIRST_SCREENS: JSON.stringify(JSON.stringify(await firstScreens())),
    // The terminal's, from colours.h: a string, which esbuild writes in
    // place (an object would come as a chunk of its own).
    GAME_THEME: JSON.stringify(JSON.stringify(theme)),
  };
  await bundleEntries(together, { splitting: true, define });
  for (const entry of alone) await bundleEntries([entry], { splitting: false, define });
}

// What the game writes in each edition up to its first read, as the page
// runs it, each byte a character: { latin: "…", cyrillic: "…" }.
async function firstScreens() {
  const module = await WebAssembly.compile(await readFile(wasm));
  const screens = {};
  for (const edition of Object.keys(editions))
    screens[edition] = Buffer.from(await firstScreen(module, environmentOf(edition))).toString("latin1");
  return screens;
}

async function bundleEntries(entries, { splitting, define }) {
  const { outputFiles } = await esbuild.build({
    absWorkingDir: here,
    entryPoints: entries.map(({ where }) => where),
    bundle: true,
    splitting,
    format: "esm",
    define,
    sourcemap: true,
    logLevel: "warning",
    entryNames: "[name]",
    chunkNames: "shared", // were the two to share code
    outdir: join(here, "bundled"), // in memory only
    write: false,
  });
  const wanted = new Set(entries.flatMap(({ where }) => [where, `${where}.map`]));
  for (const output of outputFiles) {
    const where = output.path.slice(join(here, "bundled").length + 1);
    // A chunk of its own would go unnamed after its content, unchecked and
    // not kept offline: the site's list (site.mjs) would have to name it.
    if (!wanted.has(where)) throw new Error(`esbuild wrote ${where}, which the site's list lacks`);
    files.set(where, Buffer.from(output.contents));
  }
}

// `@name@` in a template, from `values`; a name it does not know is a fault.
function fillIn(template, values) {
  return template.replace(/@([A-Za-z_][A-Za-z0-9_]*)@/g, (_, name) => {
    if (!(name in values)) throw new Error(`no value for @${name}@`);
    return values[name];
  });
}

async function copyAndFill(values) {
  for (const { where, from, role } of siteFiles) {
    if (role === "wasm") files.set(where, await readFile(wasm));
    if (!from) continue;
    const own = join(here, from);
    const bytes = await readFile(existsSync(own) ? own : join(here, "node_modules", from));
    files.set(where, from.endsWith(".in") ? Buffer.from(fillIn(bytes.toString("utf8"), values)) : bytes);
  }
}

function writePage(values) {
  return readFile(join(here, "index.html.in"), "utf8").then((template) =>
    files.set("index.html", Buffer.from(fillIn(template, values))),
  );
}

// The service worker, with the list of what it keeps for offline play, each
// file named after its content with its digest, which the worker has the
// browser check as it fetches it, and a hash of it all, which names its
// cache. Written once every name is final.
async function writeServiceWorker() {
  const keptFiles = siteFiles.filter(({ role }) => role !== "extra" && role !== "worker");
  const final = keptFiles.map(({ where }) => renamed.get(where) ?? where);
  const entry = ({ where, role }) => {
    if (role === "page") return ["./"];
    return renamed.has(where) ? [renamed.get(where), integrityOf(renamed.get(where))] : [where];
  };
  const kept = keptFiles.map((file) => JSON.stringify(entry(file))).join(",\n  ");
  const build = sha256(final.map((where) => `${where} ${sha256(files.get(where))}\n`).join("")).slice(0, 16);
  files.set("sw.js", Buffer.from(fillIn(await readFile(join(here, "sw.js.in"), "utf8"), { kept, build })));
}

// The digest that the browser checks a file's bytes against (Subresource
// Integrity).
const integrityOf = (where) => `sha384-${createHash("sha384").update(files.get(where)).digest("base64")}`;

// `where` as it stands in a text: in quotes, or after a "./" or a "/".
const escaped = (where) => where.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const mention = (where) => new RegExp(`(?<=["'/(])${escaped(where)}(?=["')?#])`, "g");
const textual = (where) => /\.(js|css|html|webmanifest|svg)$/.test(where);

function rename(names) {
  for (const where of files.keys())
    if (textual(where)) {
      let changed = text(where);
      for (const [from, to] of names) changed = changed.replace(mention(from), to);
      files.set(where, Buffer.from(changed));
    }
}

// A file's hash is taken once the names in it are final: the files that
// name no file still to be renamed go first.
const renamed = new Map(); // a file of the site's list → its name after its content

function nameAfterContent() {
  const fixed = new Set(["manifest.webmanifest"]);
  let left = siteFiles
    .filter(({ where, role }) => ["start", "game", "wasm", "mend", "file"].includes(role) && !fixed.has(where))
    .map(({ where }) => where);
  while (left.length > 0) {
    const ready = left.filter(
      (where) => !textual(where) || !left.some((other) => other !== where && mention(other).test(text(where))),
    );
    if (ready.length === 0) throw new Error(`files that name each other: ${left.join(", ")}`);
    const names = new Map(ready.map((where) => [where, where.replace(/(\.[^./]+)$/, `.${sha256(files.get(where)).slice(0, 12)}$1`)]));
    for (const [from, to] of names) {
      renamed.set(from, to);
      files.set(to, files.get(from));
      files.delete(from);
    }
    rename(names);
    left = left.filter((where) => !names.has(where));
  }
}

// Every script and preload of the page with the digest of its file: the
// browser runs and hands on none whose bytes are not that content, such as
// a download cut short (loading.js).
function checkOnArrival() {
  const tag = /<(script|link)\b[^>]*?\b(?:src|href)="([^"]+)"[^>]*>/g;
  const page = text("index.html").replace(tag, (found, element, where) => {
    if (!files.has(where)) return found;
    if (element === "link" && !/\brel="(?:modulepreload|preload|stylesheet)"/.test(found)) return found;
    return found.replace(/>$/, ` integrity="${integrityOf(where)}">`);
  });
  files.set("index.html", Buffer.from(page));
}

// The page's style, inline: its colours and font, its own stylesheet, and
// xterm.js's, last, as xterm.js's package ships it (the order in which its
// rules win where two say the same).
async function pageStyle() {
  const own = await readFile(join(here, "style.css"), "utf8");
  const xterm = await readFile(join(here, "node_modules/@xterm/xterm/css/xterm.css"), "utf8");
  return `${customProperties({ colours, background })}\n${own}\n${xterm}`.trim();
}

const values = { page_colour: pageColour, style: await pageStyle(), ...pageWords() };
await bundle();
await copyAndFill(values);
await writePage(values);
nameAfterContent();
checkOnArrival();
await writeServiceWorker();

await rm(site, { recursive: true, force: true });
for (const [where, bytes] of files) {
  await mkdir(dirname(join(site, where)), { recursive: true });
  await writeFile(join(site, where), bytes);
}
