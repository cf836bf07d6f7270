// The page's loading, in one place: every file the page runs or compiles
// comes through here, checked against the digest that index.html gives for
// it (integrity="…", which build-site.mjs writes), and a file that does not
// load gets one verdict, which the page says in the visitor's edition:
//
//   whole     its bytes are the ones its digest names;
//   mended    whole once asked for past the HTTP cache, which now holds it
//             whole: a host that sends no length and closes early gives a
//             half file as whole, and the cache keeps it, fresh by its own
//             reckoning;
//   cut       not whole even then: "the download was cut short";
//   missing   it does not come at all (the network, or the host's error):
//             "could not be loaded", with what came instead;
//   failed    it came whole and failed to run: "could not start", with the
//             browser's own error.
//
// Only the browser checks bytes, against the digest, in the page as in its
// service worker (sw.js.in). A module is run by a script element that
// carries its digest, never by import() alone: WebKit ignores the digest of
// a module preload, and import() there runs what the preload fetched, or
// fetches it anew unchecked where a script element's check failed; but it
// checks a script element's digest, over a preload too, as the other two
// engines do. index.html has xterm.js's script element beside the page's,
// so that both are asked for at once; the page's own element for it then
// takes the same module, run or failed (a page keeps the modules it has
// fetched by their address). Once an element has run a
// module, import() hands on that same module: it is never fetched by
// import(), which checks nothing. A module whose bytes did not come whole
// is asked for again and, once whole, run by a script element with an
// address of its own (Chromium and Firefox keep a module that failed for
// as long as the page stands, and WebKit keeps no half file in its HTTP
// cache): the page plays without being loaded again.
//
// Used by main.js for the terminal and the game, and by mend.js for main.js
// itself, which the page cannot say anything about where it did not run:
// each of the two page scripts, once the page has loaded, runs again the
// one that did not run (runWhatDidNotRun()).

import { chosenEdition } from "./edition.js";
import { editions } from "./look.js";

// Why a file of the page's did not load: `verdict` is "cut", "missing" or
// "failed", and the message says which file and what came of it.
export class NotLoaded extends Error {
  constructor(verdict, url, detail) {
    super(`${url.pathname}: ${detail}`);
    this.verdict = verdict;
  }
}

// The file an element of the page names ({ url, integrity }), by its id,
// in the page or in `within` (a template's content).
export function fileOf(id, within = document) {
  const element = within.getElementById(id);
  if (!element) throw new Error(`the page names no file "${id}"`);
  // Read as written, against the page's address: a template's content has
  // none of its own.
  const url = new URL(element.getAttribute("src") ?? element.getAttribute("href"), document.baseURI);
  return { url, integrity: element.getAttribute("integrity") ?? "" };
}

// Marks the page's script `id` as run, for the other to see (and the notice
// that no script ran, which the stylesheet shows, to stay hidden).
export function markRan(id) {
  document.getElementById(id)?.setAttribute("data-ran", "");
}

// ---- The verdict on a file, asked for again ----

// The bytes of `file`, whole (as they came, or mended: asked for past the
// HTTP cache); else NotLoaded, cut or missing.
export async function fetchWhole({ url, integrity }) {
  for (const cache of ["default", "reload"]) {
    const response = await fetch(url, { cache, integrity }).catch(() => null);
    const bytes = response?.ok ? await response.arrayBuffer().catch(() => null) : null;
    if (bytes) return bytes;
  }
  // Neither came whole: whether anything came at all, unchecked.
  const came = await fetch(url, { cache: "force-cache" }).catch((error) => error);
  if (came instanceof Error) throw new NotLoaded("missing", url, came.message);
  if (came.ok) throw new NotLoaded("cut", url, "the bytes that came are not the whole file");
  throw new NotLoaded("missing", url, `${came.status} ${came.statusText}`.trim());
}

// ---- Modules, run checked ----

// The module `file`, run: its exports. A download that was not whole is
// asked for again and, once whole, run anew.
export async function runModule(file) {
  const first = await runScript(file.url, file.integrity);
  if (first.ran) return first.exports;
  if (first.error) throw new NotLoaded("failed", file.url, first.error);
  await pastTheWayOut();
  return runAgain(file);
}

// `file` asked for again and, if it is whole now, run anew.
async function runAgain(file) {
  await fetchWhole(file);
  const again = new URL(file.url);
  again.search = "again"; // an address of its own, from the cache that now holds it whole
  const second = await runScript(again, file.integrity);
  if (second.ran) return second.exports;
  if (second.error) throw new NotLoaded("failed", file.url, second.error);
  throw new NotLoaded("missing", file.url, "the browser would not run it");
}

