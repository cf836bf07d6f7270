import { launchChromium, launchFirefox, serve, siteDir } from "/work/main/web/test/support.mjs";
const server = await serve(siteDir);
const browser = await launchChromium();
for (const viewport of [{ width: 1000, height: 640 }, { width: 360, height: 640 }, { width: 800, height: 360 }]) {
  const page = await browser.newPage({ viewport });
  await page.goto(server.url);
  await page.waitForFunction(() => window.terminal?.buffer.active.getLine(17)?.translateToString().includes("Vashiq"), null, { timeout: 20000 }).catch(() => {});
  console.log(JSON.stringify(viewport), JSON.stringify(await page.evaluate(() => [ "#screen", ".xterm", ".xterm-screen"].map(s => { const r = document.querySelector(s).getBoundingClientRect(); return `${s} ${r.x} ${r.y} ${r.width}x${r.height}`; }))));
  await page.screenshot({ path: `/tmp/shot-${viewport.width}.png` });
  await page.close();
}
await browser.close(); await server.stop();
