// Names every file the page loads after its content: main.js becomes
// main.<hash>.js, and every file that names it (index.html, the service
// worker, another module) is rewritten to the new name. A name then stands
// for one content for good, so a browser, a service worker or any cache on
// the way may keep it as long as it likes: a page always runs the files of
// the build its index.html names, whatever dates the host gives them. Only
// the fixed names stay: the page, its service worker, the manifest, and
// what the page never loads (source maps, licences).
//
//   node fingerprint.mjs STAGED_DIR SITE_DIR SITE_LIST
//
// The site as written with its files' own names (STAGED_DIR) is copied to
// SITE_DIR, which is made anew, with the new names there. SITE_LIST is the
// list of the site's files (web/CMakeLists.txt), one
// "WHERE|FROM|ROLE|IMPORTED AS" a line.

import { createHash } from "node:crypto";
import { cp, readFile, rename, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";

const [staged, dir, list] = process.argv.slice(2);
await rm(dir, { recursive: true, force: true });
await cp(staged, dir, { recursive: true });
const entries = (await readFile(list, "utf8"))
  .split("\n")
  .filter(Boolean)
  .map((line) => line.split("|"))
  .map(([where, , role]) => ({ where, role }));

const fixed = new Set(["manifest.webmanifest"]);
const renamed = entries
  .filter(({ where, role }) => ["start", "game", "wasm", "file"].includes(role) && !fixed.has(where))
  .map(({ where }) => where);
const textual = (where) => /\.(js|css|html|webmanifest|svg)$/.test(where);
const escaped = (where) => where.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

// `where` as it stands in a text: in quotes, or after a "./" or a "/".
const mention = (where) => new RegExp(`(?<=["'/(])${escaped(where)}(?=["')?#])`, "g");

async function rewrite(where, names) {
  if (!textual(where)) return;
  const text = await readFile(join(dir, where), "utf8");
  let changed = text;
  for (const [from, to] of names) changed = changed.replace(mention(from), to);
  if (changed !== text) await writeFile(join(dir, where), changed);
}

const names = new Map(); // what is renamed, and to what
const mentions = async (where, others) => {
  if (!textual(where)) return false;
  const text = await readFile(join(dir, where), "utf8");
  return others.some((other) => other !== where && mention(other).test(text));
};
// A file's hash is taken once the names in it are final: the files that
// name no file still to be renamed go first.
let left = [...renamed];
while (left.length > 0) {
  const ready = [];
  for (const where of left) if (!(await mentions(where, left))) ready.push(where);
  if (ready.length === 0) throw new Error(`files that name each other: ${left.join(", ")}`);
  for (const where of ready) {
    await rewrite(where, names);
    const hash = createHash("sha256").update(await readFile(join(dir, where))).digest("hex").slice(0, 12);
    const to = where.replace(/(\.[^./]+)$/, `.${hash}$1`);
    await rename(join(dir, where), join(dir, to));
    names.set(where, to);
  }
  left = left.filter((where) => !ready.includes(where));
}
// The page, its service worker and the manifest, with the new names.
for (const { where, role } of entries) if (role === "page" || role === "worker" || fixed.has(where)) await rewrite(where, names);
