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
//
// The WASI calls the game makes (WASI preview 1: its environment, the clock
// for its random number, its standard streams, and its exit) are answered
// here, in this one module: a general WASI library for the browser is a tree
// of modules four imports deep, which on a first visit held the menu back by
// a quarter of a second.

import * as Asyncify from "asyncify-wasm";

// WASI's error numbers, as many as the game can meet.
export const errno = { success: 0, again: 6, badf: 8, io: 29, pipe: 64, spipe: 70 };

// Ctrl-C or Ctrl-\ at the terminal. WASI has no signals: the game is ended
// instead, after it has handed the terminal back as its signal handlers do.
export class Interrupted extends Error {
  constructor(signal) {
    super(`ended by ${signal}`);
  }
}

// proc_exit(): the game is over, with this status.
class Exit {
  constructor(status) {
    this.status = status;
  }
}

// The longest the game runs without giving the page a turn, in ms.
const givingWayAfter = 20;

const nextTask = () => new Promise((resolve) => setTimeout(resolve));
const encoder = new TextEncoder();

// The WASI imports for a game with `memory()`, reading standard input from
// `input` ({ read(size) }: bytes, an empty array for the end of input) and
// writing standard output and error to `output` ({ write(bytes), isTerminal }:
// write() returns nothing, or an error number when the bytes could not go).
export function wasiCalls({ memory, input, output, environment }) {
  const view = () => new DataView(memory().buffer);
  const bytes = () => new Uint8Array(memory().buffer);
  const programName = encoder.encode("tumbarelokvinat\0");
  const strings = environment.map((entry) => encoder.encode(`${entry}\0`));

  // The buffers of an iovec array: { at, size } for each.
  const buffers = (iovs, count) => {
    const memoryView = view();
    return Array.from({ length: count }, (_, i) => ({
      at: memoryView.getUint32(iovs + 8 * i, true),
      size: memoryView.getUint32(iovs + 8 * i + 4, true),
    }));
  };

  return {
    args_sizes_get(count, size) {
      view().setUint32(count, 1, true);
      view().setUint32(size, programName.length, true);
      return errno.success;
    },
    args_get(pointers, buffer) {
      view().setUint32(pointers, buffer, true);
      bytes().set(programName, buffer);
      return errno.success;
    },
    environ_sizes_get(count, size) {
      view().setUint32(count, strings.length, true);
      view().setUint32(size, strings.reduce((total, string) => total + string.length, 0), true);
      return errno.success;
    },
    environ_get(pointers, buffer) {
      for (const [i, string] of strings.entries()) {
        view().setUint32(pointers + 4 * i, buffer, true);
        bytes().set(string, buffer);
        buffer += string.length;
      }
      return errno.success;
    },
    // Realtime (0) is what time() reads; anything else is monotonic.
    clock_time_get(clock, _precision, time) {
      const now = clock === 0 ? BigInt(Date.now()) * 1_000_000n : BigInt(Math.round(performance.now() * 1e6));
      view().setBigUint64(time, now, true);
      return errno.success;
    },
    random_get(buffer, size) {
      crypto.getRandomValues(bytes().subarray(buffer, buffer + size));
      return errno.success;
    },
    // A terminal is a character device that cannot be sought; that is what
    // the C library's isatty() looks for.
    fd_fdstat_get(fd, stat) {
      if (fd > 2) return errno.badf;
      const terminal = fd === 0 || output.isTerminal;
      const memoryView = view();
      memoryView.setUint8(stat, terminal ? 2 : 0); // character device, or unknown
      memoryView.setUint16(stat + 2, 0, true);
      memoryView.setBigUint64(stat + 8, fd === 0 ? 2n : 64n, true); // read, or write
      memoryView.setBigUint64(stat + 16, 0n, true);
      return errno.success;
    },
    fd_close: (fd) => (fd > 2 ? errno.badf : errno.success),
    fd_seek: (fd) => (fd > 2 ? errno.badf : errno.spipe),
    fd_read(fd, iovs, count, read) {
      if (fd !== 0) return errno.badf;
      const targets = buffers(iovs, count);
      const wanted = targets.reduce((total, { size }) => total + size, 0);
      const data = wanted === 0 ? new Uint8Array() : (input.read(wanted) ?? new Uint8Array());
      let taken = 0;
      for (const { at, size } of targets) {
        const piece = data.subarray(taken, taken + size);
        bytes().set(piece, at);
        taken += piece.length;
      }
      view().setUint32(read, taken, true);
      return errno.success;
    },
    fd_write(fd, iovs, count, written) {
      if (fd !== 1 && fd !== 2) return errno.badf;
      let total = 0;
      for (const { at, size } of buffers(iovs, count)) {
        const failed = output.write(bytes().slice(at, at + size)); // a copy: memory changes
        if (failed) return failed;
        total += size;
      }
      view().setUint32(written, total, true);
      return errno.success;
    },
    proc_exit(status) {
      throw new Exit(status);
    },
  };
}

