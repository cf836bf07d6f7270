// The game, a WASI command, run in the page with a terminal as its standard
// input and output.
//
// A read of standard input must wait for the player without freezing the
// page. The .wasm was rewritten by binaryen's Asyncify (web/CMakeLists.txt):
// when the game reads and nothing has been typed yet, the read returns a
// promise; Asyncify unwinds the game's stack and hands the page back, then
// rewinds it where it was once the promise is kept. This needs no worker,
// no SharedArrayBuffer and hence no cross-origin isolation: the page runs
// from any static host.

import { ConsoleStdout, Fd, WASI, WASIProcExit, wasi } from "@bjorn3/browser_wasi_shim";
import * as Asyncify from "asyncify-wasm";

// Ctrl-C or Ctrl-\ at the terminal. A WASI program has no signal handlers,
// so the signal does what its default action does: it ends the game.
export class Interrupted extends Error {
  constructor(signal) {
    super(`ended by ${signal}`);
  }
}

// What a terminal's line discipline hands over, in order: the lines the
// player ended with Enter, and an end of input for Ctrl-D at the start of a
// line.
class TerminalInput extends Fd {
  static #end = Symbol("end of input");
  #pieces = [];
  #interrupted = null;
  #waiting = null;
  #readSoFar = 0;

  constructor(tty) {
    super();
    this.listeners = [
      tty.onReadable(() => {
        const bytes = tty.read();
        this.#pieces.push(bytes.length > 0 ? Uint8Array.from(bytes) : TerminalInput.#end);
        this.#waiting?.resolve();
      }),
      tty.onSignal((signal) => {
        if (signal !== "SIGINT" && signal !== "SIGQUIT") return;
        this.#interrupted = new Interrupted(signal);
        this.#waiting?.reject(this.#interrupted);
      }),
    ];
  }

  dispose() {
    this.listeners.forEach((listener) => listener.dispose());
  }

  // Whether a read has something to give at once: bytes, or the end.
  get readable() {
    return this.#pieces.length > 0;
  }

  // Resolves once it has; fails if the game is interrupted meanwhile.
  whenReadable() {
    if (this.#interrupted) return Promise.reject(this.#interrupted);
    return new Promise((resolve, reject) => (this.#waiting = { resolve, reject }));
  }

  // The C library reads into two buffers in one call. One read gives the
  // bytes there are, or the end of input, but never bytes and then the end:
  // the end is kept for the next read, as a terminal does.
  beginRead() {
    this.#readSoFar = 0;
  }

  fd_read(size) {
    const piece = this.#pieces[0];
    if (size === 0 || piece === undefined) return { ret: wasi.ERRNO_SUCCESS, data: new Uint8Array() };
    if (piece === TerminalInput.#end) {
      if (this.#readSoFar === 0) this.#pieces.shift();
      return { ret: wasi.ERRNO_SUCCESS, data: new Uint8Array() };
    }
    const data = piece.subarray(0, size);
    if (data.length === piece.length) this.#pieces.shift();
    else this.#pieces[0] = piece.subarray(size);
    this.#readSoFar += data.length;
    return { ret: wasi.ERRNO_SUCCESS, data };
  }

  // A terminal: a character device that can be read, and not sought.
  fd_fdstat_get() {
    const fdstat = new wasi.Fdstat(wasi.FILETYPE_CHARACTER_DEVICE, 0);
    fdstat.fs_rights_base = BigInt(wasi.RIGHTS_FD_READ);
    return { ret: wasi.ERRNO_SUCCESS, fdstat };
  }
}

// Everything the game writes until it next waits (or ends) as one write to
// the terminal, not one for each line: the terminal then draws a whole screen
// in one go.
function gathered(write) {
  const bytes = [];
  return (data) => {
    if (bytes.length === 0) queueMicrotask(() => write(bytes.splice(0)));
    for (const byte of data) bytes.push(byte);
  };
}

// Fetches and compiles the game once; run() plays it as often as asked.
export async function loadGame(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  const module = await WebAssembly.compile(await response.arrayBuffer());
  return { run: (tty) => run(module, tty) };
}

// Plays the game once in the terminal `tty` (an xterm-pty slave). Resolves
// to its exit status, or fails with Interrupted.
async function run(module, tty) {
  const input = new TerminalInput(tty);
  const output = new ConsoleStdout(gathered((bytes) => tty.write(bytes)));
  const shim = new WASI(["tumbarelokvinat"], ["TERM=xterm-256color"], [input, output, output], {
    debug: false,
  });

  // A read of standard input with nothing typed yet waits for the player (a
  // promise: Asyncify unwinds); everything else is as the shim does it.
  const fd_read = (...args) => {
    input.beginRead();
    return shim.wasiImport.fd_read(...args);
  };
  const imports = {
    wasi_snapshot_preview1: {
      ...shim.wasiImport,
      fd_read: (fd, ...rest) =>
        fd === 0 && !input.readable
          ? input.whenReadable().then(() => fd_read(fd, ...rest))
          : fd_read(fd, ...rest),
    },
  };

  const instance = await Asyncify.instantiate(module, imports);
  shim.inst = instance;
  try {
    await instance.exports._start();
    return 0;
  } catch (error) {
    if (error instanceof WASIProcExit) return error.code;
    throw error; // Interrupted, or a fault of the game's
  } finally {
    input.dispose();
  }
}
