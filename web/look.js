// How the page looks and what it says outside the game, in this one place:
// the terminal's palette and font (terminal.js), the page's own colours (the
// stylesheet's custom properties and the page's theme colour, written from
// here when the site is built: site.cmake), the line that says a game has
// ended (main.js), and what the screenshot tool and the tests compare with.

// The terminal's colours: its own, and those the game switches to (SGR 37,
// 40, 91 and 92), which are what the game's console attributes show on a
// Windows console.
export const palette = {
  page: "#101010", // around the terminal
  background: "#000000", // the terminal's, and the game's black background
  foreground: "#c0c0c0", // the terminal's own text, and the game's light grey
  brightRed: "#ff5555",
  brightGreen: "#55ff55",
};

export const fontFamily = '"DejaVu Sans Mono", Consolas, Menlo, monospace';

// What the terminal says when a game has ended.
export const gameOver = "[Igrata svarshi. Natisni Enter za nova igra.]";

// The stylesheet's custom properties, for site.cmake to put in front of it.
export function customProperties() {
  const name = (key) => key.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);
  const colours = Object.entries(palette).map(([key, value]) => `  --${name(key)}: ${value};`);
  return `:root {\n${colours.join("\n")}\n  --font-family: ${fontFamily};\n}`;
}
