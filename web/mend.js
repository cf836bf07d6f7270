// The page's second script, small and standing alone, for when its first
// (main.js) came cut short and did not run; main.js says so itself for the
// files it loads (xterm.js and the game's). The browser checks each script
// and preload against the digest index.html gives for it (integrity="…")
// and runs none that fails;
// but a host that sends no length and closes early gives the half file as
// whole, and the HTTP cache keeps it, fresh by its own reckoning: every
// later visit would take the half file again. So, once the page has loaded
// without its script having run, this asks for each of the page's files
// again, and for any that is not whole, once more past the HTTP cache. If
// that brings it whole, the cache now holds the whole file, and the page
// is loaded again, once, to run it (a module that failed is not run anew in
// the same page); if not, the page says that the download was cut short,
// in both editions' words, at once rather than after the seconds the
// stylesheet waits, and the visitor's next reload fetches it again.
//
// main.js mends this file, were it the one cut short: each of the two
// mends the other. The site's build bundles this file on its own, never
// sharing a chunk with main.js: what they share (reload-once.js,
// whole-file.js) is copied into each.

import { forgetReload, reloadOnce } from "./reload-once.js";
import { askedAgain } from "./whole-file.js";

document.getElementById("mend").dataset.ran = "";

async function mendWhatWasCut() {
  const notStarted = document.getElementById("not-started");
  if (!notStarted || "ran" in notStarted.dataset) return; // the page's script ran
  const files = [...document.querySelectorAll("script[integrity]:not(#mend), link[integrity]")];
  const found = await Promise.all(files.map((file) => askedAgain(new URL(file.src || file.href))));
  if (!found.includes("mended") && !found.includes("cut")) return; // not a download cut short: the notice stands
  if (!found.includes("cut") && reloadOnce()) return;
  forgetReload();
  const cut = document.getElementById("cut");
  notStarted.replaceWith(cut);
  cut.hidden = false;
}

if (document.readyState === "complete") mendWhatWasCut();
else addEventListener("load", mendWhatWasCut, { once: true });