// Plays the game once. `input` is { mustWait, whenReady(), read(size) }, and
// may have onSignal(listener) for Ctrl-C; `environment` is a list of
// "NAME=value". Resolves to the exit status, or fails with Interrupted.
export async function runGame(module, options) {
  const play = await readyGame(module);
  return play(options);
}

// What the game writes, with `environment`, up to its first read of
// standard input (its menu, up to the prompt), as bytes: the site's build
// shows it before the game runs (first-screen.js).
export async function firstScreen(module, environment) {
  const written = [];
  let reading;
  const firstRead = new Promise((resolve) => (reading = resolve));
  const input = { mustWait: true, whenReady: () => (reading(), new Promise(() => {})), read: () => null };
  const output = { isTerminal: true, write: (bytes) => void written.push(...bytes) };
  runGame(module, { input, output, environment }).then(reading, reading);
  await firstRead;
  return Uint8Array.from(written);
}

// The names of the WASI calls answered here.
const callNames = Object.keys(wasiCalls({ memory: null, input: null, output: null, environment: [] }));

// The game instantiated, ready to be played once: resolves to
// play({ input, output, environment }), the second half of runGame(). The
// page readies the next game while the player reads the last one's end, so
// that a new game's menu comes at once; the first game's menu is on the
// terminal before the game has come (first-screen.js).
export async function readyGame(module) {
  let answer; // the WASI calls of the game being played, once it is
  const imports = Object.fromEntries(callNames.map((name) => [name, (...args) => answer[name](...args)]));
  const instance = await Asyncify.instantiate(module, { wasi_snapshot_preview1: imports });
  return (options) => play(instance, options, (calls) => (answer = calls));
}

async function play(instance, { input, output, environment = [] }, answerWith) {
  // Ctrl-C ends the wait in progress, and any wait after it. Each wait is a
  // promise of its own, gone once it is over: one promise raced against
  // every wait of a long game would keep a reaction for each of them.
  let interrupted = null;
  let endWait = null;
  const listening = input.onSignal?.((signal) => {
    interrupted = new Interrupted(signal);
    endWait?.(interrupted);
  });
  const untilReadyOrInterrupted = (wait) =>
    new Promise((resolve, reject) => {
      if (interrupted) return reject(interrupted);
      endWait = reject;
      wait.then(resolve, reject);
    }).finally(() => (endWait = null));

  const calls = wasiCalls({ memory: () => instance.exports.memory, input, output, environment });

  // A read of standard input that has to wait returns a promise: the game
  // gives way until there is something to read, or is interrupted. It also
  // gives way once it has run for a while without waiting (a long paste),
  // so that the page answers meanwhile.
  let running = performance.now();
  const afterWaiting = (wait, args) =>
    untilReadyOrInterrupted(wait).then(() => {
      running = performance.now();
      return calls.fd_read(...args);
    });
  const fd_read = (...args) => {
    if (args[0] !== 0) return calls.fd_read(...args);
    if (input.mustWait) return afterWaiting(input.whenReady(), args);
    if (performance.now() - running > givingWayAfter) return afterWaiting(nextTask(), args);
    return calls.fd_read(...args);
  };

  answerWith({ ...calls, fd_read });
  try {
    await instance.exports._start();
    return 0;
  } catch (error) {
    if (error instanceof Exit) return error.status;
    // What a signal handler does before the signal ends the game.
    if (error instanceof Interrupted) await instance.exports.hand_terminal_back();
    throw error; // Interrupted, or a fault of the game's
  } finally {
    listening?.dispose();
  }
}
