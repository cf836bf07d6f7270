// The README's picture of the game (make screenshot) as visitors' browsers
// draw it: a session recorded from the real game in a pseudo-terminal,
// replayed by xterm.js and drawn as SVG, then rendered by Chromium and by
// Firefox. The colours sit on the right words, and every space keeps its
// column: the banner's rows span their 79 columns, and the menu's prompt
// starts in the column where the game put it.
//
//   node --test web/test/screenshot.test.mjs   (after the native build)

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { launchChromium, launchFirefox } from "./support.mjs";
import { colour } from "../colours.mjs";
import { bannerRow, latin } from "./texts.mjs";

const root = fileURLToPath(new URL("../../", import.meta.url));
const run = promisify(execFile);

// The drawing's grid: the left margin and the width of a column, in pixels.
const margin = 12;
const column = 8.4;

let workDir, svgPath, svg;

before(async () => {
  workDir = await mkdtemp(join(tmpdir(), "tumbarelokvinat-svg-"));
  const session = join(workDir, "session.bytes");
  svgPath = join(workDir, "screenshot.svg");
  // The native build's tree: make test-web names the one it built.
  const build = process.env.TUMBARELOKVINAT_BUILD_DIR ?? join(root, "build");
  await run(join(build, "tests/record_session"), [session]);
  await run("node", [join(root, "tools/screenshot.mjs"), session, svgPath]);
  svg = await readFile(svgPath, "utf8");
});

after(async () => {
  if (workDir) await rm(workDir, { recursive: true });
});

test("the drawing has the menu, the hints and the bravo line in their colours", () => {
  const green = `fill="${colour("Green").rgb}">`;
  const red = `fill="${colour("Red").rgb}">`;
  const grey = `fill="${colour("Normal").rgb}">`;
  assert.ok(svg.startsWith('<svg xmlns="http://www.w3.org/2000/svg"'));
  assert.ok(svg.includes(`${green}${bannerRow(latin)}`), svg);
  assert.ok(svg.includes(`${grey}${" ".repeat(29)}${latin.menuPrompt} 1</text>`), svg);
  assert.ok(svg.includes(`${red}${latin.digitCountLimit}</text>`), svg);
  const bravo = svg.match(new RegExp(`${green}${latin.bravo("\\d+", "(\\d+)")}</text>`));
  assert.ok(bravo, svg);
  // A hint for every guess but the last: none when the halving player's 50
  // was the number (one round in 99).
  if (bravo[1] !== "1") assert.ok([latin.higher, latin.lower].some((hint) => svg.includes(`${red}${hint} </text>`)), svg);
  assert.ok(svg.endsWith("</svg>\n"));
});

// Where the text element holding `text` draws it: the left edge of `text`
// and the width of the whole element, in the picture's pixels.
function drawn(text) {
  const svg = document.documentElement;
  const element = [...document.querySelectorAll("text")].find((e) => e.textContent.includes(text));
  if (!element) return null;
  const range = document.createRange();
  const node = element.firstChild;
  const at = node.textContent.indexOf(text);
  range.setStart(node, at);
  range.setEnd(node, at + text.length);
  return {
    left: range.getBoundingClientRect().left - svg.getBoundingClientRect().left,
    width: element.getComputedTextLength(),
  };
}

for (const [name, launch] of [
  ["Chromium", launchChromium],
  ["Firefox", launchFirefox],
]) {
  describe(`drawn by ${name}`, () => {
    let browser, page;

    before(async () => {
      browser = await launch();
      page = await browser.newPage();
      await page.goto(pathToFileURL(svgPath).href);
    });

    after(async () => {
      await browser?.close();
    });

    test("the banner's rows span their 79 columns", async () => {
      for (const row of [
        "/".repeat(79),
        `|${" ".repeat(77)}|`,
        bannerRow(latin),
      ]) {
        const shown = await page.evaluate(drawn, row);
        assert.ok(shown, `no text element with ${JSON.stringify(row)}`);
        assert.ok(
          Math.abs(shown.width - 79 * column) < column,
          `${JSON.stringify(row)} is drawn ${shown.width.toFixed(1)} px wide, not 79 columns (${79 * column} px)`,
        );
      }
    });

    test("the title and the menu's prompt stand in their columns", async () => {
      for (const [text, at] of [
        [latin.titleRow, 28],
        [latin.startItem, 31],
        [latin.menuPrompt, 29],
      ]) {
        const shown = await page.evaluate(drawn, text);
        assert.ok(shown, `no text element with ${JSON.stringify(text)}`);
        const expected = margin + at * column;
        assert.ok(
          Math.abs(shown.left - expected) < column / 2,
          `"${text}" starts at ${shown.left.toFixed(1)} px, not in column ${at} (${expected.toFixed(1)} px)`,
        );
      }
    });
  });
}
