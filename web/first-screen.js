// The game's first screen (its menu, up to the prompt), shown the moment the
// terminal opens, as a real terminal shows a program's first screen at once:
// the game is instantiated and started just after, and writes the same bytes,
// which the terminal then already shows.
//
// The site's build runs the game up to its first read, in each edition, and
// puts what it wrote into the bundle as FIRST_SCREENS, in JSON (a string,
// which the bundler writes in place; web/build-site.mjs): the same .wasm, with
// the same environment, writes the same bytes.

/* global FIRST_SCREENS -- defined by the site's build */
const screens = typeof FIRST_SCREENS === "string" ? JSON.parse(FIRST_SCREENS) : {};

// What the game writes first in `edition`, or null where the build did not
// say (the page's modules unbundled).
export function firstScreenOf(edition) {
  const text = screens[edition];
  return typeof text === "string" ? Uint8Array.from(text, (char) => char.charCodeAt(0)) : null;
}

// `output` for a game whose first bytes, `shown`, the terminal already
// shows: the game's own copy of them is dropped, and what it writes after
// them goes on. Were the game to write anything else (it does not, from the
// same .wasm), `drawAgain()` clears the terminal, and the game's own bytes
// are written in full.
export function afterShown(output, shown, drawAgain) {
  let matched = 0;
  let following = false; // what is written goes on as it is
  return {
    isTerminal: output.isTerminal,
    write(bytes) {
      if (following) return output.write(bytes);
      let from = 0;
      while (from < bytes.length && matched < shown.length && bytes[from] === shown[matched]) {
        from++;
        matched++;
      }
      if (from === bytes.length) return undefined; // all on screen already
      following = true;
      if (matched === shown.length) return output.write(bytes.subarray(from));
      drawAgain();
      const whole = new Uint8Array(matched + bytes.length - from);
      whole.set(shown.subarray(0, matched));
      whole.set(bytes.subarray(from), matched);
      return output.write(whole);
    },
  };
}
