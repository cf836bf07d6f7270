// The game, a WASI command, run with standard input and output of the
// caller's choosing: the page's pty (main.js), or a process's own under Node
// (run-in-node.mjs, for the process tests).
//
// A read of standard input must wait for the player without freezing the
// page. The .wasm was rewritten by binaryen's Asyncify (web/CMakeLists.txt):
// when the game reads and there is nothing to read yet, the read returns a
// promise; Asyncify unwinds the game's stack and hands the page back, then
// rewinds it where it was once the promise is kept. This needs no worker,
// no SharedArrayBuffer and hence no cross-origin isolation: the page runs
// from any static host.

import { Fd, WASI, WASIProcExit, wasi } from "@bjorn3/browser_wasi_shim";
import * as Asyncify from "asyncify-wasm";

// Ctrl-C or Ctrl-\ at the terminal. WASI has no signals: the game is ended
// instead, after it has handed the terminal back as its signal handlers do.
export class Interrupted extends Error {
  constructor(signal) {
    super(`ended by ${signal}`);
  }
}

const nothing = new Uint8Array();

// The longest the game runs without giving the page a turn, in ms.
const givingWayAfter = 20;

const nextTask = () => new Promise((resolve) => setTimeout(resolve));

// Standard input from `input`: { mustWait, whenReady(), read(size) }, where
// read() gives an empty array for the end of input.
class StandardInput extends Fd {
  constructor(input) {
    super();
    this.input = input;
  }

  fd_read(size) {
    // The C library asks with a buffer of its own after one of size 0.
    const data = size === 0 ? nothing : (this.input.read(size) ?? nothing);
    return { ret: wasi.ERRNO_SUCCESS, data };
  }

  fd_fdstat_get() {
    const fdstat = new wasi.Fdstat(wasi.FILETYPE_CHARACTER_DEVICE, 0);
    fdstat.fs_rights_base = BigInt(wasi.RIGHTS_FD_READ);
    return { ret: wasi.ERRNO_SUCCESS, fdstat };
  }
}

// Standard output to `output`: { write(bytes), isTerminal }, where write()
// returns nothing, or a WASI error number when the bytes could not go.
class StandardOutput extends Fd {
  constructor(output) {
    super();
    this.output = output;
  }

  fd_write(data) {
    const ret = this.output.write(data) ?? wasi.ERRNO_SUCCESS;
    return { ret, nwritten: ret === wasi.ERRNO_SUCCESS ? data.byteLength : 0 };
  }

  // A terminal is a character device that cannot be sought; that is what
  // the C library's isatty() looks for.
  fd_fdstat_get() {
    const type = this.output.isTerminal ? wasi.FILETYPE_CHARACTER_DEVICE : wasi.FILETYPE_UNKNOWN;
    const fdstat = new wasi.Fdstat(type, 0);
    fdstat.fs_rights_base = BigInt(wasi.RIGHTS_FD_WRITE);
    return { ret: wasi.ERRNO_SUCCESS, fdstat };
  }
}

// Compiles the game from a URL, as it downloads, or from its bytes.
export async function compileGame(source) {
  if (!(source instanceof URL)) return WebAssembly.compile(source);
  const response = await fetch(source);
  if (!response.ok) throw new Error(`${source}: ${response.status} ${response.statusText}`);
  if (response.headers.get("content-type")?.startsWith("application/wasm")) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer()); // a server that does not say wasm
}

// Plays the game once. `input` may also have onSignal(listener) for Ctrl-C;
// `environment` is a list of "NAME=value". Resolves to the exit status, or
// fails with Interrupted.
export async function runGame(module, { input, output, environment = [] }) {
  let interrupt;
  const interrupted = new Promise((_, reject) => (interrupt = reject));
  interrupted.catch(() => {}); // only ever raced
  const listening = input.onSignal?.((signal) => interrupt(new Interrupted(signal)));

  const stdout = new StandardOutput(output);
  const fds = [new StandardInput(input), stdout, stdout];
  const shim = new WASI(["tumbarelokvinat"], environment, fds, { debug: false });
  const read = shim.wasiImport.fd_read;

  // A read of standard input that has to wait returns a promise: the game
  // gives way until there is something to read, or is interrupted. It also
  // gives way once it has run for a while without waiting (a long paste),
  // so that the page answers meanwhile.
  let running = performance.now();
  const afterWaiting = (wait, fd, rest) =>
    Promise.race([wait, interrupted]).then(() => {
      running = performance.now();
      return read(fd, ...rest);
    });
  const imports = {
    wasi_snapshot_preview1: {
      ...shim.wasiImport,
      fd_read: (fd, ...rest) => {
        if (fd !== 0) return read(fd, ...rest);
        if (input.mustWait) return afterWaiting(input.whenReady(), fd, rest);
        if (performance.now() - running > givingWayAfter) return afterWaiting(nextTask(), fd, rest);
        return read(fd, ...rest);
      },
    },
  };

  const instance = await Asyncify.instantiate(module, imports);
  shim.inst = instance;
  try {
    await instance.exports._start();
    return 0;
  } catch (error) {
    if (error instanceof WASIProcExit) return error.code;
    // What a signal handler does before the signal ends the game.
    if (error instanceof Interrupted) await instance.exports.hand_terminal_back();
    throw error; // Interrupted, or a fault of the game's
  } finally {
    listening?.dispose();
  }
}
