// The terminal on the page: xterm.js with the game's colours, 80 columns by
// 25 rows at the largest font the page has room for, read out to screen
// readers, and with the browser's own keys left to the browser. The page
// (main.js) loads xterm.js and opens it.

import { fontFamily } from "./look.js";

/* global GAME_THEME -- defined by the site's build */

const columns = 80;
const rows = 25;
const largestFont = 15; // px

let Terminal; // xterm.js's, once loaded

// xterm.js's module, which the page runs itself (loading.js), rather than
// importing it here: the page checks its bytes before it runs.
export function takeTerminal(xterm) {
  ({ Terminal } = xterm);
}

// The columns xterm.js draws a character in (two for a wide one, none for a
// combining mark), for the pty to erase exactly those. xterm.js keeps the
// measure in a service it does not export; its version is pinned, and the
// pty's tests take the same measure from @xterm/headless.
export function widthsOf(terminal) {
  const unicode = terminal._core?.unicodeService;
  return unicode ? (code) => unicode.wcwidth(code) : undefined;
}

// Opens the terminal in `element`, in place of what it held, and keeps it
// sized to the page. Its title is the page's (terminal.pageTitle) while the
// game has none; `label` names it for screen readers. It has the focus
// from its first frame: what is typed the moment the menu shows is the
// game's.
export function openTerminal(element, { label }) {
  const terminal = new Terminal({
    cols: columns,
    rows,
    cursorBlink: true,
    fontFamily,
    fontSize: largestFont,
    // The rows in the accessibility tree, and new text read out.
    screenReaderMode: true,
    // The game's colours, each at the palette index its SGR selects, from
    // src/console/colours.h (build-site.mjs writes GAME_THEME in, as JSON).
    theme: JSON.parse(GAME_THEME),
    // The game keeps the page's title on the terminal's stack while it runs.
    windowOptions: { pushTitle: true, popTitle: true },
  });
  terminal.pageTitle = document.title;
  terminal.onTitleChange((title) => (document.title = title || terminal.pageTitle));
  element.replaceChildren();
  terminal.open(element);
  terminal.attachCustomKeyEventHandler(browserKeys(terminal)); // with its text area there
  terminal.textarea.setAttribute("aria-label", label);
  hideDecorationFromReaders(terminal);
  takePastes(terminal);
  handOnTextWithoutKeys(terminal);
  commitsAtOnce(terminal);
  fitToPage(terminal, element);
  addEventListener("resize", () => fitToPage(terminal, element));
  terminal.focus();
  return terminal;
}

// Writes `bytes` to a terminal just opened, taken in before its first frame,
// which shows them: xterm.js takes in what it is written in a task of its
// own, after the frame, so that the terminal would first show empty, and
// the game's first screen a frame later. It takes in at once the first
// write after the player's own input (an echo is due in the same frame):
// the page says there was some, through xterm.js's write buffer, which it
// keeps to itself (its version is pinned; without it, the bytes come a
// frame later, as for any write).
export function writeAtOnce(terminal, bytes) {
  terminal._core?._writeBuffer?.handleUserInput?.();
  terminal.write(bytes);
}

// Keys that belong to the browser rather than to the game. Returning false
// leaves a key to the browser; xterm.js then sends nothing for it.
function browserKeys(terminal) {
  return (event) => {
    if (event.type !== "keydown") return true;
    const key = event.key.toLowerCase();
    const command = event.ctrlKey || event.metaKey;
    // Tab and Shift+Tab move the focus on, as anywhere on a page.
    if (key === "tab" && !command && !event.altKey) return false;
    // Ctrl+C (Cmd+C) copies a selection; with none, Ctrl+C interrupts.
    if (command && key === "c" && terminal.hasSelection()) return false;
    if (event.metaKey && key === "c") return false;
    // Ctrl+V, Cmd+V, Ctrl+Shift+V and Shift+Insert paste.
    if (command && key === "v") return false;
    if (event.shiftKey && key === "insert") return false;
    // There is no job control here: Ctrl+Z does nothing at all.
    if (event.ctrlKey && key === "z") {
      event.preventDefault();
      return false;
    }
    return true;
  };
}

// A row of nothing but slashes, bars and spaces (the frame of the game's
// banner) is decoration, which a screen reader would read out sign by sign:
// it is hidden from readers, in the rows and in what is read out as it
// comes. Every row with a word in it stays, the banner's title among them.
const decoration = /^[\s/|]*[/|][\s/|]*$/;

