// The pseudo-terminal between the terminal on the page (xterm.js) and the
// game: what a real terminal's line discipline does in canonical mode, and
// the pace at which the game's output reaches the terminal.
//
// What is typed or pasted (xterm.js's onData):
//   a character       echoed, and added to the line
//   Enter (CR or LF)  echoed as CR LF; the line, with its LF, goes to the game
//   Backspace         (DEL or BS) erases the last character of the line, with
//                     the marks that combine with it, and exactly the columns
//                     the terminal drew them in (two for a wide one, two for
//                     a control echoed as ^X)
//   Ctrl-U, Ctrl-W    erase the whole line, the last word
//   Ctrl-D            hands the line over as it is; at the start of a line,
//                     it is the end of input
//   Ctrl-C, Ctrl-\    echoed as ^C, ^\ after what was typed before it; everything
//                     typed that the game has not read is dropped, and the
//                     game gets SIGINT or SIGQUIT
//   Ctrl-Z            nothing: there is no job control here
//   other controls    echoed as ^X (ESC as ^[), and added to the line
//
// Limits, as Linux's canonical mode has them: a line holds at most 4095
// bytes, and what is typed beyond is dropped (Enter still ends it); and
// typed text is taken in only while less than 4096 bytes of whole lines wait
// for the game. The rest of a paste waits its turn, and is echoed when taken
// in, so that however much is pasted, the page holds the paste and a few
// KiB, and the echo comes between the game's answers as in a real terminal.
//
// What the game writes: LF goes out as CR LF (ONLCR). The bytes, echo
// included, reach xterm.js in pieces of at most 16 KiB and 64 lines, each
// written with a callback for when xterm.js has taken it in. xterm.js parses
// piece by piece until its time slice is used up, and with its screen-reader
// mode a line costs it up to half a millisecond: so no piece keeps the page
// busy for long. A read by the game waits while more than 256 KiB have not
// been taken in: the game runs ahead of the terminal by a bounded amount,
// however much it writes, rather than one round trip per read.

const LINE_MAX = 4095;
const WAITING_MAX = 4096;
const PIECE_MAX = 16 * 1024;
const PIECE_LINES_MAX = 64;
const BACKLOG_MAX = 256 * 1024;

const LF = 0x0a;
const CR = 0x0d;
const BS = 0x08;
const DEL = 0x7f;
const EOF = 0x04; // Ctrl-D
const INTR = 0x03; // Ctrl-C
const QUIT = 0x1c; // Ctrl-backslash
const SUSP = 0x1a; // Ctrl-Z
const KILL = 0x15; // Ctrl-U
const WERASE = 0x17; // Ctrl-W

const encoder = new TextEncoder();
const interrupts = /[\x03\x1c]/; // Ctrl-C, Ctrl-backslash
const erasure = "\b \b";
const anyControl = /[\x00-\x1f\x7f]/g;

const utf8Length = (code) => (code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4);

const isControl = (code) => code < 0x20 || code === DEL;

// Columns by the terminal's own measure where it gives one (xterm.js's), else
// one a character and none for a combining mark.
const combining = /\p{M}/u;
const oneColumnEach = (code) => (combining.test(String.fromCodePoint(code)) ? 0 : 1);
// How a character is echoed: a control one as ^X, two columns wide.
const echoOf = (character) => {
  const code = character.codePointAt(0);
  return isControl(code) ? `^${String.fromCharCode(code ^ 0x40)}` : character;
};

// `bytes` with every LF as CR LF, as the game's output reaches the terminal
// (ONLCR); `bytes` themselves where there is none. What lies between line
// ends is copied whole: the game's first screen goes through this on the
// way to the terminal's first frame, where a loop byte by byte, not yet
// optimised by the engine, took some milliseconds.
export function withCrLf(bytes) {
  let at = bytes.indexOf(LF);
  if (at < 0) return bytes;
  let lineEnds = 0;
  for (let end = at; end >= 0; end = bytes.indexOf(LF, end + 1)) lineEnds++;
  const translated = new Uint8Array(bytes.length + lineEnds);
  let from = 0;
  let to = 0;
  for (; at >= 0; at = bytes.indexOf(LF, from)) {
    translated.set(bytes.subarray(from, at), to);
    to += at - from;
    translated[to++] = CR;
    translated[to++] = LF;
    from = at + 1;
  }
  translated.set(bytes.subarray(from), to);
  return translated;
}

