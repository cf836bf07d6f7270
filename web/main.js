// The page: a terminal of 80 columns and 25 rows with the game running in
// it, played as in a real one. Between the two, the pty (pty.js) echoes what
// is typed, lets Backspace edit the line, hands the line over at Enter, and
// makes Ctrl-D at the start of a line the end of input.
//
// The page's script runs first, and imports the terminal (xterm.js, which
// index.html preloads; its stylesheet is in the page's). The terminal opens
// as soon as xterm.js is there, with the game's first screen on it
// (first-screen.js), taken in at once, so that its first frame shows the
// menu. Only once that frame is drawn is the game (game.js and the .wasm)
// asked for, checked, compiled and started: their download would share a
// slow line with xterm.js's, and their compiling the processor with it.
// Keys typed meanwhile wait in the pty, as typeahead does in a real
// terminal. In the site, this module, pty.js and terminal.js are bundled
// into one main.js, and game.js into another file (web/build-site.mjs).

import { chosenEdition, offerEditions, showPageIn } from "./edition.js";
import { editions, environmentOf } from "./look.js";
import { Pty, withCrLf } from "./pty.js";
import { forgetReload, reloadOnce } from "./reload-once.js";
import { afterShown, firstScreenOf } from "./first-screen.js";
import { loadTerminal, openTerminal, widthsOf, writeAtOnce } from "./terminal.js";
import { askedAgain, fetchWhole, Incomplete } from "./whole-file.js";


// Resolves at the next line the player ends with Enter (or Ctrl-D).
async function nextLine(pty) {
  while (pty.read(Infinity) === null) await pty.whenReady();
}

// Says what went wrong, in the words of `edition`.
function showProblem(edition, say) {
  const problem = document.getElementById("problem");
  problem.textContent = say(editions[edition]);
  problem.lang = editions[edition].lang;
  problem.hidden = false;
}

// The page plays offline once it has been opened, where the browser lets it
// keep a service worker. Installing it fetches the whole site again, so it
// waits until the page has nothing else to do.
function keepForOffline() {
  if (!("serviceWorker" in navigator)) return;
  const register = () => navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).catch(() => {}); // the rest stands
  if ("requestIdleCallback" in window) requestIdleCallback(register, { timeout: 5000 });
  else setTimeout(register, 1000);
}

// mend.js (see there) mends this script's files where this did not run;
// were it the one cut short, this mends it, once the page has loaded.
function mendTheMender() {
  const check = () => {
    const mend = document.getElementById("mend");
    if (mend && !("ran" in mend.dataset)) askedAgain(new URL(mend.src));
  };
  if (document.readyState === "complete") check();
  else addEventListener("load", check, { once: true });
}

// game.js, or why it did not come: a download cut short is said so.
async function importGame() {
  try {
    return await import("./game.js");
  } catch (error) {
    throw await whyNotLoaded(new URL("./game.js", import.meta.url), error);
  }
}

// Why the file at `url` did not load (`error`, unless it was cut short). A
// file that comes whole now is run by loading the page once more, unless
// the visitor is on the way out (see watchTheWayOut()).
async function whyNotLoaded(url, error) {
  const wayOut = await pastTheWayOut();
  const found = await askedAgain(url);
  if (found === "missing") return error;
  if ((found === "whole" || found === "mended") && !wayOut && reloadOnce()) return new Reloading();
  return new Incomplete(url);
}

// A visitor who leaves the page, or loads it anew, has the browser cut off
// what is still downloading, and Firefox takes a module cut off so for one
// that failed its digest. That says nothing of the file: the page must not
// load itself again over where the visitor is going, nor show a failure on
// the way. So, while the page's files are on their way, it marks the way
// out (beforeunload, which comes before the browser cuts anything off); a
// file that failed after that is looked at only if the page is still here
// some seconds later (the way out was a download, or was stopped), and
// said to be cut short rather than reloaded for. The listener goes once
// the files have come: it would keep Firefox from holding the page for the
// back button.
let onTheWayOut = false;
let wayOutPassed = null;

function watchTheWayOut() {
  const marked = () => (onTheWayOut = true);
  addEventListener("beforeunload", marked);
  return () => removeEventListener("beforeunload", marked);
}

// Resolves at once to false, or, on the way out, to true some seconds
// later, when the page is most often gone.
function pastTheWayOut() {
  if (!onTheWayOut) return Promise.resolve(false);
  wayOutPassed ??= new Promise((resolve) => setTimeout(() => resolve(true), 3000));
  return wayOutPassed;
}

// Thrown where the page is loading anew: there is nothing more to say.
class Reloading extends Error {}

// Says why a file did not load (whyNotLoaded()'s answer), in the words of
// `edition`.
function sayNotLoaded(edition, why) {
  if (why instanceof Reloading) return;
  forgetReload();
  if (why instanceof Incomplete) showProblem(edition, (words) => `${words.incomplete} (${why.message})`);
  else showProblem(edition, (words) => `${words.notLoaded} ${why.message}`);
}

