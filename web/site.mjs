// Every file of the site, once, with its role: the site's build
// (build-site.mjs) writes the page, its bundles, its service worker's list
// and index.html's preload lines from it, and the benchmark weighs what it
// lists (bench/web.mjs).
//
//   where       its path in the site
//   from        a file in web/ (a template, FILE.in, is filled in by the
//               build), or else a package's under node_modules; none for
//               what the build writes (the bundles, the game, the page and
//               its service worker)
//   role        start: an ES module the terminal needs, asked for at
//               once; game: an ES module only the game needs, asked
//               for at once too, after the terminal's files (so that on a
//               slow line they come first); wasm: the game itself, asked
//               for at once too, after both; mend: the page's second
//               script, which mends what was cut short when the first did
//               not run, bundled on its own (mend.js); page: the page,
//               kept as ./; worker: the service worker, which the browser
//               keeps; file: anything else the page uses; extra: there for
//               the reader (licences, source maps), never loaded by the page

export const siteFiles = [
  { where: "index.html", role: "page" },
  { where: "sw.js", role: "worker" },
  { where: "tumbarelokvinat.wasm", role: "wasm" },
  { where: "main.js", role: "start" },
  { where: "mend.js", role: "mend" },
  { where: "vendor/xterm/xterm.js", from: "@xterm/xterm/lib/xterm.mjs", role: "start" },
  { where: "game.js", role: "game" },
  { where: "manifest.webmanifest", from: "manifest.webmanifest.in", role: "file" },
  { where: "icon.svg", from: "icon.svg", role: "file" },
  { where: "icon-192.png", from: "icon-192.png", role: "file" },
  { where: "icon-512.png", from: "icon-512.png", role: "file" },
  { where: "main.js.map", role: "extra" },
  { where: "game.js.map", role: "extra" },
  { where: "mend.js.map", role: "extra" },
  { where: "vendor/xterm/xterm.mjs.map", from: "@xterm/xterm/lib/xterm.mjs.map", role: "extra" },
  { where: "vendor/xterm/LICENSE", from: "@xterm/xterm/LICENSE", role: "extra" },
  { where: "vendor/asyncify-wasm/LICENSE", from: "asyncify-wasm/LICENSE", role: "extra" },
];

// The strictest Content-Security-Policy the page plays under, for a host
// to send (README.md): no script but the site's own files, WebAssembly
// compiled, and the inline style of index.html. The tests' hosts send it.
export const strictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'";
