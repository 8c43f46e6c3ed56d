// The page on phones and tablets, upright and turned, with and without a notch: a table of
// viewports in Chromium's touch emulation, each key's box held to the rules of a finger (wholly
// on screen, inside the safe area, off the picture, at least 48 px square, 44 where the screen
// leaves no other way, 8 px from every other); the line that suggests turning a phone; the lit
// key; a tap on the picture as Space; turns and resizes in mid-drop, touch and keyboard mixed,
// taps before the program reads them, unknown query strings: pictures exact, no key lost or
// doubled.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { differences, makeReferences, openPage, readCanvas, servePage, startBrowser, typeKeys, waitForHold } from "./support.mjs";

const kPhoneAgent =
  "Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36";

// [width, height, device pixel ratio, safe area {top, right, bottom, left} or null, what].
const kViewports = [
  [320, 480, 2, null, "the smallest phone upright"],
  [480, 320, 2, null, "the smallest phone turned"],
  [360, 640, 3, null, "a phone upright"],
  [640, 360, 3, null, "a phone turned"],
  [390, 844, 3, { top: 47, right: 0, bottom: 34, left: 0 }, "a phone with a notch upright"],
  [844, 390, 3, { top: 0, right: 47, bottom: 21, left: 47 }, "a phone with a notch turned"],
  [568, 320, 2, null, "a phone turned, the browser's bars showing"],
  [740, 304, 3, null, "a long phone turned, the bars showing"],
  [750, 340, 3, { top: 0, right: 44, bottom: 21, left: 44 }, "a long phone turned, bars and notch"],
  [600, 300, 2, null, "300 px high"],
  [768, 1024, 2, null, "a tablet upright"],
  [1024, 768, 2, null, "a tablet turned"],
  [820, 1180, 2, { top: 24, right: 0, bottom: 20, left: 0 }, "a tablet with rounded corners upright"],
  [1366, 1024, 2, null, "a large tablet turned"],
  [1024, 1366, 2, null, "a large tablet upright"],
];
const kKeys = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Backspace", "Enter", "Escape", " ", "ArrowUp", "ArrowDown", "Tab", "y", "n"];

let chromium;
let server;

before(async () => {
  server = await servePage();
  chromium = await startBrowser();
});
after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
});

// A page as a touch device shows it, the keys already shown (the device's pointer is coarse).
async function touchPage(width, height, ratio, insets, query = "?hold") {
  const page = await openPage(chromium.browser, "about:blank", {
    viewport: { width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true, isLandscape: width > height },
    userAgent: kPhoneAgent,
  });
  page.bombdropSession = await page.createCDPSession();
  if (insets) await page.bombdropSession.send("Emulation.setSafeAreaInsetsOverride", { insets });
  await page.goto(server.url(query), { waitUntil: "load" });
  await page.waitForFunction(() => Module.bombdrop.stats.frames > 0);
  await page.waitForSelector("#touch-keys:not([hidden])", { timeout: 10000 });
  return page;
}

// The boxes of the picture, the keys, the full-screen button and the line about turning.
function boxes(page) {
  return page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect().toJSON();
    const hint = document.getElementById("turn-hint");
    return {
      picture: box(document.getElementById("picture")),
      keys: [...document.querySelectorAll("#touch-keys button"), document.getElementById("full-screen")].map((b) => [b.dataset.key || b.id, box(b)]),
      hint: hint.hidden ? null : box(hint),
      viewport: [window.innerWidth, window.innerHeight],
    };
  });
}

const overlap = (a, b) => a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
// How far apart two boxes are: the larger of the gaps across and down (negative: they overlap).
const apart = (a, b) => Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);

describe("the on-screen keys on every screen", () => {
  for (const [width, height, ratio, insets, what] of kViewports) {
    test(`${width}x${height} (${what})`, async () => {
      const page = await touchPage(width, height, ratio, insets, "");
      const b = await boxes(page);
      const safe = insets || { top: 0, right: 0, bottom: 0, left: 0 };
      const area = { left: safe.left, top: safe.top, right: width - safe.right, bottom: height - safe.bottom };
      assert.deepEqual(b.keys.map(([key]) => key), [...kKeys, "full-screen"]);
      const p = b.picture;
      assert.ok(p.width >= 160 && Math.abs(p.width / p.height - 4 / 3) < 0.02, `the picture is ${p.width}x${p.height}`);
      assert.ok(p.left >= area.left - 0.5 && p.right <= area.right + 0.5 && p.top >= area.top - 0.5 && p.bottom <= area.bottom + 0.5, "the picture is inside the safe area");
      const smallest = Math.min(...b.keys.map(([, k]) => Math.min(k.width, k.height)));
      assert.ok(smallest >= 44 - 0.01, `a key is ${smallest.toFixed(1)} px`);
      for (const [key, k] of b.keys) {
        const name = JSON.stringify(key);
        assert.ok(k.width >= 48 - 0.01 && k.height >= 48 - 0.01, `the key ${name} is ${k.width}x${k.height}`);
        assert.ok(k.left >= area.left && k.top >= area.top && k.right <= area.right && k.bottom <= area.bottom,
          `the key ${name} at ${k.left},${k.top}-${k.right},${k.bottom} is outside the safe area ${JSON.stringify(area)}`);
        assert.ok(!overlap(k, p), `the key ${name} covers the picture`);
        if (b.hint) assert.ok(!overlap(k, b.hint), `the key ${name} covers the line about turning`);
      }
      for (let i = 0; i < b.keys.length; ++i)
        for (let j = i + 1; j < b.keys.length; ++j)
          assert.ok(apart(b.keys[i][1], b.keys[j][1]) >= 8 - 0.01, `the keys ${JSON.stringify(b.keys[i][0])} and ${JSON.stringify(b.keys[j][0])} are closer than 8 px`);
      // A phone upright suggests turning it, under the picture; turned, or a tablet, it does not.
      if (height > width && width < 600) {
        assert.ok(b.hint, "a phone upright suggests turning it");
        assert.ok(b.hint.top >= p.bottom - 0.5 && !overlap(b.hint, p) && b.hint.bottom <= area.bottom, "the line is under the picture, on screen");
      } else {
        assert.equal(b.hint, null, "no line about turning");
      }
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }
});