export class Pty {
  #write; // to the terminal: (bytes, whenTakenIn) => void
  #widthOf; // (codePoint) => the columns the terminal draws it in
  #typed = []; // what was typed and not yet taken in: { text, at }
  #line = []; // the line being typed: its characters
  #lineBytes = 0;
  #lines = []; // whole lines for the game; an empty one is the end of input
  #readFrom = 0; // how much of the first line the game has read
  #waitingBytes = 0;
  #gathered = []; // output not yet handed to the terminal
  #gatheredBytes = 0;
  #handOverQueued = false;
  #echoed = ""; // echo not yet gathered for the terminal
  #backlog = 0; // handed to the terminal and not yet taken in
  #wakeUps = [];
  #signalListeners = new Set();

  // `terminal`: an xterm.js Terminal, or anything with its write(data, callback).
  // `widthOf(codePoint)`: the columns the terminal draws a character in.
  constructor(terminal, { widthOf = oneColumnEach } = {}) {
    this.#write = (bytes, takenIn) => terminal.write(bytes, takenIn);
    this.#widthOf = widthOf;
  }

  // ---- The terminal's side ----

  // What the player typed or pasted, as xterm.js's onData gives it. What
  // comes before an interrupt is taken in (and echoed) before it, as typed.
  type(text) {
    for (let interrupt = text.search(interrupts); interrupt >= 0; interrupt = text.search(interrupts)) {
      if (interrupt > 0) this.#typed.push({ text: text.slice(0, interrupt), at: 0 });
      this.#takeIn();
      this.#interrupt(text.charCodeAt(interrupt));
      text = text.slice(interrupt + 1);
    }
    if (text.length > 0) this.#typed.push({ text, at: 0 });
    this.#takeIn();
  }

  // Drops everything typed that the game has not read, as an interrupt does:
  // for a game that has ended, say, so that none of it reaches the next.
  dropInput() {
    this.#typed = [];
    this.#clearLine();
    this.#lines = [];
    this.#readFrom = 0;
    this.#waitingBytes = 0;
  }

  // ---- The game's side ----

  // Whether a read by the game has to wait: for a line, or for the terminal
  // to take in what it has written.
  get mustWait() {
    return this.#lines.length === 0 || this.#backlog + this.#gatheredBytes > BACKLOG_MAX;
  }

  // Resolves once a read need not wait.
  whenReady() {
    if (!this.mustWait) return Promise.resolve();
    return new Promise((resolve) => this.#wakeUps.push(resolve));
  }

  // At most `size` bytes of the next line: never more than one line, as a
  // terminal in canonical mode gives. An empty array is the end of input;
  // null, nothing to read yet.
  read(size) {
    const line = this.#lines[0];
    if (line === undefined) return null;
    if (line.length === 0) {
      this.#lines.shift();
      return line;
    }
    const bytes = line.subarray(this.#readFrom, this.#readFrom + size);
    this.#readFrom += bytes.length;
    this.#waitingBytes -= bytes.length;
    if (this.#readFrom === line.length) {
      this.#lines.shift();
      this.#readFrom = 0;
    }
    this.#takeIn();
    return bytes;
  }

  // The game's output. The pty keeps `bytes` until the terminal has them:
  // a caller that will change them (the game's memory) passes a copy.
  write(bytes) {
    this.#output(withCrLf(bytes));
  }

  // `listener("SIGINT" or "SIGQUIT")` for Ctrl-C and Ctrl-\; returns a way
  // to stop listening.
  onSignal(listener) {
    this.#signalListeners.add(listener);
    return { dispose: () => this.#signalListeners.delete(listener) };
  }

  // ---- The line discipline ----

  // Takes in typed text while there is room for the game's lines.
  #takeIn() {
    while (this.#typed.length > 0 && this.#waitingBytes < WAITING_MAX) {
      const typed = this.#typed[0];
      if (this.#lineBytes === LINE_MAX) typed.at = this.#nextControl(typed); // the rest is dropped
      if (typed.at < typed.text.length) {
        const code = typed.text.codePointAt(typed.at);
        typed.at += code > 0xffff ? 2 : 1;
        this.#take(code);
      }
      if (typed.at >= typed.text.length) this.#typed.shift();
    }
    this.#gatherEcho();
    this.#wakeUp();
  }

  // Where the next control character of `typed` is (its end if none).
  #nextControl({ text, at }) {
    anyControl.lastIndex = at;
    return anyControl.exec(text)?.index ?? text.length;
  }

  #take(code) {
    switch (code) {
      case CR:
      case LF:
        this.#echo("\r\n");
        this.#line.push("\n");
        this.#lineBytes += 1;
        return this.#endLine();
      case EOF:
        return this.#endLine();
      case DEL:
      case BS:
        return this.#eraseCharacter();
      case KILL:
        return this.#eraseTo(0);
      case WERASE:
        return this.#eraseTo(this.#lastWordStart());
      case SUSP:
        return;
    }
    const bytes = utf8Length(code);
    if (this.#lineBytes + bytes > LINE_MAX) return;
    const character = String.fromCodePoint(code);
    this.#line.push(character);
    this.#lineBytes += bytes;
    this.#echo(echoOf(character));
  }

  #endLine() {
    const line = encoder.encode(this.#line.join(""));
    this.#clearLine();
    this.#lines.push(line);
    this.#waitingBytes += line.length;
  }

  #clearLine() {
    this.#line = [];
    this.#lineBytes = 0;
  }

  // The last character with the marks that combine with it (no columns of
  // their own), and its columns on the screen.
  #eraseCharacter() {
    let columns = 0;
    while (this.#line.length > 0) {
      const character = this.#line.pop();
      this.#lineBytes -= utf8Length(character.codePointAt(0));
      const width = this.#columnsOf(character);
      columns += width;
      if (width > 0) break;
    }
    this.#echo(erasure.repeat(columns));
  }

