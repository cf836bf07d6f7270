// The page in a second engine: Debian's Firefox ESR, driven through
// WebDriver BiDi by puppeteer-core, plays the desktop round that the
// Chromium test plays (browser.test.mjs): the menu, help and back, a round
// by halving, the end line, and Enter for a new game.
//
//   node --test web/test/firefox.test.mjs   (make test-web builds the site first)

import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  colour,
  coloursOf,
  count,
  enter,
  gameOver,
  helpPrompt,
  lastLine,
  launchFirefox,
  linesOf,
  menuPrompt,
  playRoundByHalving,
  serve,
  waitFor,
} from "./support.mjs";

let server, browser, page;
const errors = [];

before(async () => {
  server = await serve();
  browser = await launchFirefox();
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 640 });
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(server.url);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test("the page opens on the game's menu, titled and in its colours", async () => {
  const shown = await waitFor(page, "the menu", (lines) => lastLine(lines).includes(menuPrompt), 15_000);
  assert.equal(await page.title(), "Tumbarelokvinat v1");
  assert.match(shown[3], /^\| {27}Tumbarelokvinat \(v1\.0\) {28}\|$/);
  assert.deepEqual(await coloursOf(page, "Tumbarelokvinat (v1.0)"), { fg: colour.brightGreen, bg: colour.black });
});

test("help, then back to a menu that clears the terminal", async () => {
  await page.click(".xterm-screen");
  await enter(page, "2");
  await waitFor(page, "the help screen", (lines) => lastLine(lines).includes(helpPrompt));
  await enter(page, "x");
  const shown = await waitFor(page, "the menu again", (lines) => lastLine(lines).includes(menuPrompt));
  assert.equal(count(shown, "Kak da igraem?"), 0);
});

test("a whole round, found by halving", async () => {
  await enter(page, "1");
  const { guesses, shown } = await playRoundByHalving(page);
  assert.equal(
    shown.find((line) => line.includes("Bravo!")),
    ` Bravo! Ti pozna chisloto ${guesses.at(-1)} sas ${guesses.length} opita!`,
  );
  assert.deepEqual(await coloursOf(page, "Bravo!"), { fg: colour.brightGreen, bg: colour.black });
});

test("n goes back to the menu, 3 quits, and the terminal says so", async () => {
  await enter(page, "n");
  await waitFor(page, "the menu", (lines) => lastLine(lines).includes(menuPrompt));
  await enter(page, "3");
  await waitFor(page, "the line saying the game has ended", (lines) => lastLine(lines) === gameOver);
  assert.equal(await page.title(), "Tumbarelokvinat");
});

test("Enter starts a new game", async () => {
  await enter(page);
  await waitFor(page, "a new game's menu", (lines) => lastLine(lines).includes(menuPrompt));
  assert.equal(count(await linesOf(page), "Tumbarelokvinat (v1.0)"), 1);
  assert.deepEqual(errors, []);
});
