// The game's first screen shown before the game runs: what reaches the
// terminal once the game writes its own copy of it.
//
//   node --test web/test/first-screen.test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";
import { afterShown } from "../first-screen.js";

const encoder = new TextEncoder();
const decoder = new TextDecoder();
const shown = encoder.encode("\x1b[H\x1b[2JMENU\n> ");

// The game's writes, one piece after another, through afterShown(): what
// the terminal was written, and whether it was cleared first.
function written(pieces) {
  const terminal = [];
  let cleared = 0;
  const output = { isTerminal: true, write: (bytes) => void terminal.push(decoder.decode(bytes)) };
  const toScreen = afterShown(output, shown, () => cleared++);
  for (const piece of pieces) toScreen.write(encoder.encode(piece));
  return { terminal, cleared };
}

const cases = [
  { what: "the same bytes at once", pieces: ["\x1b[H\x1b[2JMENU\n> "], terminal: [], cleared: 0 },
  { what: "the same bytes in pieces, split inside an escape", pieces: ["\x1b[", "H\x1b[2JME", "NU\n", "> "], terminal: [], cleared: 0 },
  { what: "then what follows, in the same piece", pieces: ["\x1b[H\x1b[2JMENU\n> 42\n"], terminal: ["42\n"], cleared: 0 },
  { what: "then what follows, in later pieces", pieces: ["\x1b[H\x1b[2JMENU\n> ", "4", "2\n"], terminal: ["4", "2\n"], cleared: 0 },
  {
    what: "other bytes part of the way: drawn again, whole",
    pieces: ["\x1b[H\x1b[2JME", "X\n", "more"],
    terminal: ["\x1b[H\x1b[2JMEX\n", "more"],
    cleared: 1,
  },
  { what: "other bytes from the first", pieces: ["hello"], terminal: ["hello"], cleared: 1 },
];

for (const { what, pieces, terminal, cleared } of cases)
  test(`the game writes ${what}`, () => {
    assert.deepEqual(written(pieces), { terminal, cleared });
  });

test("an output that fails still says so once the first screen is past", () => {
  const output = { isTerminal: false, write: () => 29 };
  const toScreen = afterShown(output, shown, () => {});
  assert.equal(toScreen.isTerminal, false);
  assert.equal(toScreen.write(shown), undefined, "nothing written, nothing failed");
  assert.equal(toScreen.write(encoder.encode("more")), 29);
});
