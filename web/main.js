// The page: a terminal of 80 columns and 25 rows with the game running in
// it, played as in a real one. Between the two, the pty (pty.js) echoes what
// is typed, lets Backspace edit the line, hands the line over at Enter, and
// makes Ctrl-D at the start of a line the end of input.
//
// The page's script runs first, and runs the terminal's module (xterm.js,
// which index.html asks for beside it; its stylesheet is in the page's),
// checked whole as every file the page loads is (loading.js, which also
// says why a file did not load). The terminal opens as soon as xterm.js is
// there, with the game's first screen on it (first-screen.js), taken in at
// once, so that its first frame shows the menu. Only once that frame is drawn is the
// game (game.js and the .wasm) asked for, checked, compiled and started:
// their download would share a slow line with xterm.js's, and their
// compiling the processor with it. Keys typed meanwhile wait in the pty, as
// typeahead does in a real terminal. In the site, this module, pty.js,
// terminal.js and loading.js are bundled into one main.js, and game.js
// into another file (web/build-site.mjs).

import { chosenEdition, offerEditions, showPageIn } from "./edition.js";
import { editions, environmentOf } from "./look.js";
import { Pty, withCrLf } from "./pty.js";
import { afterShown, firstScreenOf } from "./first-screen.js";
import {
  fetchWhole,
  fileOf,
  markRan,
  pastTheWayOut,
  runModule,
  runWhatDidNotRun,
  sayNotLoaded,
  sayWhileSlow,
  showProblem,
  watchTheWayOut,
} from "./loading.js";
import { openTerminal, takeTerminal, widthsOf, writeAtOnce } from "./terminal.js";

// Resolves at the next line the player ends with Enter (or Ctrl-D).
async function nextLine(pty) {
  while (pty.read(Infinity) === null) await pty.whenReady();
}

// The page plays offline once it has been opened, where the browser lets it
// keep a service worker. Installing it fetches the whole site again, so it
// waits until the page has nothing else to do. A page of a newer build than
// its worker asks for its own at once (registering again asks for nothing),
// which keeps the page as the host has it now.
function keepForOffline() {
  if (!("serviceWorker" in navigator)) return;
  const register = () =>
    navigator.serviceWorker
      .register("sw.js", { updateViaCache: "none" })
      .then((registration) => registration.active && registration.update())
      .catch(() => {}); // the rest stands
  if ("requestIdleCallback" in window) requestIdleCallback(register, { timeout: 5000 });
  else setTimeout(register, 1000);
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

// The game: game.js and the compiled .wasm, each checked whole, asked for
// at once. They are named, with their digests, in a template of index.html.
function loadGame() {
  const gameFiles = document.getElementById("game-files").content;
  const compiled = fetchWhole(fileOf("wasm", gameFiles)).then((bytes) => WebAssembly.compile(bytes));
  return Promise.all([runModule(fileOf("game", gameFiles)), compiled]);
}

async function main() {
  // The script runs: the notice that it did not is never shown (marked
  // rather than removed, which would lay the page out anew before the
  // terminal comes; the terminal takes its place).
  markRan("not-started");
  markRan("main");
  let edition = chosenEdition();
  showPageIn(edition);
  runWhatDidNotRun();
  if (typeof WebAssembly !== "object") {
    showProblem(edition, (words) => words.noWebAssembly);
    return;
  }
  const cameOrFailed = sayWhileSlow(edition);
  const forgetTheWayOut = watchTheWayOut();
  try {
    takeTerminal(await runModule(fileOf("xterm")));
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
