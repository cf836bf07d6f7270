// The page in a real browser, as a visitor meets it: Chromium loads the site
// from a plain static server and a whole session is played on the keyboard.
// What the terminal shows is read from its buffer (window.terminal), colours
// included; a failure prints the screen as the player saw it.
//
//   node --test web/test/      (make test-web builds the site first)

import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { launchChromium, serve } from "./support.mjs";

const screenshot = fileURLToPath(new URL("../../docs/web.png", import.meta.url));

// Palette indices as the terminal stores SGR colours.
const colour = { black: 0, lightGrey: 7, brightRed: 9, brightGreen: 10 };

let server, browser, page;

before(async () => {
  server = await serve();
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1000, height: 640 } });
  page.on("pageerror", (error) => console.error(`the page failed: ${error.message}`));
  await page.goto(server.url);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Every line of the terminal, scrollback included, as text without the
// spaces at its end.
function lines() {
  return page.evaluate(() => {
    const buffer = window.terminal.buffer.active;
    const lines = [];
    for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString().trimEnd());
    return lines;
  });
}

async function screen() {
  return (await lines()).join("\n").trimEnd();
}

// Waits until `seen` holds for the terminal's lines; fails showing them.
async function waitFor(what, seen, timeout = 5000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const now = await page.evaluate(() => window.terminal !== undefined).then((up) => up && lines());
    if (now && seen(now)) return now;
    if (Date.now() > deadline) {
      assert.fail(`waited for ${what}; the player saw:\n${now ? now.join("\n").trimEnd() : "(no terminal)"}`);
    }
    await page.waitForTimeout(20);
  }
}

const count = (lines, text) => lines.filter((line) => line.includes(text)).length;
const lastLine = (lines) => lines.filter((line) => line.trim() !== "").at(-1) ?? "";

// The colours of the cell where `text` starts on the last line that has it.
async function coloursOf(text) {
  const found = await page.evaluate((text) => {
    const buffer = window.terminal.buffer.active;
    for (let y = buffer.length - 1; y >= 0; y--) {
      const line = buffer.getLine(y);
      const x = line.translateToString(true).indexOf(text);
      if (x < 0) continue;
      const cell = line.getCell(x);
      return {
        fg: cell.isFgPalette() ? cell.getFgColor() : `not from the palette: ${cell.getFgColor()}`,
        bg: cell.isBgPalette() ? cell.getBgColor() : `not from the palette: ${cell.getBgColor()}`,
      };
    }
    return null;
  }, text);
  assert.ok(found, `no "${text}" on the screen:\n${await screen()}`);
  return found;
}

async function type(keys) {
  await page.keyboard.type(keys);
}

async function enter(keys = "") {
  await type(keys);
  await page.keyboard.press("Enter");
}

const menuPrompt = "Vashiq izbor:";
const gameOver = "[Igrata svarshi. Natisni Enter za nova igra.]";

test("the page opens on the game's menu, titled and in its colours", async () => {
  const shown = await waitFor("the menu", (lines) => lastLine(lines).includes(menuPrompt));
  assert.equal(await page.title(), "Tumbarelokvinat v1");
  assert.equal(shown[0], "", "the first line is empty, the banner under it");
  assert.match(shown[1], /^\/{79}$/);
  assert.match(shown[3], /^\| {27}Tumbarelokvinat \(v1\.0\) {28}\|$/);
  assert.ok(
    await page.evaluate(() => window.terminal.cols >= 80 && window.terminal.rows >= 25),
    "a terminal of at least 80 columns and 25 rows",
  );
  assert.deepEqual(await coloursOf("Tumbarelokvinat (v1.0)"), {
    fg: colour.brightGreen,
    bg: colour.black,
  });
  assert.deepEqual(await coloursOf("1 : Start"), { fg: colour.lightGrey, bg: colour.black });
  assert.deepEqual(await coloursOf(menuPrompt), { fg: colour.lightGrey, bg: colour.black });
});

