// The page's .wasm as its build asks for it (make web builds it first):
// every compile line optimises for size in the end (the last -O is the one
// that counts, and CMake's own release flags for clang once came after the
// toolchain's), without run-time type information or exceptions; and the
// .wasm the page serves within its 32 KiB.
//
//   node --test web/test/build.test.mjs

import assert from "node:assert/strict";
import { readFile, stat } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { test } from "node:test";
import { inSite, siteDir } from "./support.mjs";

const buildDir = fileURLToPath(new URL("../../build-web/", import.meta.url));

test("every compile line of the .wasm ends at -Oz, without RTTI or exceptions", async () => {
  const commands = JSON.parse(await readFile(join(buildDir, "compile_commands.json"), "utf8"));
  const game = commands.filter(({ file }) => file.includes("/src/"));
  assert.ok(game.length >= 10, `the game's sources compiled: ${game.length}`);
  for (const { file, command } of game) {
    const words = command.split(/\s+/);
    assert.equal(words.findLast((word) => /^-O/.test(word)), "-Oz", `${file}: ${command}`);
    for (const flag of ["-fno-rtti", "-fno-exceptions"]) assert.ok(words.includes(flag), `${file} without ${flag}: ${command}`);
  }
});

test("the .wasm the page serves is at most 32 KiB", async () => {
  const { size } = await stat(join(siteDir, await inSite(siteDir, "tumbarelokvinat.wasm")));
  assert.ok(size <= 32 * 1024, `${size} bytes`);
});
