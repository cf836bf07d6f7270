// Every file of the site, once, with its role: the site's build
// (build-site.mjs) writes the page, its bundles, its service worker's list
// and the digests in index.html from it, and the benchmark weighs what it
// lists (bench/web.mjs).
//
//   where       its path in the site
//   from        a file in web/ (a template, FILE.in, is filled in by the
//               build), or else a package's under node_modules; none for
//               what the build writes (the bundles, the game, the page and
//               its service worker)
//   role        start: an ES module the terminal needs, asked for at
//               once (index.html names it beside the page's script);
//               game: an ES module only the game needs, asked for once
//               the terminal shows the menu (so that on a slow line the
//               terminal's files come first); wasm: the game itself, asked
//               for with game.js; mend: the page's second script, which
//               runs the first again where it did not run, bundled on its
//               own (mend.js); page: the page, kept as ./; worker: the
//               service worker, which the browser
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
