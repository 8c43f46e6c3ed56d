// The page on phones and tablets, upright and turned, with and without a notch: a table of
// viewports in Chromium's touch emulation, each key's box held to the rules of a finger (wholly
// on screen, inside the safe area, off the picture, at least 48 px square, 44 where the screen
// leaves no other way, 8 px from every other); the line that suggests turning a phone; the lit
// key; a tap on the picture as Space; turns and resizes in mid-drop, touch and keyboard mixed,
// taps before the program reads them, unknown query strings: pictures exact, no key lost or
// doubled.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { assertReplayPicture, makeReferences, openPage, readCanvas, servePage, startBrowser, typeKeys, waitForHold } from "./support.mjs";
import { boxesInPage, layoutProblems, watchKeyLight } from "./touch_layout.mjs";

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

describe("the on-screen keys on every screen", () => {
  for (const [width, height, ratio, insets, what] of kViewports) {
    test(`${width}x${height} (${what})`, async () => {
      const page = await touchPage(width, height, ratio, insets, "");
      assert.deepEqual(layoutProblems(await page.evaluate(boxesInPage), insets), []);
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }
});

// The picture as the replay has it after `tokens`, held against the page's canvas.
async function expectReplayPicture(page, references, name, what) {
  assertReplayPicture(await readCanvas(page), references, name, what);
}

// Taps the on-screen key `key` with a finger (the page's touch path).
async function tapKey(page, key) {
  const box = await page.evaluate((k) => {
    const r = document.querySelector(`#touch-keys button[data-key="${k}"]`).getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  }, key);
  await page.touchscreen.tap(box[0], box[1]);
}

describe("touch, turns and odd input", () => {
  let references;
  before(() => {
    references = makeReferences(
      "snap:intro space snap:title space snap:menu enter snap:statement type:333 enter snap:hit type:т snap:menu-again " +
        "down down down enter snap:menu-after-demonstration"
    );
  });
  after(() => references && references.remove());

  test("a tap on the picture is a Space; a tapped key lights before the program reads it", { timeout: 60000 }, async () => {
    const page = await touchPage(390, 844, 3, null);
    await waitForHold(page, 0);
    const picture = await page.evaluate(() => {
      const r = document.getElementById("picture").getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    });
    await page.touchscreen.tap(...picture);
    await waitForHold(page, 1);
    await expectReplayPicture(page, references, "title", "after a tap on the intro");
    await page.touchscreen.tap(...picture);
    await waitForHold(page, 2);
    await expectReplayPicture(page, references, "menu", "after a tap on the title");

    // Enter at the menu: the key lights while the program has not yet read it, and goes out.
    await page.evaluate(watchKeyLight, "Enter");
    await tapKey(page, "Enter");
    await waitForHold(page, 3);
    assert.equal(await page.evaluate(() => window.litAt), 2, "Enter lit before the program read it");
    await page.waitForFunction(() => !document.querySelector('#touch-keys button[data-key="Enter"]').classList.contains("pressed"));
    await expectReplayPicture(page, references, "statement", "after a tap on Enter");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("taps and keys mixed before the entry reads them, the phone turned and resized in mid-drop: no key lost or doubled, the pictures exact", { timeout: 120000 }, async () => {
    const page = await touchPage(740, 360, 3, null);
    let taken = await typeKeys(page, ["space", "space", "enter"]);
    await waitForHold(page, taken);
    // The entry reads a key once a cursor cycle: all four come before it reads the second.
    await tapKey(page, "3");
    await typeKeys(page, ["type:3"]);
    await tapKey(page, "3");
    await tapKey(page, "Enter");
    taken += 4;
    // The drop that follows, turned upright and back and resized while it falls.
    for (const [width, height] of [[360, 740], [568, 320], [844, 390], [320, 480], [740, 360]]) {
      await page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: width > height });
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
    await waitForHold(page, taken);
    await expectReplayPicture(page, references, "hit", "the hit after taps, keys and turns");
    assert.deepEqual(layoutProblems(await page.evaluate(boxesInPage)), []);
    await tapKey(page, "n");
    await waitForHold(page, ++taken);
    await expectReplayPicture(page, references, "menu-again", "the menu after a tap on n");

    // The demonstration and twenty digits tapped before the program reads any of them (the
    // page's script runs them in one go): the type-ahead keeps Enter and fourteen digits, which
    // the menu reads after the drop and leaves alone, and loses the rest.
    taken += await typeKeys(page, ["down", "down", "down"]);
    await waitForHold(page, taken);
    await page.evaluate(() => {
      const key = (k) => document.querySelector(`#touch-keys button[data-key="${k}"]`);
      key("Enter").click();
      for (let i = 0; i < 20; ++i) key(String(i % 10)).click();
    });
    await waitForHold(page, taken + 15);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await page.evaluate(() => Module.bombdrop.waiting.keysTaken), taken + 15, "fifteen keys kept, the rest lost");
    await expectReplayPicture(page, references, "menu-after-demonstration", "the menu after the drop and the digits");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("unknown query strings leave the page as it is", { timeout: 60000 }, async () => {
    for (const query of ["?lang=en&debug=1", "?hold&utm_source=mail&x=%zz", "?=&&hold=&#top", "?%3Cscript%3E&hold"]) {
      const page = await touchPage(568, 320, 2, null, query);
      if (query.includes("hold")) {
        await waitForHold(page, 0);
        await expectReplayPicture(page, references, "intro", `opened with ${query}`);
      }
      assert.deepEqual(layoutProblems(await page.evaluate(boxesInPage)), [], `opened with ${query}`);
      assert.deepEqual(page.problems, [], `opened with ${query}`);
      await page.close();
    }
  });
});
