// The game's WASI calls as the page answers them (game.js), with the game's
// own .wasm (the test site's, with Asyncify's asserts) and stand-ins for the
// pty: its environment, its exit status, its clock, and the page's turns
// while it runs long without waiting.
//
//   node --test web/test/game.test.mjs      (make test-web builds the site first)

import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { before, describe, test } from "node:test";
import { Interrupted, runGame, wasiCalls } from "../game.js";
import { inSite, menuPrompt, testSiteDir } from "./support.mjs";
import { latin } from "./texts.mjs";

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Everything the game will read, there from the start; then the end of input.
class Typed {
  #bytes;
  #at = 0;
  constructor(text) {
    this.#bytes = encoder.encode(text);
  }
  get mustWait() {
    return false;
  }
  whenReady() {
    return Promise.resolve();
  }
  read(size) {
    const bytes = this.#bytes.subarray(this.#at, this.#at + size);
    this.#at += bytes.length;
    return bytes;
  }
}

// A terminal's output, or a pipe's; `failing` makes every write fail.
class Shown {
  text = "";
  constructor({ isTerminal = true, failing = false } = {}) {
    this.isTerminal = isTerminal;
    this.failing = failing;
  }
  write(bytes) {
    if (this.failing) return 64; // EPIPE
    this.text += decoder.decode(bytes);
  }
}

let module;
before(async () => {
  module = await WebAssembly.compile(await readFile(join(testSiteDir, await inSite(testSiteDir, "tumbarelokvinat.wasm"))));
});

const play = (typed, output, environment) => runGame(module, { input: new Typed(typed), output, environment });

describe("the game's environment", () => {
  test("every entry reaches the game, each at its own place", async () => {
    const output = new Shown();
    assert.equal(await play("3\n", output, ["TERM=xterm-256color", "NO_COLOR=1", "SHELL=/usr/bin/fish"]), 0);
    assert.ok(output.text.startsWith(`\x1b[22;2t\x1b]2;${latin.windowTitle}\x1b\\\x1b[H`), "a terminal, with no colour");
    // The page's pty echoed the Enter: the shell's line needs no line end.
    assert.ok(output.text.endsWith(`${menuPrompt} \x1b]2;fish\x1b\\\x1b[23;2t`),
      `the shell's name: ${JSON.stringify(output.text.slice(-40))}`);
  });

  test("none at all: a terminal that understands no escape sequence", async () => {
    const output = new Shown();
    assert.equal(await play("3\n", output, []), 0);
    assert.doesNotMatch(output.text, /\x1b/);
  });
});

// The pty, which hands a write on to the terminal later: each piece kept as
// the game gave it.
class Kept {
  isTerminal = true;
  pieces = [];
  write(bytes) {
    this.pieces.push(bytes);
  }
  get text() {
    return this.pieces.map((bytes) => decoder.decode(bytes)).join("");
  }
}

