// How the page looks and what it says outside the game, in this one place:
// the terminal's font (terminal.js), the page's own colour around the
// terminal (with the game's colours, from src/console/colours.h through
// colours.mjs, the stylesheet's custom properties and the page's theme
// colour, written when the site is built: build-site.mjs), the page's words
// in each edition of the game's texts, the line that says a game has ended
// among them (main.js, edition.js), and what the screenshot tool and the
// tests compare with.

// Around the terminal, whose own colours are the game's (colours.h).
export const pageColour = "#101010";

export const fontFamily = '"DejaVu Sans Mono", Consolas, Menlo, monospace';

// What the page says in each edition of the game's texts: beside the game
// in Latin letters the page speaks English, as it always has; beside the
// Cyrillic one, Bulgarian. `environment` is what tells the game its edition.
export const editions = {
  latin: {
    lang: "en",
    name: "Latinica", // the switch's label for this edition, in Bulgarian as the game's texts
    environment: [],
    title: "Tumbarelokvinat",
    description: "Tumbarelokvinat: a number-guessing game for the text console, played in a terminal in the page.",
    intro:
      "A number-guessing game. It runs in the terminal below: type your answer and press Enter. " +
      "The game's texts are Bulgarian in Latin letters.",
    loading: "Loading the game…",
    terminal: "The game's terminal: type here",
    choice: "The game's texts", // the switch between the editions
    gameOver: "[Igrata svarshi. Natisni Enter za nova igra.]", // in the terminal, when a game has ended
    noWebAssembly: "The game cannot run here: this browser does not run WebAssembly.",
    notLoaded: "The game could not be loaded:",
    incomplete: "The game's download was cut short, so it was not started. Reload the page to fetch it again.",
    slow: "The game is still on its way: the connection is slow. It starts as soon as it arrives.",
    couldNotStart: "The game could not start:", // a file came whole, and failed to run
    stopped: "The game stopped:",
    // Shown by the stylesheet alone, before the edition is known: both
    // editions' words stand in the page.
    notStarted: "The game could not start: this page's script did not run. Reloading the page may help.",
    noScript: "Tumbarelokvinat runs in this page with JavaScript; it is turned off.",
  },
  cyrillic: {
    lang: "bg",
    name: "Кирилица",
    environment: ["LANG=bg_BG.UTF-8"],
    title: "Тумбарелоквинат",
    intro: "Игра на познаване на числа. Играе се в терминала по-долу: напиши отговора си и натисни Enter.",
    loading: "Играта се зарежда…",
    terminal: "Терминалът на играта: пиши тук",
    choice: "Текстовете на играта",
    gameOver: "[Играта свърши. Натисни Enter за нова игра.]",
    noWebAssembly: "Играта не може да върви тук: този браузър не изпълнява WebAssembly.",
    notLoaded: "Играта не можа да се зареди:",
    incomplete: "Изтеглянето на играта прекъсна, затова тя не беше пусната. Презаредете страницата, за да се изтегли отново.",
    slow: "Играта още се изтегля: връзката е бавна. Ще започне веднага щом пристигне.",
    couldNotStart: "Играта не можа да започне:",
    stopped: "Играта спря:",
    notStarted: "Играта не можа да започне: скриптът на страницата не се изпълни. Презареждането на страницата може да помогне.",
    noScript: "Тумбарелоквинат се играе в тази страница с JavaScript, а той е изключен.",
  },
};

// The game's environment in `edition`, as the page's terminal runs it.
export const environmentOf = (edition) => ["TERM=xterm-256color", ...editions[edition].environment];

export const gameOver = editions.latin.gameOver;

// What build-site.mjs fills index.html's template with: the page's words, in
// the Latin edition's as the page starts (edition.js changes them), and the
// words shown before any script runs in both.
export function pageWords() {
  const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/"/g, "&quot;");
  const words = {};
  for (const [edition, said] of Object.entries(editions))
    for (const [key, text] of Object.entries(said))
      if (typeof text === "string") words[`${edition}_${key}`] = escape(text);
  return words;
}

// The stylesheet's custom properties, for build-site.mjs to put in front of
// it: the page's colour, the game's black and each of the game's colours
// ({ colours, background } as colours.mjs reads them), --colour-red and so on.
export function customProperties({ colours, background }) {
  const properties = [`  --page: ${pageColour};`, `  --background: ${background};`];
  for (const { name, rgb } of colours) properties.push(`  --colour-${name.toLowerCase()}: ${rgb};`);
  return `:root {\n${properties.join("\n")}\n  --font-family: ${fontFamily};\n}`;
}
