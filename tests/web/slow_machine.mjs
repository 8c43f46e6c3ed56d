// The page's figures on a slow machine (the processor slowed six times through Chromium's
// CPU throttling, as on a low-end Chromebook) and on this one not slowed, in a 1366x768 window:
// the first picture after the navigation's start, then the demonstration at 500 m, its frames a
// second, its pace and the share of the page's main thread busy meanwhile. A part of
// scripts/web --figures; gives [figure, value] rows.
import { delaysOf, demonstrationCounts, designedMs } from "./session.mjs";
import { openPage, typeKeys, waitForHold } from "./support.mjs";

const kViewport = { width: 1366, height: 768 };

// A page whose processor is slowed `rate` times from before its navigation; the throttling
// lasts as long as the session that set it.
async function slowedPage(browser, rate, url) {
  const page = await openPage(browser, "about:blank", { viewport: kViewport, userAgent: await browser.userAgent() });
  const session = await page.createCDPSession();
  await session.send("Emulation.setCPUThrottlingRate", { rate });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => Module.bombdrop.stats.frames > 0, { timeout: 60000 });
  return { page, session };
}

export async function slowMachineFigures(browser, server, rates = [1, 6]) {
  const rows = [];
  for (const rate of rates) {
    const what = rate === 1 ? "not slowed" : `processor slowed ${rate} times`;
    const firsts = [];
    for (let i = 0; i < 5; ++i) {
      const { page } = await slowedPage(browser, rate, server.url());
      firsts.push(await page.evaluate(() => Module.bombdrop.stats.frameTimes[0]));
      await page.close();
    }
    firsts.sort((a, b) => a - b);
    rows.push([`1366x768, ${what}: first picture after the navigation's start (median, largest of 5 loads)`, `${firsts[2].toFixed(0)} ms, ${firsts[4].toFixed(0)} ms`]);

    const { page, session } = await slowedPage(browser, rate, server.url("?hold"));
    let taken = await typeKeys(page, ["space", "space", "down", "down", "down"]);
    await waitForHold(page, taken);
    const delays = await delaysOf(page);
    const designedDropMs = designedMs(delays, demonstrationCounts(delays));
    await session.send("Performance.enable");
    const busy = async () => {
      const { metrics } = await session.send("Performance.getMetrics");
      return metrics.find((m) => m.name === "TaskDuration").value;
    };
    const runs = [];
    for (let i = 0; i < 2; ++i) {
      const busyBefore = await busy();
      const wallBefore = performance.now();
      taken += await typeKeys(page, ["enter"]);
      const hold = await waitForHold(page, taken);
      const share = (100 * ((await busy()) - busyBefore)) / ((performance.now() - wallBefore) / 1000);
      const fps = await page.evaluate((ms) => {
        const s = Module.bombdrop.stats;
        const end = Module.bombdrop.waiting.at;
        return s.frameTimes.filter((t) => t > end - ms && t <= end).length / (ms / 1000);
      }, hold.ms);
      runs.push(`${fps.toFixed(1)} a second, ratio ${(hold.ms / designedDropMs).toFixed(4)}, ${share.toFixed(0)} % busy`);
    }
    rows.push([`1366x768, ${what}: the drop's frames, pace and main thread (two drops)`, runs.join("; ")]);
    await session.detach();
    await page.close();
  }
  return rows;
}
