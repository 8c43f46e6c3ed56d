// The teacher's page of a real bombdrop-class in Chromium, Firefox and WebKitGTK: thirty
// simulated pupils, each from an address of his own, join and drop through the interface; the
// page's table, summary line and plot show exactly what they posted, a drop posted while it is
// open arrives through the feed, and a reload shows the same. A name made of HTML, quotes, emoji
// and Cyrillic is shown as typed. Without the key, or with a wrong one, the page shows nothing
// of the class. With the keyboard alone the table is sorted and a pupil's drops opened; the
// teacher's pause reaches a real pupil's page and lets it go; the exported CSV files, parsed
// back, are the database's lesson; a new lesson, a rename and a delete asked twice.
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";

import { classOf, kHostileName, rightDistance, startClassServer } from "./classroom.mjs";
import { pagePath, startBrowser } from "./support.mjs";
import { startWebKit, waitInPage } from "./webkit.mjs";
import { kTask } from "./task.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const kWords = JSON.parse(readFileSync(join(here, "../../web/teacher/words.json"), "utf8"));
const en = kWords.en;
const kPupils = 30;
// The task's heights, from the lowest.
const kHeights = [...kTask.heights].sort((a, b) => a - b);

// --- What was posted, as the page must show it ---------------------------------------------

// Metres off as the interface defines them: S minus the right S, both rounded.
const metresOff = (record) => Math.round(record.distance) - Math.round(record.right_distance);
const scoreOf = (record) => Math.max(0, 100 - 5 * Math.abs(metresOff(record)));

// Pupil i's drop k: a hit near the right S, else a miss well past the band that hits.
function dropOf(i, k) {
  const height = kHeights[(i + k) % kHeights.length];
  const right = Math.round(rightDistance(height));
  const kind = (i + 2 * k) % 4;
  if (kind === 0) return [height, right, true];
  if (kind === 1) return [height, right + 3 + (i % 5), true];
  if (kind === 2) return [height, right + 90, false];
  return [height, right - 75, false];
}

// The table's rows by name (without the time of the last activity and whether connected, which
// change as the test runs), the summary line and the plot's marks, from the drops posted.
function expectedClass(pupils, posted) {
  const rows = {};
  let withHit = 0;
  let withFull = 0;
  const marks = [];
  for (const pupil of pupils) {
    const own = posted.get(pupil) || [];
    const hits = own.filter((r) => r.hit).length;
    const best = own.length ? Math.max(...own.map(scoreOf)) : null;
    const last = own[own.length - 1];
    if (hits) withHit += 1;
    if (best === 100) withFull += 1;
    rows[pupil.name] = [
      pupil.name,
      String(pupil.variant),
      pupil.device === "program" ? en.deviceProgram : en.deviceBrowser,
      String(own.length),
      String(hits),
      best === null ? "—" : String(best),
      last ? String(last.distance) : "—",
      last ? (last.hit ? en.hit : en.miss) : "—",
    ];
    for (const record of own) marks.push(`${metresOff(record)} ${record.hit ? "hit" : "miss"}`);
  }
  const percent = (n) => `${Math.round((100 * n) / pupils.length)}%`;
  const drops = [...posted.values()].reduce((sum, own) => sum + own.length, 0);
  const summary = en.summary
    .replace("{pupils}", pupils.length)
    .replace("{drops}", drops)
    .replace("{hits}", percent(withHit))
    .replace("{full}", percent(withFull));
  return { rows, summary, marks: marks.sort() };
}