function hideDecorationFromReaders(terminal) {
  const rows = terminal.element.querySelector(".xterm-accessibility-tree");
  const liveRegion = terminal.element.querySelector(".live-region");
  const hide = () => {
    for (const row of rows.children) {
      if (decoration.test(row.textContent)) row.setAttribute("aria-hidden", "true");
      else row.removeAttribute("aria-hidden");
    }
    const said = liveRegion.textContent;
    const kept = said
      .split("\n")
      .filter((line) => !decoration.test(line))
      .join("\n");
    if (kept !== said) liveRegion.textContent = kept;
  };
  new MutationObserver(hide).observe(rows.parentElement, { childList: true, subtree: true, characterData: true });
}

// A paste is handed on here, as it is, before xterm.js sees it: xterm.js
// first rewrites every line end of it (a tenth of a second for a paste of a
// million lines, all in one task), which the pty does not need; it takes LF
// and CR alike. Nor does the browser put it into the hidden text area, which
// for a big paste takes seconds. Bracketed paste, where a program asks for
// it, is kept.
function takePastes(terminal) {
  terminal.element.addEventListener(
    "paste",
    (event) => {
      event.preventDefault();
      event.stopPropagation();
      const text = event.clipboardData?.getData("text/plain") ?? "";
      if (text === "") return;
      const bracketed = terminal.modes.bracketedPasteMode;
      terminal.input(bracketed ? `\x1b[200~${text}\x1b[201~` : text);
    },
    true,
  );
}

// An input method's commit: xterm.js reads it back from its text area a
// moment later (a timer), and a key pressed in that moment, Enter most
// often, would go first and the text be lost. It is handed on at once
// instead, before xterm.js sees the event, and taken out of the text area,
// where xterm.js then finds nothing more to hand on.
function commitsAtOnce(terminal) {
  terminal.element.addEventListener(
    "compositionend",
    (event) => {
      if (event.data) terminal.input(event.data);
      terminal.textarea.value = "";
    },
    true,
  );
}

// Text that comes as an input event with no key event (voice typing, a
// phone keyboard's suggestion strip, a screen reader's own typing): xterm.js
// hands it on only without its screen-reader mode, which is on here. It is
// handed on as xterm.js would hand it on without that mode: once, when no
// key is down (a key's own text comes with its key events).
function handOnTextWithoutKeys(terminal) {
  let keyDown = false;
  terminal.textarea.addEventListener("keydown", () => (keyDown = true), true);
  terminal.textarea.addEventListener("keyup", () => (keyDown = false), true);
  terminal.textarea.addEventListener("input", (event) => {
    if (event.inputType === "insertText" && event.data && !keyDown) terminal.input(event.data);
  });
}

// The largest font, up to largestFont, at which all 80 columns fit the
// width of the page and all 25 rows its height: the terminal keeps its 80 by
// 25. xterm.js rounds a cell to whole device pixels, so the fit is measured:
// a first guess from the cell's shape at the largest size, then down by half
// pixels until it fits.
function fitToPage(terminal, element) {
  const screen = element.querySelector(".xterm-screen");
  const box = getComputedStyle(element);
  const page = getComputedStyle(element.parentElement);
  const scrollbar = getComputedStyle(terminal.element).paddingRight; // style.css
  const width =
    document.documentElement.clientWidth -
    sum(page.paddingLeft, page.paddingRight, box.paddingLeft, box.paddingRight, scrollbar);
  // The layout viewport's height, as its width: innerHeight is the visual
  // viewport's, which a phone zooms out while the terminal, still at the
  // largest font, is wider than the page.
  const height =
    document.documentElement.clientHeight -
    (element.getBoundingClientRect().top + scrollY) -
    sum(box.paddingTop, box.paddingBottom, page.paddingBottom);
  terminal.options.fontSize = largestFont;
  const guess = Math.min(
    (largestFont * width) / screen.offsetWidth,
    (largestFont * height) / screen.offsetHeight,
  );
  let size = Math.min(largestFont, Math.ceil(guess * 2) / 2);
  terminal.options.fontSize = size;
  while ((screen.offsetWidth > width || screen.offsetHeight > height) && size > 4) {
    size -= 0.5;
    terminal.options.fontSize = size;
  }
}

const sum = (...lengths) => lengths.reduce((total, length) => total + parseFloat(length), 0);
