// Which edition of the game's texts the page plays: the one the visitor chose
// with the switch under the terminal, remembered in this browser; else the
// Cyrillic one where the browser's first preferred language is Bulgarian,
// and the Latin one everywhere else. The page's own words follow it.

import { editions } from "./look.js";

const remembered = "tumbarelokvinat edition";

export function chosenEdition() {
  try {
    const kept = localStorage.getItem(remembered);
    if (Object.hasOwn(editions, kept ?? "")) return kept;
  } catch {
    // Storage can be off; the browser's language decides then.
  }
  const first = navigator.languages?.[0] ?? navigator.language ?? "";
  return first.toLowerCase().split("-")[0] === "bg" ? "cyrillic" : "latin";
}

function remember(edition) {
  try {
    localStorage.setItem(remembered, edition);
  } catch {
    // Not remembered: it holds until the page is left.
  }
}

// Only what differs is written: the same words written anew would have the
// page laid out anew, which the terminal, coming next, would wait for.
function say(selector, text, lang) {
  const element = document.querySelector(selector);
  if (!element) return;
  if (element.textContent !== text) element.textContent = text;
  if (element.lang !== lang) element.lang = lang;
}

// The page's words in `edition`.
export function showPageIn(edition) {
  const words = editions[edition];
  say("h1", words.title, words.lang);
  say("header p", words.intro, words.lang);
  say("#loading", words.loading, words.lang);
  say("#edition legend", words.choice, words.lang);
  if (document.title !== words.title) document.title = words.title;
  for (const choice of document.querySelectorAll("#edition input"))
    choice.checked = choice.value === edition;
}

// Shows the switch (checked by showPageIn()); `switched(edition)` runs when
// the visitor picks the other edition, which is remembered.
export function offerEditions(switched) {
  const choices = document.getElementById("edition");
  for (const choice of choices.querySelectorAll("input")) {
    choice.addEventListener("change", () => {
      if (!choice.checked) return;
      remember(choice.value);
      showPageIn(choice.value);
      switched(choice.value);
    });
  }
  choices.hidden = false;
}