// Run in the page: what it shows of the class. Each mark's side of the right S's line is read
// from where it is drawn.
function classInPage() {
  const rows = {};
  for (const tr of document.querySelectorAll("#pupils tbody tr")) {
    const cells = [...tr.children].filter((c) => !c.hidden).map((c) => c.textContent);
    // name, variant, device, connected, drops, hits, best, last S, verdict, when
    rows[cells[0]] = [cells[0], cells[1], cells[2], cells[4], cells[5], cells[6], cells[7], cells[8]];
  }
  const zero = document.querySelector("#plot .zero");
  const zeroX = zero ? Number(zero.getAttribute("x1")) : NaN;
  const marks = [];
  const misplaced = [];
  for (const mark of document.querySelectorAll("#plot .marks > *")) {
    const off = Number(mark.dataset.off);
    const box = mark.getBBox();
    const side = Math.sign(Math.round(box.x + box.width / 2 - zeroX));
    if (side !== Math.sign(off)) misplaced.push(off);
    marks.push(`${off} ${mark.classList.contains("hit") && mark.tagName.toLowerCase() === "circle" ? "hit" : mark.tagName.toLowerCase() === "path" ? "miss" : "?"}`);
  }
  return {
    rows,
    summary: document.getElementById("summary").textContent,
    marks: marks.sort(),
    misplaced,
    scripts: document.getElementsByTagName("script").length,
    online: document.getElementById("status").dataset.state === "online",
  };
}

