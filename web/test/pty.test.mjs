// The page's pty on its own, with a stand-in for xterm.js: what is echoed,
// what the game reads, and how the output is paced.
//
//   node --test web/test/pty.test.mjs

import assert from "node:assert/strict";
import { describe, test } from "node:test";
import headless from "@xterm/headless";
import { Pty, withCrLf } from "../pty.js";

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// A terminal that takes in what it is given when told to.
class Terminal {
  pieces = [];
  #callbacks = [];

  write(bytes, takenIn) {
    this.pieces.push(bytes.slice());
    this.#callbacks.push(takenIn);
  }

  takeIn() {
    for (const takenIn of this.#callbacks.splice(0)) takenIn();
  }

  get shown() {
    return this.pieces.map((piece) => decoder.decode(piece)).join("");
  }
}

// The columns xterm.js draws a character in, as the page's pty gets them.
const unicode = new headless.Terminal({ allowProposedApi: true })._core.unicodeService;
const xtermWidth = (code) => unicode.wcwidth(code);

async function open() {
  const terminal = new Terminal();
  const pty = new Pty(terminal, { widthOf: xtermWidth });
  const signals = [];
  pty.onSignal((signal) => signals.push(signal));
  return { terminal, pty, signals };
}

const settled = () => new Promise((resolve) => setTimeout(resolve));

// Everything the game can read now, line by line, as text; "EOF" for the
// end of input.
function readAll(pty) {
  const lines = [];
  for (let bytes = pty.read(65536); bytes !== null; bytes = pty.read(65536)) {
    lines.push(bytes.length === 0 ? "EOF" : decoder.decode(bytes));
  }
  return lines;
}

describe("what is typed", () => {
  const cases = [
    ["a line, echoed, and read with its line end", "42\r", "42\r\n", ["42\n"]],
    ["LF as Enter", "42\n", "42\r\n", ["42\n"]],
    ["two lines are two reads", "1\r2\r", "1\r\n2\r\n", ["1\n", "2\n"]],
    ["Backspace erases the last character", "49\x7f2\r", "49\b \b2\r\n", ["42\n"]],
    ["BS as Backspace", "49\b2\r", "49\b \b2\r\n", ["42\n"]],
    ["Backspace at the start of a line erases nothing", "\x7f1\r", "1\r\n", ["1\n"]],
    ["a Cyrillic letter is one character", "\u0434\x7fn\r", "\u0434\b \bn\r\n", ["n\n"]],
    ["Ctrl-U erases the line", "12\x153\r", "12\b \b\b \b3\r\n", ["3\n"]],
    ["Ctrl-W erases the last word", "1 23\x17\r", "1 23\b \b\b \b\r\n", ["1 \n"]],
    ["Ctrl-D at the start of a line is the end of input", "\x04", "", ["EOF"]],
    ["Ctrl-D after text hands the text over as it is", "12\x04", "12", ["12"]],
    ["Ctrl-Z is nothing at all", "4\x1a2\r", "42\r\n", ["42\n"]],
    ["other controls are echoed as ^X and kept", "\x1b[A\r", "^[[A\r\n", ["\x1b[A\n"]],
    ["a control is erased with both its columns", "1\t\x7f\r", "1^I\b \b\b \b\r\n", ["1\n"]],
    ["a wide character is erased with both its columns", "\u4e2d\x7f1\r", "\u4e2d\b \b\b \b1\r\n", ["1\n"]],
    ["an emoji, one column in xterm.js, is erased whole in one", "\u{1f600}\x7f1\r", "\u{1f600}\b \b1\r\n", ["1\n"]],
    ["a character beyond U+FFFF is read whole", "\u{1f600}\r", "\u{1f600}\r\n", ["\u{1f600}\n"]],
    ["a combining mark goes with its letter", "e\u0301\x7f1\r", "e\u0301\b \b1\r\n", ["1\n"]],
    ["Ctrl-W erases the word and the blanks after it", "1 23 \x17\r", "1 23 \b \b\b \b\b \b\r\n", ["1 \n"]],
    ["Ctrl-U erases wide characters by their columns", "\u4e2d1\x15\r", "\u4e2d1\b \b\b \b\b \b\r\n", ["\n"]],
  ];
  for (const [name, typed, echoed, read] of cases) {
    test(name, async () => {
      const { terminal, pty } = await open();
      pty.type(typed);
      assert.deepEqual(readAll(pty), read);
      await settled();
      assert.equal(terminal.shown, echoed);
    });
  }
});

describe("Ctrl-C and Ctrl-\\", () => {
  for (const [key, echo, signal] of [
    ["\x03", "^C", "SIGINT"],
    ["\x1c", "^\\", "SIGQUIT"],
  ]) {
    test(`${JSON.stringify(key)} echoes ${echo}, drops what the game has not read, and signals ${signal}`, async () => {
      const { terminal, pty, signals } = await open();
      pty.type("1\r2\r3");
      pty.type(key);
      assert.deepEqual(signals, [signal]);
      assert.deepEqual(readAll(pty), []);
      pty.type("4\r");
      assert.deepEqual(readAll(pty), ["4\n"]);
      await settled();
      assert.equal(terminal.shown, `1\r\n2\r\n3${echo}4\r\n`);
    });
  }

  test("text before it in the same piece is echoed first, then dropped", async () => {
    const { terminal, pty, signals } = await open();
    pty.type("ab\x03c\x1cd\r");
    assert.deepEqual(signals, ["SIGINT", "SIGQUIT"]);
    assert.deepEqual(readAll(pty), ["d\n"]);
    await settled();
    assert.equal(terminal.shown, "ab^Cc^\\d\r\n");
  });

  test("in the middle of a paste, it drops the rest of the paste", async () => {
    const { pty, signals } = await open();
    pty.type("2\r".repeat(10_000));
    pty.type("\x03");
    assert.deepEqual(signals, ["SIGINT"]);
    assert.deepEqual(readAll(pty), []);
  });
});

test("dropping the input leaves nothing for the game, and echoes and signals nothing", async () => {
  const { terminal, pty, signals } = await open();
  pty.type("1\r2\r3");
  pty.dropInput();
  assert.deepEqual(readAll(pty), []);
  pty.type("4\r");
  assert.deepEqual(readAll(pty), ["4\n"]);
  assert.deepEqual(signals, []);
  await settled();
  assert.equal(terminal.shown, "1\r\n2\r\n34\r\n");
});

test("dropping the input in the middle of a line the game reads in pieces: the next line is read from its start", async () => {
  const { pty } = await open();
  pty.type("12345\r");
  assert.equal(decoder.decode(pty.read(2)), "12");
  pty.dropInput();
  pty.type("6789\r");
  assert.deepEqual(readAll(pty), ["6789\n"]);
});

describe("reads of less than a line", () => {
  test("take the line in pieces, in order, and the next line after it", async () => {
    const { pty } = await open();
    pty.type("12345\r6\r");
    assert.deepEqual([pty.read(2), pty.read(2), pty.read(10), pty.read(10)].map((bytes) => decoder.decode(bytes)),
      ["12", "34", "5\n", "6\n"]);
    assert.equal(pty.read(10), null);
  });

  test("a line read in pieces makes room for what waits, piece by piece", async () => {
    const { pty } = await open();
    pty.type(`${"x".repeat(4095)}\r`); // 4096 bytes wait: the next line waits its turn
    pty.type("2\r");
    let read = decoder.decode(pty.read(1000));
    for (let bytes = pty.read(1000); bytes !== null; bytes = pty.read(1000)) read += decoder.decode(bytes);
    assert.equal(read, `${"x".repeat(4095)}\n2\n`);
  });
});

describe("limits, as a terminal's", () => {
  test("a line holds 4095 bytes; more is dropped, and Enter still ends it", async () => {
    const { terminal, pty } = await open();
    pty.type(`${"x".repeat(300_000)}\r`);
    const [line] = readAll(pty);
    assert.equal(line, `${"x".repeat(4095)}\n`);
    await settled();
    assert.equal(terminal.shown, `${"x".repeat(4095)}\r\n`);
  });

  test("a character of several bytes goes in only whole", async () => {
    const { pty } = await open();
    pty.type(`${"x".repeat(4094)}\u0434\r`);
    assert.deepEqual(readAll(pty), [`${"x".repeat(4094)}\n`]);
  });

  // A character that fits the line's last bytes goes in; one byte fewer, and
  // it does not.
  for (const [from, character, bytes] of [
    ["U+0800", "\u0800", 3],
    ["U+10000", "\u{1F600}", 4],
  ]) {
    test(`${from} and above count ${bytes} bytes`, async () => {
      const { pty } = await open();
      const fits = 4095 - bytes;
      pty.type(`${"x".repeat(fits)}${character}\r${"x".repeat(fits + 1)}${character}\r`);
      assert.deepEqual(readAll(pty), [`${"x".repeat(fits)}${character}\n`, `${"x".repeat(fits + 1)}\n`]);
    });
  }

  test("Backspace over a Cyrillic letter gives back its two bytes", async () => {
    const { pty } = await open();
    pty.type(`${"\u0434".repeat(10)}${"\x7f".repeat(10)}${"x".repeat(4095)}\r`);
    assert.deepEqual(readAll(pty), [`${"x".repeat(4095)}\n`]);
  });

  test("Backspace on a full line makes room again", async () => {
    const { pty } = await open();
    pty.type(`${"x".repeat(5000)}\x7fy\r`);
    assert.deepEqual(readAll(pty), [`${"x".repeat(4094)}y\n`]);
  });

  test("typed text is taken in while less than 4096 bytes wait for the game, the rest in turn", async () => {
    const { terminal, pty } = await open();
    pty.type("2\r".repeat(100_000));
    await settled();
    assert.equal(terminal.shown, "2\r\n".repeat(2048), "only what was taken in is echoed");
    assert.equal(decoder.decode(pty.read(10)), "2\n");
    await settled();
    assert.equal(terminal.shown, "2\r\n".repeat(2049), "a line read, a line taken in");
    let lines = 1;
    while (pty.read(10) !== null) lines++;
    assert.equal(lines, 100_000);
  });
});

describe("the game's output", () => {
  test("a line end goes out as CR LF", async () => {
    const { terminal, pty } = await open();
    pty.write(encoder.encode("a\nb\n\n"));
    await settled();
    assert.equal(terminal.shown, "a\r\nb\r\n\r\n");
  });

  // Every LF, wherever it stands, and nothing else; a CR before one is the
  // game's own, kept, as ONLCR keeps it.
  for (const [what, from, to] of [
    ["no line end", "Izbor: ", "Izbor: "],
    ["nothing", "", ""],
    ["a line end first", "\nab", "\r\nab"],
    ["a line end last", "ab\n", "ab\r\n"],
    ["line ends in a row", "a\n\n\nb", "a\r\n\r\n\r\nb"],
    ["only line ends", "\n\n", "\r\n\r\n"],
    ["CR LF from the game", "a\r\nb", "a\r\r\nb"],
    ["UTF-8 between line ends", "\u0418\u0437\n\u0431\u043e\u0440", "\u0418\u0437\r\n\u0431\u043e\u0440"],
  ])
    test(`withCrLf(): ${what}`, () => {
      assert.equal(decoder.decode(withCrLf(encoder.encode(from))), to);
    });

  test("reaches the terminal in pieces of at most 16 KiB and 64 lines, all of it", async () => {
    const { terminal, pty } = await open();
    const screen = `${"=".repeat(79)}\n`.repeat(25);
    for (let screens = 0; screens < 100; screens++) pty.write(encoder.encode(screen));
    await settled();
    assert.ok(terminal.pieces.every((piece) => piece.length <= 16 * 1024));
    assert.ok(terminal.pieces.every((piece) => piece.filter((byte) => byte === 0x0a).length <= 64));
    assert.equal(terminal.shown, screen.replaceAll("\n", "\r\n").repeat(100));
  });

  test("a read waits while more than 256 KiB are not taken in by the terminal", async () => {
    const { terminal, pty } = await open();
    pty.type("1\r");
    await settled(); // the echo handed to the terminal...
    terminal.takeIn(); // ...and taken in, out of the way
    await settled();
    assert.equal(pty.mustWait, false);
    pty.write(new Uint8Array(256 * 1024));
    assert.equal(pty.mustWait, false, "exactly 256 KiB: no wait yet");
    pty.write(new Uint8Array(1));
    assert.equal(pty.mustWait, true);
    let ready = false;
    pty.whenReady().then(() => (ready = true));
    await settled();
    assert.equal(pty.mustWait, true, "handed to the terminal, not yet taken in: still waiting");
    assert.equal(ready, false);
    terminal.takeIn();
    await settled();
    assert.equal(ready, true);
    assert.equal(pty.mustWait, false);
  });

  test("a read waits for a line, and not for less", async () => {
    const { pty } = await open();
    assert.equal(pty.mustWait, true);
    pty.type("12");
    assert.equal(pty.mustWait, true);
    const ready = pty.whenReady();
    pty.type("\r");
    await ready;
    assert.deepEqual(readAll(pty), ["12\n"]);
  });
});