// Typed line by line as the game asks, and Ctrl-C at the read `interruptAt`.
class Player {
  mustWait = true;
  #lines;
  #reads = 0;
  #listener;
  constructor(lines, interruptAt) {
    this.#lines = lines.map((line) => encoder.encode(line));
    this.interruptAt = interruptAt;
  }
  onSignal(listener) {
    this.#listener = listener;
    return { dispose: () => (this.#listener = null) };
  }
  whenReady() {
    if (this.#reads++ === this.interruptAt) {
      setTimeout(() => this.#listener?.("SIGINT"));
      return new Promise(() => {});
    }
    return Promise.resolve();
  }
  read() {
    return this.#lines.shift() ?? new Uint8Array();
  }
}

describe("what it writes", () => {
  test("each write stays as the game wrote it, whatever it writes next", async () => {
    // Typed ahead, as a paste: the game writes screen after screen from one
    // buffer before the pty has shown the first.
    const typed = "2x1\n2\n50\nx\n0\nn\n3\n";
    const kept = new Kept();
    const atOnce = new Shown();
    await play(typed, kept, ["TERM=xterm"]);
    await play(typed, atOnce, ["TERM=xterm"]);
    assert.ok(kept.pieces.length > 20);
    assert.equal(kept.text, atOnce.text);
  });

  test("Ctrl-C: the terminal handed back with no line end, which the page starts itself", async () => {
    const shown = new Shown();
    const player = new Player(["2\n"], 1); // at the help screen
    await assert.rejects(runGame(module, { input: player, output: shown, environment: ["TERM=xterm"] }), Interrupted);
    const ending = shown.text.slice(shown.text.lastIndexOf(latin.helpPrompt));
    assert.match(ending, /\x1b\[23;2t\x1b\[0m$/, JSON.stringify(ending));
  });
});

describe("its exit", () => {
  test("a game that has ended listens no more for Ctrl-C", async () => {
    const input = new Typed("3\n");
    let listening = 0;
    input.onSignal = () => {
      listening += 1;
      return { dispose: () => (listening -= 1) };
    };
    assert.equal(await runGame(module, { input, output: new Shown() }), 0);
    assert.equal(listening, 0, "the game's listener is still there");
  });

  test("quitting from the menu: status 0", async () => {
    assert.equal(await play("3\n", new Shown(), ["TERM=xterm"]), 0);
  });

  test("output that cannot be written: status 1, through proc_exit", async () => {
    assert.equal(await play("3\n", new Shown({ failing: true }), []), 1);
  });
});

// The calls on a memory of their own, with the environment `environment`.
function callsOn(environment, output = new Shown()) {
  const memory = new WebAssembly.Memory({ initial: 1 });
  return { view: () => new DataView(memory.buffer), memory, calls: wasiCalls({ memory: () => memory, input: new Typed(""), output, environment }) };
}

test("environ_get writes the entries one after another, each ended by a NUL, with a pointer to each", () => {
  const { view, memory, calls } = callsOn(["A=1", "B=2"]);
  assert.equal(calls.environ_sizes_get(0, 4), 0);
  assert.deepEqual([view().getUint32(0, true), view().getUint32(4, true)], [2, 8], "two entries, eight bytes");
  assert.equal(calls.environ_get(16, 64), 0);
  assert.deepEqual([view().getUint32(16, true), view().getUint32(20, true)], [64, 68]);
  assert.equal(decoder.decode(new Uint8Array(memory.buffer, 64, 8)), "A=1\0B=2\0");
});

// What isatty() reads: the kind of file (2, a character device; 0, unknown).
for (const [fd, isTerminal, kind] of [
  [0, false, 2], // the pty's input, whatever the output is
  [1, true, 2],
  [1, false, 0],
]) {
  test(`fd_fdstat_get(${fd}) with ${isTerminal ? "a terminal" : "a pipe"} for output: kind ${kind}`, () => {
    const { view, calls } = callsOn([], new Shown({ isTerminal }));
    view().setUint8(8, 99);
    assert.equal(calls.fd_fdstat_get(fd, 8), 0);
    assert.equal(view().getUint8(8), kind);
  });
}

test("the realtime clock is in nanoseconds, as time() reads it", () => {
  const memory = new WebAssembly.Memory({ initial: 1 });
  const calls = wasiCalls({ memory: () => memory, input: new Typed(""), output: new Shown(), environment: [] });
  const before = BigInt(Date.now()) * 1_000_000n;
  assert.equal(calls.clock_time_get(0, 0n, 8), 0);
  const after = BigInt(Date.now()) * 1_000_000n;
  const now = new DataView(memory.buffer).getBigUint64(8, true);
  assert.ok(now >= before && now <= after, `${now} ns, between ${before} and ${after}`);
});

test("a game that runs long without waiting gives the page its turns", async () => {
  let turns = 0;
  const ticking = setInterval(() => turns++, 1);
  try {
    // Empty lines at the menu, 30 million (a paste of a million runs about
    // 20 ms here, as long as the game may go without giving way): the game
    // reads on and on, never waiting.
    assert.equal(await play(`${"\n".repeat(30_000_000)}3\n`, new Shown({ isTerminal: false }), []), 0);
  } finally {
    clearInterval(ticking);
  }
  assert.ok(turns > 0, "the page had no turn while the game ran");
});
