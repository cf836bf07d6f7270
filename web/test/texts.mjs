// The game's texts as the page's tests compare with them, written out here
// on their own: the tests compare the page against the text, not against the
// program (the C++ tests have their own copy, tests/support/texts.h). Each is
// as a row of the terminal shows it, without the spaces a row ends with. The
// page's own words are in web/look.js, which the tests import.

export const latin = {
  windowTitle: "Tumbarelokvinat v1",
  titleRow: "Tumbarelokvinat (v1.0)", // the banner's middle row, within its bars
  startItem: "1 : Start", // the menu's first choice
  menuPrompt: "Vashiq izbor:",
  helpHeading: "Kak da igraem?",
  helpPrompt: "Natisni 1 za da se varnesh",
  digitCountLimit: "(MAX : 5 cifreno)",
  guessPrompt: "Predlagai :",
  higher: "** Nagore :",
  lower: "** Nadolu :",
  invalid: "Nevaliden izbor",
  won: "Bravo! Ti pozna chisloto", // the winning line, before the number
  bravo: (hidden, attempts) => ` ${latin.won} ${hidden} sas ${attempts} opita!`,
  playAgainKeys: "(y/n)",
  no: "n",
};

export const cyrillic = {
  windowTitle: "Тумбарелоквинат v1",
  titleRow: "Тумбарелоквинат (v1.0)",
  menuPrompt: "Вашият избор:",
  digitCountLimit: "(МАКС. 5-цифрено)",
  playAgainKeys: "(д/н)",
  no: "н",
};

// The banner's middle row, whole.
export const bannerRow = (edition) => `|${" ".repeat(27)}${edition.titleRow}${" ".repeat(28)}|`;
