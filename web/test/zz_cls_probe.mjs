import { launchChromium, serve, siteDir } from "/work/main/web/test/support.mjs";
const server = await serve(siteDir);
const browser = await launchChromium();
for (const viewport of [{ width: 1000, height: 640 }, { width: 360, height: 640 }, { width: 800, height: 360 }, { width: 1000, height: 520 }]) {
  const context = await browser.newContext({ viewport, serviceWorkers: "block" });
  await context.addInitScript(() => {
    window.shifts = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.shifts.push({ value: e.value, sources: e.sources.map((s) => `${s.node?.nodeName}#${s.node?.id}.${s.node?.className} ${JSON.stringify(s.previousRect)} -> ${JSON.stringify(s.currentRect)}`) });
    }).observe({ type: "layout-shift", buffered: true });
  });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.terminal?.buffer.active.getLine(17)?.translateToString().includes("Vashiq"), null, { timeout: 20000 }).catch(() => {});
  await new Promise((r) => setTimeout(r, 1000));
  console.log(JSON.stringify(viewport), JSON.stringify(await page.evaluate(() => window.shifts), null, 1));
  await context.close();
}
await browser.close(); await server.stop();
