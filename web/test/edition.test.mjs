// Which edition the page plays, from the browser's languages and what the
// visitor chose before, with stand-ins for the browser's navigator and
// storage.
//
//   node --test web/test/edition.test.mjs

import assert from "node:assert/strict";
import { afterEach, test } from "node:test";
import { chosenEdition } from "../edition.js";

function visit({ languages, language = languages[0], kept }) {
  const stored = new Map(kept ? [["tumbarelokvinat edition", kept]] : []);
  Object.defineProperty(globalThis, "navigator", { value: { languages, language }, configurable: true });
  Object.defineProperty(globalThis, "localStorage", {
    value: { getItem: (key) => stored.get(key) ?? null, setItem: (key, value) => stored.set(key, value) },
    configurable: true,
  });
}

afterEach(() => {
  delete globalThis.navigator;
  delete globalThis.localStorage;
});

const cases = [
  { name: "Bulgarian first", languages: ["bg"], edition: "cyrillic" },
  { name: "Bulgarian of Bulgaria first", languages: ["bg-BG", "en"], edition: "cyrillic" },
  { name: "Bulgarian in capitals, as some browsers report it", languages: ["BG"], edition: "cyrillic" },
  { name: "Bulgarian of Bulgaria in capitals", languages: ["BG-bg"], edition: "cyrillic" },
  { name: "Bulgarian second", languages: ["en-US", "bg"], edition: "latin" },
  { name: "another language whose code starts like it", languages: ["bgc"], edition: "latin" },
  { name: "no languages, only navigator.language", languages: [], language: "bg", edition: "cyrillic" },
  { name: "no language at all", languages: [], language: "", edition: "latin" },
  { name: "the Latin edition kept, in a Bulgarian browser", languages: ["bg"], kept: "latin", edition: "latin" },
  { name: "the Cyrillic edition kept, in an English one", languages: ["en"], kept: "cyrillic", edition: "cyrillic" },
  { name: "something else kept: the language decides", languages: ["bg"], kept: "klingon", edition: "cyrillic" },
];

for (const { name, edition, ...browser } of cases)
  test(`the edition for ${name}: ${edition}`, () => {
    visit(browser);
    assert.equal(chosenEdition(), edition);
  });

test("storage turned off: the language decides", () => {
  visit({ languages: ["bg"] });
  Object.defineProperty(globalThis, "localStorage", {
    get() {
      throw new DOMException("storage is off", "SecurityError");
    },
    configurable: true,
  });
  assert.equal(chosenEdition(), "cyrillic");
});
