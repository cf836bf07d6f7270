// The game's colours from their one home, src/console/colours.h, as the
// page's terminal, its stylesheet and the README's picture take them: every
// row reaches each of them, a colour added as one row included, and a row
// that cannot be read is said by name.
//
//   node --test web/test/colours.test.mjs

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { colours, parseColours, theme, themeOf } from "../colours.mjs";
import { customProperties } from "../look.js";

const header = readFileSync(new URL("../../src/console/colours.h", import.meta.url), "utf8");
const withRow = (row) => header.replace(/(inline constexpr Colour colours\[\] = \{\n)/, `$1${row}\n`);

test("the table as colours.h has it, each colour at the palette index its SGR selects", () => {
  assert.deepEqual(
    colours.map(({ name, attribute, index, rgb }) => ({ name, attribute, index, rgb })),
    [
      { name: "Red", attribute: 0x0c, index: 9, rgb: "#ff5555" },
      { name: "Normal", attribute: 0x07, index: 7, rgb: "#c0c0c0" },
      { name: "Green", attribute: 0x0a, index: 10, rgb: "#55ff55" },
    ],
  );
  assert.equal(theme.foreground, "#c0c0c0", "the terminal's own text is the game's Normal");
  assert.equal(theme.background, "#000000");
  assert.equal(theme.black, "#000000");
});

test("a colour added as one row: in the terminal's theme and the stylesheet", () => {
  const table = parseColours(withRow('    {"Yellow", 0x0E, "\\x1b[0;93;40m", "#ffff55"}, // bright yellow on black'));
  assert.equal(table.colours.length, colours.length + 1);
  assert.equal(themeOf(table).brightYellow, "#ffff55");
  assert.match(customProperties(table), /--colour-yellow: #ffff55;/);
  for (const { name, rgb } of colours) assert.match(customProperties(table), new RegExp(`--colour-${name.toLowerCase()}: ${rgb};`));
});

test("a row that cannot be read, or an SGR outside the palette, is said by name", () => {
  assert.throws(() => parseColours(withRow('    {"Yellow", 0x0E, "\\x1b[0;93;40m"}, // no colour')), /a row not read: \{"Yellow"/);
  assert.throws(() => parseColours(withRow('    {"Odd", 0x0E, "\\x1b[0;38;40m", "#ffff55"},')), /Odd's SGR 38 selects no colour/);
});