test("help, then back to a menu that clears the terminal", async () => {
  await page.locator(".xterm").click();
  await enter("2");
  await waitFor("the help screen", (lines) => lastLine(lines).includes("Natisni 1 za da se varnesh"));
  await enter("x");
  const shown = await waitFor("the menu again", (lines) => lastLine(lines).includes(menuPrompt));
  assert.equal(count(shown, "Kak da igraem?"), 0, `the help text is cleared away:\n${await screen()}`);
  assert.equal(count(shown, "Tumbarelokvinat (v1.0)"), 1);
});

test("a whole round, found by halving, with a guess edited by Backspace", async () => {
  await enter("1");
  await waitFor("the digit-count prompt", (lines) => lastLine(lines).endsWith("(MAX : 5 cifreno) :"));
  assert.deepEqual(await coloursOf("(MAX : 5 cifreno)"), { fg: colour.brightRed, bg: colour.black });
  await enter("2");
  await waitFor("the first guess's prompt", (lines) => lastLine(lines).includes("Predlagai :"));

  let low = 1;
  let high = 99;
  let answers = 0;
  for (let guess = 50; ; guess = Math.floor((low + high) / 2)) {
    if (answers === 0) {
      await type("9");
      await page.keyboard.press("Backspace");
    }
    await enter(String(guess));
    const shown = await waitFor(`an answer to ${guess}`, (lines) =>
      count(lines, "** Nagore :") + count(lines, "** Nadolu :") + count(lines, "Bravo!") > answers,
    );
    answers += 1;
    if (answers === 1) assert.ok(shown.includes(" Predlagai : 50"), "the 9 was erased before Enter");
    const last = lastLine(shown);
    if (last.includes("(y/n)")) {
      const bravo = shown.find((line) => line.includes("Bravo!"));
      assert.equal(bravo, ` Bravo! Ti pozna chisloto ${guess} sas ${answers} opita!`);
      break;
    }
    if (last.startsWith("** Nagore :")) low = guess + 1;
    else if (last.startsWith("** Nadolu :")) high = guess - 1;
    else assert.fail(`no hint after ${guess}:\n${await screen()}`);
    assert.ok(answers < 8, "halving finds a number up to 99 in 7 guesses");
  }
  if (answers > 1) {
    const hint = (await lines()).some((line) => line.startsWith("** Nagore :")) ? "** Nagore" : "** Nadolu";
    assert.deepEqual(await coloursOf(hint), { fg: colour.brightRed, bg: colour.black });
  }
  assert.deepEqual(await coloursOf("Bravo!"), { fg: colour.brightGreen, bg: colour.black });
  await page.screenshot({ path: screenshot });
});

test("n goes back to the menu, 3 quits, and the terminal says so", async () => {
  await enter("n");
  await waitFor("the menu", (lines) => lastLine(lines).includes(menuPrompt));
  await enter("3");
  await waitFor("the line saying the game has ended", (lines) => lastLine(lines) === gameOver);
  assert.equal(await page.title(), "Tumbarelokvinat", "the page has its own title back");
});

test("Enter starts a new game without a reload", async () => {
  await page.evaluate(() => (window.notReloaded = true));
  await enter();
  await waitFor("a new game's menu", (lines) => lastLine(lines).includes(menuPrompt));
  assert.equal(await page.evaluate(() => window.notReloaded), true);
  assert.equal(await page.title(), "Tumbarelokvinat v1");
});

test("Ctrl-D at an empty line is the end of input", async () => {
  await page.keyboard.press("Control+d");
  await waitFor("the end of the game", (lines) => lastLine(lines) === gameOver);
});

test("Ctrl-C ends the game", async () => {
  await enter();
  await waitFor("a new game's menu", (lines) => lastLine(lines).includes(menuPrompt));
  await enter("2");
  await waitFor("the help screen", (lines) => lastLine(lines).includes("Natisni 1 za da se varnesh"));
  await page.keyboard.press("Control+c");
  await waitFor("the end of the game", (lines) => lastLine(lines) === gameOver);
});

test("a page that cannot load the game says so", async () => {
  const broken = await browser.newPage();
  await broken.route("**/tumbarelokvinat.wasm", (route) => route.fulfill({ status: 404 }));
  await broken.goto(server.url);
  const problem = broken.locator("#problem");
  await problem.waitFor({ state: "visible" });
  assert.match(await problem.textContent(), /^The game could not be loaded: .*tumbarelokvinat\.wasm: 404/);
  await broken.close();
});
