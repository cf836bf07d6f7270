// The README's picture of the game (make screenshot) as a visitor's browser
// draws it: the screenshot tool plays a session, and Chromium renders the
// SVG it writes. Every space must keep its column: the banner's rows span
// their 79 columns, and the menu's prompt starts in the column where the
// game put it.
//
//   node --test web/test/screenshot.test.mjs   (after the native build)

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { launchChromium } from "./support.mjs";

const build = fileURLToPath(new URL("../../build/", import.meta.url));

// The tool's grid: the left margin and the width of a column, in pixels.
const margin = 12;
const column = 8.4;

let workDir, browser, page;

before(async () => {
  workDir = await mkdtemp(join(tmpdir(), "tumbarelokvinat-svg-"));
  const svg = join(workDir, "screenshot.svg");
  await promisify(execFile)(join(build, "screenshot"), [join(build, "tumbarelokvinat"), svg]);
  browser = await launchChromium();
  page = await browser.newPage();
  await page.goto(pathToFileURL(svg).href);
});

after(async () => {
  await browser?.close();
  if (workDir) await rm(workDir, { recursive: true });
});

// Where the text element holding `text` draws it: the left edge of `text`
// and the width of the whole element, in the picture's pixels.
function drawn(text) {
  return page.evaluate((text) => {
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
      content: element.textContent,
    };
  }, text);
}

test("the banner's rows span their 79 columns", async () => {
  for (const row of [
    "/".repeat(79),
    `|${" ".repeat(77)}|`,
    `|${" ".repeat(27)}Tumbarelokvinat (v1.0)${" ".repeat(28)}|`,
  ]) {
    const shown = await drawn(row);
    assert.ok(shown, `no text element with ${JSON.stringify(row)}`);
    assert.ok(
      Math.abs(shown.width - 79 * column) < column,
      `${JSON.stringify(row)} is drawn ${shown.width.toFixed(1)} px wide, not 79 columns (${79 * column} px)`,
    );
  }
});

test("the title and the menu's prompt stand in their columns", async () => {
  for (const [text, at] of [
    ["Tumbarelokvinat (v1.0)", 28],
    ["1 : Start", 31],
    ["Vashiq izbor:", 29],
  ]) {
    const shown = await drawn(text);
    assert.ok(shown, `no text element with ${JSON.stringify(text)}`);
    const expected = margin + at * column;
    assert.ok(
      Math.abs(shown.left - expected) < column / 2,
      `"${text}" starts at ${shown.left.toFixed(1)} px, not in column ${at} (${expected.toFixed(1)} px)`,
    );
  }
});
