// Runs the game's .wasm as an ordinary command under Node's WASI, with this
// process's arguments, environment, standard input and output, and exit
// status. The process tests reach the WebAssembly build this way.
//
//   node --no-warnings web/run-in-node.mjs build-web/site/tumbarelokvinat.wasm [ARGUMENTS]

import { readFile } from "node:fs/promises";
import { WASI } from "node:wasi";

// Only these of `process`: importing its names from node:process would start
// process.stdin, which turns standard input non-blocking under the game.
const { argv, env, exit } = process;

const [wasmPath, ...args] = argv.slice(2);
const wasi = new WASI({
  version: "preview1",
  args: ["tumbarelokvinat", ...args],
  env,
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(wasmPath));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
exit(wasi.start(instance));
