// What the browser tests and the page's benchmark share: the site served by
// a plain static server (Python's http.server: no special headers), Debian's
// Chromium driven by playwright-core and Debian's Firefox ESR driven by
// puppeteer-core (WebDriver BiDi), each time with a fresh profile.

import { spawn } from "node:child_process";
import { once } from "node:events";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import puppeteer from "puppeteer-core";

// The page as served, and the same with the .wasm that checks itself, which
// the tests run (web/CMakeLists.txt).
export const siteDir = fileURLToPath(new URL("../../build-web/site/", import.meta.url));
export const testSiteDir = fileURLToPath(new URL("../../build-web/test-site/", import.meta.url));

// Serves `dir` on a free port of 127.0.0.1; resolves to { url, stop }.
export async function serve(dir = testSiteDir) {
  const server = spawn(
    "python3",
    ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let complaints = "";
  server.stderr.on("data", (chunk) => (complaints += chunk)); // and its log of requests
  let said = "";
  for await (const chunk of server.stdout) {
    said += chunk;
    const port = said.match(/port (\d+)/);
    if (port) {
      server.stdout.resume();
      return {
        url: `http://127.0.0.1:${port[1]}/`,
        stop: async () => {
          server.kill();
          await once(server, "exit");
        },
      };
    }
  }
  throw new Error(`the static server did not start: ${said}${complaints}`);
}

// Chromium as this machine can run it: headless, as root without a sandbox,
// and without the background connections that its closed network refuses.
export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

export function launchFirefox() {
  return puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.FIREFOX ?? "/usr/bin/firefox-esr",
    headless: true,
  });
}