// Run in the page: every text and plot mark whose contrast with what lies behind it is below
// WCAG 2.1 AA (4.5:1 for text, 3:1 for large text and for the marks of the plot).
function lowContrastInPage() {
  const rgb = (color) => {
    const parts = color.match(/[\d.]+/g).map(Number);
    return { rgb: parts.slice(0, 3), alpha: parts.length > 3 ? parts[3] : 1 };
  };
  const luminance = ([r, g, b]) => {
    const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const ratio = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const ground = (element) => {
    for (let at = element; at; at = at.parentElement) {
      const { rgb: color, alpha } = rgb(getComputedStyle(at).backgroundColor);
      if (alpha > 0) return color;
    }
    return [255, 255, 255];
  };
  const low = [];
  for (const element of document.querySelectorAll("body *")) {
    const style = getComputedStyle(element);
    if (style.display === "none" || style.visibility === "hidden" || element.closest("[hidden]")) continue;
    const svgMark = element.closest("svg") && ["circle", "path", "rect"].includes(element.tagName.toLowerCase());
    if (svgMark) {
      const paint = /\d/.test(style.stroke) ? style.stroke : style.fill;
      if (!/\d/.test(paint)) {
        low.push(`${element.tagName}.${element.getAttribute("class")}: no paint`);
        continue;
      }
      const need = 3;
      const got = ratio(rgb(paint).rgb, ground(element.closest("svg")));
      if (got < need) low.push(`${element.tagName}.${element.getAttribute("class")}: ${got.toFixed(2)}`);
      continue;
    }
    const ownText = [...element.childNodes].some((node) => node.nodeType === 3 && node.textContent.trim());
    // The plot's titles and description are read, not drawn.
    if (!ownText || ["title", "desc"].includes(element.tagName.toLowerCase())) continue;
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const color = element.closest("svg") ? style.fill : style.color;
    const got = ratio(rgb(color).rgb, ground(element));
    if (got < (large ? 3 : 4.5)) low.push(`${element.tagName} "${element.textContent.slice(0, 30)}": ${got.toFixed(2)}`);
  }
  return low;
}

// The same calls for a puppeteer page and a WebKit session.
function puppeteerView(page) {
  return {
    kind: page.bombdropKind,
    goto: (url) => page.goto(url, { waitUntil: "load" }),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitFor: (fn, arg, timeout = 20000) => page.waitForFunction(fn, { timeout, polling: 50 }, arg),
    reload: () => page.reload({ waitUntil: "load" }),
  };
}
function webKitView(driver) {
  return {
    kind: "webkit",
    goto: (url) => driver.get(url),
    evaluate: (fn, arg) => driver.executeScript(fn, arg),
    waitFor: (fn, arg, timeout = 20000) => waitInPage(driver, fn, arg, timeout),
    reload: () => driver.navigate().refresh(),
  };
}

describe("the teacher's page", () => {
  let server;
  let pupils;
  const posted = new Map();
  const browsers = {};
  let webkit;
  const problems = [];

  async function post(pupil, height, distance, hit) {
    const record = await pupil.drop(height, distance, hit);
    posted.set(pupil, [...(posted.get(pupil) || []), record]);
  }

  before(async () => {
    server = await startClassServer({ page: pagePath() });
    pupils = classOf(server, kPupils);
    await Promise.all(pupils.map((pupil) => pupil.join()));
    // Two drops each, but for the last pupil, who joined and has done nothing yet.
    await Promise.all(pupils.slice(0, -1).map(async (pupil, i) => {
      for (let k = 0; k < 2; ++k) await post(pupil, ...dropOf(i, k));
    }));
    const [chromium, firefox, started] = await Promise.all([startBrowser(), startBrowser("firefox"), startWebKit()]);
    Object.assign(browsers, { chromium, firefox });
    webkit = started;
  });

  after(async () => {
    for (const browser of Object.values(browsers)) await browser.close();
    if (webkit) await webkit.close();
    if (server) await server.stop();
  });

  async function openTeacher(kind, url) {
    if (kind === "webkit") {
      const view = webKitView(webkit.driver);
      await view.goto(url);
      return view;
    }
    const page = await browsers[kind].browser.newPage();
    page.on("pageerror", (error) => problems.push(`${kind}: ${error}`));
    page.on("console", (message) => {
      // The browser reports the refusal of a wrong key, which the test asks for, and the requests
      // to a server the test stopped, whose feed it cut.
      if (message.type() === "error" && !/status of 401|ERR_CONNECTION_REFUSED|ERR_INCOMPLETE_CHUNKED_ENCODING|NetworkError/.test(message.text())) {
        problems.push(`${kind}: ${message.text()}`);
      }
    });
    page.bombdropKind = kind;
    const view = puppeteerView(page);
    view.page = page;
    await view.goto(url);
    return view;
  }

  async function expectClass(view, what) {
    const expected = expectedClass(pupils, posted);
    const drops = expected.marks.length;
    await view.waitFor((n) => document.querySelectorAll("#plot .marks > *").length === n && document.getElementById("status").dataset.state === "online", drops);
    const shown = await view.evaluate(classInPage);
    assert.deepEqual(shown.rows, expected.rows, `${what}: the table`);
    assert.equal(shown.summary, expected.summary, `${what}: the summary line`);
    assert.deepEqual(shown.marks, expected.marks, `${what}: the plot's marks`);
    assert.deepEqual(shown.misplaced, [], `${what}: marks on the wrong side of the right S`);
    assert.equal(shown.scripts, 1, `${what}: no script but the page's own`);
    assert.ok(shown.rows[kHostileName], `${what}: the name with HTML in it is shown as typed`);
  }

  for (const kind of ["chromium", "firefox", "webkit"]) {
    test(`${kind}: the class as posted, a drop through the feed, a reload, and nothing without the key`, async () => {
      const view = await openTeacher(kind, server.teacherUrl("?lang=en"));
      await expectClass(view, `${kind}, opened`);

      // Drops posted while the page is open arrive through the feed, without a reload.
      const before = await view.evaluate(() => performance.getEntriesByType("navigation").length + ":" + performance.timeOrigin);
      const started = Date.now();
      const live = pupils.filter((_, i) => i % 6 === 0).map((pupil, i) => [pupil, ...dropOf(i, 3)]);
      await Promise.all(live.map((drop) => post(...drop)));
      await expectClass(view, `${kind}, live`);
      // Said once for the whole burst, in the page's one polite live region.
      const said = en.newsDrops.replace("{n}", live.length).replace("{hits}", live.filter((drop) => drop[3]).length);
      await view.waitFor((text) => document.getElementById("announce").textContent === text, said);
      assert.deepEqual(await view.evaluate(() => [...document.querySelectorAll("[aria-live]")].map((e) => `${e.id}:${e.getAttribute("aria-live")}`)), ["announce:polite"]);
      console.log(`# ${kind}: the drops posted were on the page ${Date.now() - started} ms later`);
      assert.equal(await view.evaluate(() => performance.getEntriesByType("navigation").length + ":" + performance.timeOrigin), before, "no reload");

      await view.reload();
      await expectClass(view, `${kind}, reloaded`);

      // Without the key, and with a wrong one: only why, nothing of the class.
      for (const [hash, word] of [["", "noKey"], [`#key=${"0".repeat(64)}`, "wrongKey"], ["#key=", "noKey"]]) {
        await view.goto("about:blank");
        await view.goto(server.teacherUrl("?lang=en", hash));
        await view.waitFor((text) => document.getElementById("message").textContent === text, en[word]);
        const left = await view.evaluate(() => ({ view: document.getElementById("class-view") !== null, text: document.body.textContent }));
        assert.equal(left.view, false, `${kind} ${word}: the class's part is gone`);
        for (const pupil of pupils) assert.ok(!left.text.includes(pupil.name), `${kind} ${word}: ${pupil.name} is not shown`);
      }
    });
  }

  for (const kind of ["chromium", "firefox"]) {
  test(`${kind}: sorting with the keyboard, a pupil's drops, idle pupils, the page in another language`, async () => {
    const view = await openTeacher(kind, server.teacherUrl("?lang=en"));
    const page = view.page;
    await expectClass(view, kind);

    assert.deepEqual(await page.evaluate(lowContrastInPage), [], "contrast below WCAG 2.1 AA");

    // Tab from the top of the page to the header that sorts by the best score.
    // Tab (or Shift+Tab, `back`) until `test` holds, never leaving the page (Firefox does not
    // give keys to a page it has tabbed out of and back into).
    const tabTo = async (test, arg, back = false) => {
      for (let i = 0; i < 60; ++i) {
        if (await page.evaluate(test, arg)) return;
        if (back) await page.keyboard.down("Shift");
        await page.keyboard.press("Tab");
        if (back) await page.keyboard.up("Shift");
      }
      throw new Error("the keyboard does not reach it");
    };
    const order = () => page.evaluate(() => ({
      sort: [...document.querySelectorAll("#pupils th[aria-sort]")].map((th) => `${th.dataset.sort}:${th.getAttribute("aria-sort")}`),
      best: [...document.querySelectorAll("#pupils tbody tr")].map((tr) => tr.children[7].textContent),
      names: [...document.querySelectorAll("#pupils tbody tr")].map((tr) => tr.children[0].textContent),
    }));
    const rank = (text) => (text === "—" ? -1 : Number(text));
    await tabTo((word) => document.activeElement.textContent === word, en.columnBest);
    await page.keyboard.press("Enter");
    let shown = await order();
    assert.deepEqual(shown.sort, ["name:none", "best:descending", "activity:none"]);
    assert.deepEqual(shown.best.map(rank), shown.best.map(rank).sort((a, b) => b - a), "best scores first");
    await page.keyboard.press(" ");
    shown = await order();
    assert.deepEqual(shown.sort, ["name:none", "best:ascending", "activity:none"]);
    assert.deepEqual(shown.best.map(rank), shown.best.map(rank).sort((a, b) => a - b), "lowest scores first");
    await tabTo((word) => document.activeElement.textContent === word, en.columnName, true);
    await page.keyboard.press("Enter");
    shown = await order();
    assert.deepEqual(shown.sort, ["name:ascending", "best:none", "activity:none"]);
    assert.deepEqual(shown.names, [...shown.names].sort(new Intl.Collator("en", { sensitivity: "base", numeric: true }).compare));

    // Enter on a name opens his drops, the focus on their heading.
    const target = pupils[6];
    await tabTo((name) => document.activeElement.textContent === name, target.name);
    await page.keyboard.press("Enter");
    const opened = await page.evaluate(() => ({
      heading: document.getElementById("drops-heading").textContent,
      focused: document.activeElement.id,
      rows: [...document.querySelectorAll("#drops tbody tr")].map((tr) => [...tr.children].map((c) => c.textContent)),
    }));
    const signed = (n) => (n > 0 ? `+${n}` : n < 0 ? `−${-n}` : "0");
    assert.deepEqual(opened, {
      heading: en.dropsOf.replace("{name}", target.name),
      focused: "drops-heading",
      rows: posted.get(target).map((r) => [String(r.number), String(r.height), String(r.distance), r.right_distance.toFixed(1), signed(metresOff(r)), r.hit ? en.hit : en.miss, opened.rows[r.number - 1][6]]),
    });

    // From the drops opened on to the plot, by time: the same marks, two times at the side.
    await tabTo(() => document.activeElement.name === "plot-by");
    await page.keyboard.press("ArrowRight");
    const byTime = await page.evaluate(() => ({
      checked: document.querySelector('input[name="plot-by"]:checked').value,
      marks: document.querySelectorAll("#plot .marks > *").length,
      names: [...document.querySelectorAll("#plot .names text")].length,
    }));
    assert.deepEqual(byTime, { checked: "time", marks: expectedClass(pupils, posted).marks.length, names: 2 }, "two times at the side, no names");
    await page.keyboard.press("ArrowLeft");

    // Ten minutes on by the page's clock, every pupil has done nothing for five: each row is
    // marked, in words too; back at the real time, none.
    await page.evaluate(() => {
      window.realNow = Date.now;
      Date.now = () => window.realNow.call(Date) + 10 * 60 * 1000;
    });
    await post(pupils[1], ...dropOf(1, 5));
    await page.waitForFunction(() => [...document.querySelectorAll("#pupils tbody tr")].every((tr) => tr.classList.contains("idle")));
    const marks = await page.evaluate(() => [...document.querySelectorAll("#pupils tbody tr")].map((tr) => tr.lastElementChild.textContent));
    assert.ok(marks.every((text) => text.endsWith(` · ${en.idle}`)), marks.join("; "));
    await page.evaluate(() => {
      Date.now = window.realNow;
    });
    await post(pupils[1], ...dropOf(1, 6));
    await page.waitForFunction(() => document.querySelectorAll("#pupils tbody tr.idle").length === 0);

    // In Belarusian and Ukrainian by ?lang=; a language the page has not, as the browser's.
    for (const [query, language] of [["?lang=be", "be"], ["?lang=xx", "en"], ["?lang=uk", "uk"]]) {
      await page.goto("about:blank");
      await page.goto(server.teacherUrl(query), { waitUntil: "load" });
      await page.waitForFunction((word) => document.getElementById("class-heading").textContent === word, {}, kWords[language].classHeading);
      assert.equal(await page.evaluate(() => document.documentElement.lang), language);
    }
    await page.close();
  });
  }

  test("chromium: the pause reaches a real pupil's page, the CSV files are the database's lesson", async () => {
    const teacher = await openTeacher("chromium", server.teacherUrl("?lang=en"));
    await expectClass(teacher, "chromium");
    const pupilPage = await browsers.chromium.browser.newPage();
    pupilPage.on("pageerror", (error) => problems.push(`pupil: ${error}`));
    await pupilPage.goto(server.base + "/?hold", { waitUntil: "load" });
    await pupilPage.waitForSelector("#join-name", { timeout: 20000 });
    await pupilPage.focus("#join-name");
    await pupilPage.keyboard.type("Шевченко Ігор");
    await pupilPage.keyboard.press("Enter");
    await pupilPage.waitForFunction(() => Module.bombdrop.stats.frames > 0, { timeout: 20000 });
    // From now on one of the class.
    pupils.push({ name: "Шевченко Ігор", device: "browser", variant: await pupilPage.evaluate(() => Module.bombdrop.variant) });
    const pupilWords = await pupilPage.evaluate(() => Module.bombdrop.wordsOf("ru"));
    await teacher.waitFor((name) => [...document.querySelectorAll("#pupils tbody th")].some((th) => th.textContent === name), "Шевченко Ігор");

    // The teacher's tab in front, the pupil's behind it (as on two computers, both drawn).
    await teacher.page.bringToFront();
    await teacher.page.click("#pause");
    await pupilPage.waitForFunction((text) => document.getElementById("class-status").textContent === text, { timeout: 20000, polling: 50 }, pupilWords.classPaused);
    assert.equal(await pupilPage.evaluate(() => Module.bombdrop.keysHeld), true, "the pupil's keys are held");
    await teacher.waitFor(() => !document.getElementById("resume").hidden && document.getElementById("pause").hidden);
    await teacher.page.click("#resume");
    await pupilPage.waitForFunction((text) => document.getElementById("class-status").textContent !== text, { timeout: 20000, polling: 50 }, pupilWords.classPaused);
    assert.equal(await pupilPage.evaluate(() => Module.bombdrop.keysHeld), false, "the pupil's keys go again");
    await pupilPage.close();

    // The export button saves the server's two files; parsed back, they are the lesson.
    const folder = mkdtempSync(join(tmpdir(), "bombdrop-teacher-csv-"));
    try {
      const session = await browsers.chromium.browser.target().createCDPSession();
      await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      await teacher.page.click("#export");
      const deadline = Date.now() + 10000;
      while (readdirSync(folder).filter((name) => name.endsWith(".csv")).length < 2 && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      const files = readdirSync(folder).sort();
      assert.equal(files.length, 2, `two files: ${files}`);
      const { current } = await server.teacher("GET", "/api/teacher/lessons");
      const lesson = await server.teacher("GET", `/api/teacher/lessons/${current}`);
      const parse = (name) => {
        const bytes = readFileSync(join(folder, name));
        assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], `${name}: a byte-order mark`);
        return parseCsv(bytes.subarray(3).toString("utf8"));
      };
      const pupilsFile = parse(files.find((name) => name.includes("pupils")));
      const dropsFile = parse(files.find((name) => name.includes("drops")));
      const names = new Map(lesson.pupils.map((row) => [row.id, row.name]));
      const variants = new Map(lesson.pupils.map((row) => [row.id, row.variant]));
      // The pupils' columns: name, class, variant, ...; the drops': name, class, variant,
      // number, height, S, right S, metres off, score, ...
      assert.deepEqual(
        pupilsFile.slice(1).map((row) => `${row[0]} ${row[2]}`).sort(),
        lesson.pupils.map((row) => `${row.name} ${row.variant}`).sort(),
        "a row a pupil: the name, the variant"
      );
      assert.deepEqual(
        dropsFile.slice(1).map((row) => [0, 2, 3, 4, 5, 7, 8].map((at) => row[at]).join(" ")).sort(),
        lesson.drops.map((d) => [names.get(d.pupil), variants.get(d.pupil), d.number, d.height, d.distance, d.metres_off, d.score].join(" ")).sort(),
        "a row a drop: the pupil, the number, the height, S, metres off, the score"
      );
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    await teacher.page.close();
  });

  test("chromium: the server away and back, the key in no address the page asks", async () => {
    const view = await openTeacher("chromium", server.teacherUrl("?lang=en"));
    const page = view.page;
    const asked = [];
    page.on("request", (request) => asked.push(request.url()));
    await expectClass(view, "chromium");
    await server.halt();
    await page.waitForFunction((text) => document.getElementById("status").textContent === text, {}, en.offline);
    // What the page knew stays on it while the server is away.
    assert.equal(await page.evaluate(() => document.querySelectorAll("#pupils tbody tr").length), pupils.length);
    await server.resume();
    await post(pupils[2], ...dropOf(2, 7));
    await expectClass(view, "chromium, the server back");
    assert.ok(asked.some((url) => url.endsWith("/api/teacher/events")), "the page asked the feed again");
    assert.deepEqual(asked.filter((url) => url.includes(server.key)), [], "the key only in a header");
    await page.close();
  });

  test("chromium: a new lesson with a class list, a rename, a delete asked twice", async () => {
    const view = await openTeacher("chromium", server.teacherUrl("?lang=en"));
    const page = view.page;
    await expectClass(view, "chromium");
    const before = await server.teacher("GET", "/api/teacher/lessons");

    // The print view: the lesson, its table and its plot, black on white, nothing to press.
    await page.emulateMediaType("print");
    const printed = await page.evaluate(() => {
      const shown = (id) => getComputedStyle(document.getElementById(id)).display !== "none";
      return {
        shown: ["lesson-title", "summary", "pupils", "plot"].filter(shown),
        hidden: ["pause", "export", "lessons-part", "plot-part"].filter((id) => !shown(id)),
        ink: [document.body, document.querySelector("#pupils td")].map((e) => getComputedStyle(e).color),
        marks: [...new Set([...document.querySelectorAll("#plot .marks > *")].map((e) => getComputedStyle(e).stroke))],
      };
    });
    await page.emulateMediaType("screen");
    assert.deepEqual(printed, {
      shown: ["lesson-title", "summary", "pupils", "plot"],
      hidden: ["pause", "export", "lessons-part"],
      ink: ["rgb(0, 0, 0)", "rgb(0, 0, 0)"],
      marks: ["rgb(0, 0, 0)"],
    });

    // Ending the lesson is asked first; then it takes no drop and cannot be steered.
    await page.click("#end");
    await page.waitForSelector("#ask[open]");
    await page.click("#ask-yes");
    await page.waitForFunction((text) => document.getElementById("lesson-state").textContent === text && document.getElementById("pause").disabled, {}, en.stateEnded);
    assert.equal((await server.teacher("GET", `/api/teacher/lessons/${before.current}`)).lesson.ended, true);

    await page.type("#new-title", "7Б, физика");
    await page.type("#new-class-list", "Іваненко Марія\n  Орлов Глеб \n\n");
    await page.click("#new-lesson-button");
    await page.waitForFunction(() => document.getElementById("lesson-title").textContent === "7Б, физика");
    const made = await server.teacher("GET", "/api/teacher/lessons");
    assert.equal(made.lessons.length, before.lessons.length + 1);
    const lesson = made.lessons.find((l) => l.id === made.current);
    assert.deepEqual([lesson.title, lesson.class_list], ["7Б, физика", ["Іваненко Марія", "Орлов Глеб"]]);
    assert.ok(made.lessons.find((l) => l.id === before.current).ended, "the lesson before has ended");

    // The earlier lesson, renamed from the list.
    await page.click(`button[data-action="rename:${before.current}"]`);
    await page.waitForSelector("#ask[open]");
    await page.$eval("#ask-input", (input) => { input.value = ""; });
    await page.type("#ask-input", "Первый урок");
    await page.keyboard.press("Enter");
    await page.waitForFunction((id) => [...document.querySelectorAll("#lessons tbody th")].some((th) => th.textContent === "Первый урок"), {}, before.current);
    assert.equal((await server.teacher("GET", `/api/teacher/lessons/${before.current}`)).lesson.title, "Первый урок");

    // Deleting asks twice; a no at either question keeps the lesson.
    for (const answers of [["#ask-no"], ["#ask-yes", "#ask-no"]]) {
      await page.click(`button[data-action="delete:${before.current}"]`);
      for (const answer of answers) {
        await page.waitForSelector("#ask[open]");
        await page.click(answer);
      }
      await page.waitForFunction(() => !document.getElementById("ask").open);
      assert.ok((await server.teacher("GET", "/api/teacher/lessons")).lessons.some((l) => l.id === before.current), `kept after ${answers}`);
    }
    await page.click(`button[data-action="delete:${before.current}"]`);
    for (const word of ["delete", "deleteForGood"]) {
      await page.waitForFunction((text) => document.getElementById("ask").open && document.getElementById("ask-yes").textContent === text, {}, en[word]);
      await page.click("#ask-yes");
    }
    await page.waitForFunction((id) => !document.querySelector(`button[data-action="delete:${id}"]`), {}, before.current);
    assert.ok(!(await server.teacher("GET", "/api/teacher/lessons")).lessons.some((l) => l.id === before.current), "deleted");
    assert.deepEqual(problems, []);
  });
});

// RFC 4180 with ";" between fields and CRLF between rows, as the export writes it.
function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ";") {
      row.push(field);
      field = "";
    } else if (c === "\r" && text[i + 1] === "\n") {
      row.push(field);
      rows.push(row);
      row = [];
      field = "";
      ++i;
    } else {
      field += c;
    }
  }
  if (field || row.length) rows.push([...row, field]);
  return rows;
}
