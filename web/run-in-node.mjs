// Runs the game's .wasm as an ordinary command under Node, with this
// process's environment, standard input and output, and exit status. The
// process tests reach the WebAssembly build this way.
//
//   node --no-warnings web/run-in-node.mjs build-web/tumbarelokvinat.checked.wasm
//
// It runs the game as the web page does (game.js: its WASI calls and
// Asyncify), except that standard input and output are this process's:
// every read of standard input waits for Node to read it, so every read
// unwinds the game's stack and rewinds it, and a .wasm built with Asyncify's
// asserts traps at once if a read unwinds through a function left out of the
// rewrite.

import { read, writeSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { isatty } from "node:tty";
import { errno, runGame } from "./game.js";

// Only these of `process`: importing its names from node:process would start
// process.stdin, which turns standard input non-blocking under the game.
const { argv, env, exit } = process;

const STDIN = 0;
const STDOUT = 1;

// Standard input, read by Node as the game asks for it.
class ProcessInput {
  #read = null; // what Node has read and the game not yet
  #ended = false;

  get mustWait() {
    return this.#read === null && !this.#ended;
  }

  whenReady() {
    return new Promise((resolve) => {
      const buffer = Buffer.alloc(65536);
      read(STDIN, buffer, 0, buffer.length, null, (error, size) => {
        if (error || size === 0) this.#ended = true;
        else this.#read = buffer.subarray(0, size);
        resolve();
      });
    });
  }

  read(size) {
    if (this.#read === null) return this.#ended ? new Uint8Array() : null;
    const bytes = this.#read.subarray(0, size);
    this.#read = size < this.#read.length ? this.#read.subarray(size) : null;
    return bytes;
  }
}

const errnos = { EPIPE: errno.pipe, EAGAIN: errno.again, EBADF: errno.badf };

const output = {
  isTerminal: isatty(STDOUT),
  write(bytes) {
    try {
      for (let at = 0; at < bytes.length; ) at += writeSync(STDOUT, bytes, at);
    } catch (error) {
      return errnos[error.code] ?? errno.io;
    }
  },
};

const environment = Object.entries(env).map(([name, value]) => `${name}=${value}`);
const module = await WebAssembly.compile(await readFile(argv[2]));
exit(await runGame(module, { input: new ProcessInput(), output, environment }));