  #eraseTo(length) {
    while (this.#line.length > length) this.#eraseCharacter();
  }

  #columnsOf(character) {
    const code = character.codePointAt(0);
    return isControl(code) ? echoOf(character).length : this.#widthOf(code);
  }

  // Where the last word starts, blanks after it included.
  #lastWordStart() {
    let at = this.#line.length;
    while (at > 0 && /\s/.test(this.#line[at - 1])) at--;
    while (at > 0 && !/\s/.test(this.#line[at - 1])) at--;
    return at;
  }

  #interrupt(code) {
    this.dropInput();
    this.#echo(echoOf(String.fromCharCode(code)));
    this.#gatherEcho();
    const signal = code === INTR ? "SIGINT" : "SIGQUIT";
    for (const listener of this.#signalListeners) listener(signal);
  }

  #echo(text) {
    this.#echoed += text;
  }

  #gatherEcho() {
    if (this.#echoed === "") return;
    this.#output(encoder.encode(this.#echoed));
    this.#echoed = "";
  }

  // ---- Output to the terminal ----

  #output(bytes) {
    this.#gathered.push(bytes);
    this.#gatheredBytes += bytes.length;
    if (this.#gatheredBytes >= PIECE_MAX) {
      this.#handOver();
    } else if (!this.#handOverQueued) {
      this.#handOverQueued = true;
      queueMicrotask(() => this.#handOver());
    }
  }

  // Everything gathered, to the terminal in pieces of at most PIECE_MAX
  // bytes and PIECE_LINES_MAX lines.
  #handOver() {
    this.#handOverQueued = false;
    if (this.#gatheredBytes === 0) return;
    const all = new Uint8Array(this.#gatheredBytes);
    let at = 0;
    for (const bytes of this.#gathered) {
      all.set(bytes, at);
      at += bytes.length;
    }
    this.#gathered = [];
    this.#gatheredBytes = 0;
    for (let from = 0; from < all.length; ) {
      let to = from;
      for (let lines = 0; to < all.length && to - from < PIECE_MAX && lines < PIECE_LINES_MAX; to++) {
        if (all[to] === LF) lines++;
      }
      this.#send(all.subarray(from, to));
      from = to;
    }
  }

  #send(piece) {
    this.#backlog += piece.length;
    this.#write(piece, () => {
      this.#backlog -= piece.length;
      this.#wakeUp();
    });
  }

  #wakeUp() {
    if (this.mustWait || this.#wakeUps.length === 0) return;
    const wakeUps = this.#wakeUps;
    this.#wakeUps = [];
    for (const wakeUp of wakeUps) wakeUp();
  }
}