// xterm.js, or why it did not come.
async function importTerminal() {
  const url = new URL("./vendor/xterm/xterm.js", import.meta.url);
  try {
    await loadTerminal(url);
  } catch (error) {
    throw await whyNotLoaded(url, error);
  }
}

// Resolves once the terminal has drawn what it has been written, in a frame
// of its own (or a moment later, where no frames come: a tab in the
// background).
function drawn(terminal) {
  return new Promise((resolve) => {
    terminal.write("", () => requestAnimationFrame(() => setTimeout(resolve)));
    setTimeout(resolve, 100);
  });
}

// Says, after a while without the game, that it is still on its way; the
// page keeps waiting. The words go once the game has come or failed (the
// function returned).
function sayWhileSlow(edition, after = 6000) {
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

// The game: game.js and the compiled .wasm, each checked whole. game.js's
// preload, in a template of index.html, goes into the page's head first:
// it carries game.js's digest, which the import is then checked against.
function loadGame() {
  const gameFiles = document.getElementById("game-files");
  if (gameFiles) document.head.append(gameFiles.content);
  const wasm = new URL("tumbarelokvinat.wasm", import.meta.url);
  return Promise.all([importGame(), fetchWhole(wasm).then((bytes) => WebAssembly.compile(bytes))]);
}

async function main() {
  // The script runs: the notice that it did not is never shown (marked
  // rather than removed, which would lay the page out anew before the
  // terminal comes; the terminal takes its place).
  document.getElementById("not-started")?.setAttribute("data-ran", "");
  let edition = chosenEdition();
  showPageIn(edition);
  mendTheMender();
  if (typeof WebAssembly !== "object") {
    showProblem(edition, (words) => words.noWebAssembly);
    return;
  }
  const cameOrFailed = sayWhileSlow(edition);
  const forgetTheWayOut = watchTheWayOut();
  try {
    await importTerminal();
  } catch (why) {
    cameOrFailed();
    forgetTheWayOut();
    return sayNotLoaded(edition, why);
  }
  const terminal = openTerminal(document.getElementById("screen"), { label: editions[edition].terminal });
  window.terminal = terminal; // for scripts and tests that read the screen
  const pty = new Pty(terminal, { widthOf: widthsOf(terminal) });
  terminal.onData((data) => pty.type(data));
  const shown = firstScreenOf(edition);
  if (shown) {
    writeAtOnce(terminal, withCrLf(shown));
    await drawn(terminal);
  }

  let game;
  let ready;
  try {
    const [code, module] = await loadGame();
    game = { ...code, module };
    ready = await game.readyGame(module);
  } catch (why) {
    await pastTheWayOut();
    if (shown) terminal.reset(); // no menu that nothing answers
    return sayNotLoaded(edition, why);
  } finally {
    cameOrFailed();
    forgetTheWayOut();
  }
  forgetReload();
  keepForOffline();

  // A switch of edition starts a new game in it at once: the game that runs
  // is interrupted, as Ctrl-C would, or the game-over line is done with, as
  // Enter would; the new game's menu clears the screen.
  let running = false;
  let switching = false;
  offerEditions((chosen) => {
    edition = chosen;
    terminal.pageTitle = editions[edition].title;
    terminal.textarea.setAttribute("aria-label", editions[edition].terminal);
    switching = true;
    pty.type(running ? "\x03" : "\r");
  });

  // A click on the switch leaves the keyboard with the game. The arrow keys
  // that move along the switch click it too, with no pointer (detail 0):
  // those leave the focus where the player moved it.
  document.getElementById("edition").addEventListener("click", (event) => {
    if (event.detail > 0) setTimeout(() => terminal.focus());
  });

  const output = { write: (bytes) => pty.write(bytes), isTerminal: true };
  let onScreen = shown; // what the terminal shows of the next game already
  for (;;) {
    const environment = environmentOf(edition);
    const play = ready ?? (await game.readyGame(game.module));
    ready = null;
    const toScreen = onScreen ? afterShown(output, onScreen, () => terminal.reset()) : output;
    onScreen = null;
    try {
      running = true;
      await play({ input: pty, output: toScreen, environment });
    } catch (error) {
      if (!(error instanceof game.Interrupted)) throw error;
    } finally {
      running = false;
    }
    // What was typed for the game that ended is not the next one's: the
    // game-over line stays until Enter is pressed anew.
    pty.dropInput();
    if (switching) {
      switching = false;
      continue;
    }
    pty.write(new TextEncoder().encode(`\n${editions[edition].gameOver}\n`));
    await nextLine(pty);
    switching = false;
  }
}

main().catch((error) => showProblem(chosenEdition(), (words) => `${words.stopped} ${error.message}`));
