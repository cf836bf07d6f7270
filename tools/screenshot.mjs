// Draws a recorded terminal session as SVG (make screenshot): xterm.js, the
// terminal of the web page, replays the bytes (tools/record_session.cpp
// records them from the real game), and the SVG is drawn from its cells and
// their colours, those the page's terminal shows (src/console/colours.h).
//
//   node tools/screenshot.mjs SESSION OUT.svg

import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { background, colour, colours } from "../web/colours.mjs";
import { fontFamily } from "../web/look.js";

// xterm.js without a DOM, from the web page's packages (make web installs them).
const require = createRequire(new URL("../web/package.json", import.meta.url));
const { Terminal } = require("@xterm/headless");

const columns = 80;
const rows = 36; // the whole session, with nothing scrolled away
const cell = { width: 8.4, height: 18 };
const margin = 12;
const fontSize = 14;

// The game's colours by the palette index their SGR selects; text in the
// terminal's own colour is the game's "Normal", as in the page.
const byIndex = new Map(colours.map(({ index, rgb }) => [index, rgb]));
const defaultColour = colour("Normal").rgb;

const [sessionPath, svgPath] = process.argv.slice(2);
if (!svgPath) {
  console.error("usage: node tools/screenshot.mjs SESSION OUT.svg");
  process.exit(2);
}

// The game's pseudo-terminal passes its line ends through as they are (LF);
// a terminal for a person turns them into CR LF.
const terminal = new Terminal({ cols: columns, rows, convertEol: true, allowProposedApi: true });
await new Promise((done) => terminal.write(readFileSync(sessionPath), done));

function colourOf(c) {
  if (!c.isFgPalette()) return defaultColour;
  const rgb = byIndex.get(c.getFgColor());
  if (!rgb) throw new Error(`the session shows palette colour ${c.getFgColor()}, which no row of colours.h has`);
  return rgb;
}

const escapeXml = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// Each row as runs of one colour, spaces kept, trailing spaces dropped.
function runsOf(y) {
  const line = terminal.buffer.active.getLine(y);
  const cells = [];
  for (let x = 0; x < columns; x++) {
    const c = line.getCell(x);
    cells.push({ char: c.getChars() || " ", colour: colourOf(c) });
  }
  while (cells.length > 0 && cells.at(-1).char === " ") cells.pop();
  const runs = [];
  for (const [x, c] of cells.entries()) {
    const last = runs.at(-1);
    if (last && last.colour === c.colour) last.text += c.char;
    else runs.push({ x, colour: c.colour, text: c.char });
  }
  return runs.filter((run) => run.text.trim() !== "");
}

const width = columns * cell.width + 2 * margin;
const height = rows * cell.height + 2 * margin;
const round = (n) => Number(n.toFixed(2));
const lines = [
  `<svg xmlns="http://www.w3.org/2000/svg" width="${round(width)}" height="${height}" viewBox="0 0 ${round(width)} ${height}">`,
  // Every space is a column: kept by CSS white-space (SVG 2), and by
  // xml:space on each text element for readers that know only that.
  "<style>text { white-space: pre; }</style>",
  `<rect width="100%" height="100%" fill="${background}"/>`,
  `<g font-family="${fontFamily.replaceAll('"', "")}" font-size="${fontSize}">`,
];
const top = terminal.buffer.active.viewportY;
for (let y = 0; y < rows; y++) {
  for (const run of runsOf(top + y)) {
    const x = round(margin + run.x * cell.width);
    const baseline = margin + (y + 1) * cell.height - 4;
    lines.push(
      `<text xml:space="preserve" x="${x}" y="${baseline}" fill="${run.colour}">${escapeXml(run.text)}</text>`,
    );
  }
}
lines.push("</g>", "</svg>");
writeFileSync(svgPath, `${lines.join("\n")}\n`);
console.log(`screenshot: ${svgPath}`);