// Runs the module at `url` by a script element with its digest. Resolves to
// { ran: true, exports }, or to { error } where it came and failed to run,
// or to {} where its bytes did not come whole (which an engine says by the
// element's error event; WebKit says a parse error only to the window).
function runScript(url, integrity) {
  return new Promise((resolve) => {
    const script = document.createElement("script");
    const failedToRun = (event) => {
      if (event instanceof ErrorEvent && event.filename === url.href) settle({ error: describe(event.error ?? event.message) });
    };
    const settle = (outcome) => {
      removeEventListener("error", failedToRun, true);
      resolve(outcome);
    };
    addEventListener("error", failedToRun, true);
    script.addEventListener("error", () => settle({}));
    script.addEventListener("load", () =>
      import(url.href).then(
        (exports) => settle({ ran: true, exports }),
        (error) => settle({ error: describe(error) }),
      ),
    );
    script.type = "module";
    script.integrity = integrity;
    script.src = url.href;
    document.head.append(script);
  });
}

const describe = (error) => (error instanceof Error ? `${error.name}: ${error.message}` : String(error));

// ---- The page's two scripts, each the other's second chance ----

// Once the page has loaded: every page script that did not run is run
// anew, checked; what that failed with is said if it was the page's own
// (main.js): a download cut short in both editions' words (the notice the
// stylesheet shows stands for one that does not come), a script that came
// whole and failed in the visitor's edition. mend.js, the one that says
// nothing, is only fetched whole for the next visit by a page that plays.
export function runWhatDidNotRun() {
  const check = async () => {
    for (const script of document.querySelectorAll("script[data-page-script]")) {
      if ("ran" in script.dataset) continue;
      try {
        await runAgain(fileOf(script.id));
      } catch (failure) {
        if (script.id === "main") sayMainDidNotRun(failure);
      }
    }
  };
  if (document.readyState === "complete") check();
  else addEventListener("load", check, { once: true });
}

function sayMainDidNotRun(failure) {
  const notStarted = document.getElementById("not-started");
  if (failure.verdict === "cut") {
    const cut = document.getElementById("cut");
    notStarted?.replaceWith(cut);
    cut.hidden = false;
  } else if (failure.verdict === "failed") {
    notStarted?.remove();
    sayNotLoaded(chosenEdition(), failure);
  }
}

// ---- Saying so ----

// Says what went wrong, in the words of `edition`.
export function showProblem(edition, say) {
  const problem = document.getElementById("problem");
  problem.textContent = say(editions[edition]);
  problem.lang = editions[edition].lang;
  problem.hidden = false;
}

// The page's words for each verdict of NotLoaded, and for any other fault.
const sayings = {
  cut: (words, why) => `${words.incomplete} (${why.message})`,
  missing: (words, why) => `${words.notLoaded} ${why.message}`,
  failed: (words, why) => `${words.couldNotStart} ${why.message}`,
  other: (words, why) => `${words.stopped} ${why.message}`,
};

// Says why the page stopped loading, in the words of `edition`.
export function sayNotLoaded(edition, why) {
  const saying = sayings[why.verdict] ?? sayings.other;
  showProblem(edition, (words) => saying(words, why));
}

// Says, after a while without the game, that it is still on its way; the
// page keeps waiting. The words go once the game has come or failed (the
// function returned).
export function sayWhileSlow(edition, after = 6000) {
  const waiting = document.getElementById("waiting");
  const timer = setTimeout(() => {
    waiting.textContent = editions[edition].slow;
    waiting.lang = editions[edition].lang;
    waiting.hidden = false;
  }, after);
  return () => {
    clearTimeout(timer);
    waiting.hidden = true;
  };
}

// ---- The way out ----

// A visitor who leaves the page, or loads it anew, has the browser cut off
// what is still downloading, and Firefox takes a module cut off so for one
// that failed its digest. That says nothing of the file: the page must not
// ask for it again, nor say a failure, on the visitor's way. So, while the
// page's files are on their way, it marks the way out (beforeunload, which
// comes before the browser cuts anything off); a file that failed after
// that is looked at only if the page is still here some seconds later (the
// way out was a download, or was stopped). The listener goes once the
// files have come (the function returned): it would keep Firefox from
// holding the page for the back button.
export const wayOutWait = 3000; // ms

let onTheWayOut = false;
let wayOutPassed = null;

export function watchTheWayOut() {
  const marked = () => (onTheWayOut = true);
  addEventListener("beforeunload", marked);
  return () => removeEventListener("beforeunload", marked);
}

// Resolves at once, or, on the way out, some seconds later, when the page
// is most often gone.
export function pastTheWayOut() {
  if (!onTheWayOut) return Promise.resolve();
  wayOutPassed ??= new Promise((resolve) => setTimeout(resolve, wayOutWait));
  return wayOutPassed;
}
