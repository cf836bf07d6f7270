// The page: a terminal of 80 columns and 25 rows with the game running in
// it, played as in a real one. The pty (xterm-pty) between the two does what
// a terminal's line discipline does: it echoes what is typed, lets Backspace
// edit the line, hands the line over at Enter, and makes Ctrl-D at the start
// of a line the end of input.

import { Terminal } from "@xterm/xterm";
import { openpty } from "xterm-pty";
import { Interrupted, loadGame } from "./game.js";

// What the terminal says when the game has ended.
const gameOver = "\n[Igrata svarshi. Natisni Enter za nova igra.]\n";

// What the game writes last on a terminal, whatever way it ends: the title
// popped, then SGR 0. Ended by a signal, a game in the page cannot write it
// (WASI has no signal handlers), so the page does.
const handBack = "\x1b[23;2t\x1b[0m";

const pageTitle = document.title;

function openTerminal() {
  const terminal = new Terminal({
    cols: 80,
    rows: 25,
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", Consolas, Menlo, monospace',
    fontSize: 15,
    theme: {
      background: "#000000",
      foreground: "#c0c0c0",
      black: "#000000", // 40, the game's background
      white: "#c0c0c0", // 37, the game's light grey
      brightRed: "#ff5555",
      brightGreen: "#55ff55",
    },
    // The game keeps the page's title on the terminal's stack while it runs.
    windowOptions: { pushTitle: true, popTitle: true },
  });
  terminal.onTitleChange((title) => (document.title = title || pageTitle));
  terminal.open(document.getElementById("screen"));
  terminal.focus();
  return terminal;
}

// Resolves at the next line the player ends with Enter (or Ctrl-D).
function nextLine(tty) {
  return new Promise((resolve) => {
    const listener = tty.onReadable(() => {
      tty.read();
      listener.dispose();
      resolve();
    });
  });
}

function showProblem(text) {
  const problem = document.getElementById("problem");
  problem.textContent = text;
  problem.hidden = false;
}

async function main() {
  if (typeof WebAssembly !== "object") {
    showProblem("The game cannot run here: this browser does not run WebAssembly.");
    return;
  }
  const loading = loadGame(new URL("tumbarelokvinat.wasm", import.meta.url));
  const terminal = openTerminal();
  window.terminal = terminal; // for scripts and tests that read the screen
  const { master, slave } = openpty();
  terminal.loadAddon(master);

  let game;
  try {
    game = await loading;
  } catch (error) {
    showProblem(`The game could not be loaded: ${error.message}`);
    return;
  }
  for (;;) {
    try {
      await game.run(slave);
    } catch (error) {
      if (!(error instanceof Interrupted)) throw error;
      slave.write(handBack);
    }
    slave.write(gameOver);
    await nextLine(slave);
  }
}

main().catch((error) => showProblem(`The game stopped: ${error.message}`));
