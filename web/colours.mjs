// The game's colours as their one home, src/console/colours.h, gives them,
// read for what runs under Node: the site's build (build-site.mjs hands the
// page's terminal its theme from here), the README's picture
// (tools/screenshot.mjs) and the tests. Each colour: its name, its console
// attribute, the terminal's palette index that its SGR selects, and the
// colour it is shown in.

import { readFileSync } from "node:fs";

const header = new URL("../src/console/colours.h", import.meta.url);

// xterm.js's theme keys, by palette index: SGR 30-37 select 0-7, 90-97 8-15.
const themeKeys = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white",
  "brightBlack", "brightRed", "brightGreen", "brightYellow", "brightBlue", "brightMagenta", "brightCyan", "brightWhite"];

// The rows of `text` (colours.h): {"Red", 0x0C, "\x1b[0;91;40m", "#ff5555"},
export function parseColours(text) {
  const table = text.match(/inline constexpr Colour colours\[\] = \{\n([\s\S]*?)\n\};/);
  if (!table) throw new Error("colours.h: no table of colours found");
  const row = /^ *\{"(\w+)", 0x([0-9A-Fa-f]{2}), "\\x1b\[0;(\d+);40m", "(#[0-9a-f]{6})"\},/;
  const colours = table[1].split("\n").map((line) => {
    const found = line.match(row);
    if (!found) throw new Error(`colours.h: a row not read: ${line.trim()}`);
    const [, name, attribute, foreground, rgb] = found;
    const sgr = Number(foreground);
    const index = sgr >= 30 && sgr <= 37 ? sgr - 30 : sgr >= 90 && sgr <= 97 ? sgr - 82 : -1;
    if (index < 0) throw new Error(`colours.h: ${name}'s SGR ${sgr} selects no colour of the terminal's palette`);
    return { name, attribute: parseInt(attribute, 16), index, rgb };
  });
  const background = text.match(/background_rgb = "(#[0-9a-f]{6})";/)?.[1];
  if (!background) throw new Error("colours.h: no background_rgb");
  return { colours, background };
}

export const { colours, background } = parseColours(readFileSync(header, "utf8"));

// A colour by the name the screens give it.
export function colour(name) {
  const found = colours.find((c) => c.name === name);
  if (!found) throw new Error(`colours.h has no colour ${name}`);
  return found;
}

// The page's terminal's theme: its own colours those of the game's black
// and "Normal" text, and every colour of the table at the palette index its
// SGR selects.
export function themeOf({ colours, background }) {
  const normal = colours.find((c) => c.name === "Normal");
  const theme = { background, foreground: normal.rgb, black: background };
  for (const { index, rgb } of colours) theme[themeKeys[index]] = rgb;
  return theme;
}

export const theme = themeOf({ colours, background });

// The palette index of each colour (and the black background, 0), as the
// terminal stores a cell's colours: { black: 0, Red: 9, Normal: 7, Green: 10 }.
export const paletteIndex = { black: 0, ...Object.fromEntries(colours.map((c) => [c.name, c.index])) };
