// What the browser tests share: the page served on the loopback address, Chromium started and
// stopped, keys typed through the browser's own input, the picture read back from the canvas and
// held against the reference pictures of headless runs.
//
// Environment (scripts/web sets it): BOMBDROP_WEB_PAGE the built page, BOMBDROP_WEB_REFERENCES
// the reference writer, BOMBDROP_WEB_NODE_MODULES the folder puppeteer-core is installed in,
// CHROMIUM the browser (default /usr/bin/chromium).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { inflateSync } from "node:zlib";

import { unfilterPng } from "./indexed_png.mjs";

export const kWidth = 640;
export const kHeight = 350;

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through scripts/web --test`);
  return value;
}

export const pagePath = () => required("BOMBDROP_WEB_PAGE");
export const pageFileUrl = (query = "") => pathToFileURL(pagePath()).href + query;

const require = createRequire(join(required("BOMBDROP_WEB_NODE_MODULES"), "package.json"));
const puppeteer = require("puppeteer-core");

// --- The page on 127.0.0.1 -------------------------------------------------------------------

// Serves the one file at "/", as a learning platform would; anything else is not found.
export async function servePage() {
  const body = readFileSync(pagePath());
  const server = createServer((request, response) => {
    const path = new URL(request.url, "http://127.0.0.1").pathname;
    if (path !== "/" && path !== "/bombdrop.html") {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": "text/html; charset=utf-8" }).end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: (query = "") => `http://127.0.0.1:${port}/${query}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// --- Chromium ----------------------------------------------------------------------------------

// Chromium, or Firefox with kind "firefox" (Debian's firefox-esr, driven over WebDriver BiDi).
export async function startBrowser(kind = "chromium") {
  const profile = mkdtempSync(join(tmpdir(), `bombdrop-${kind}-`));
  let options;
  if (kind === "firefox") {
    options = { browser: "firefox", executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr" };
  } else {
    const args = [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    options = { executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args };
  }
  const browser = await puppeteer.launch({
    ...options,
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: 1024, height: 768 },
  });
  browser.bombdropKind = kind;
  return {
    browser,
    async close() {
      try {
        await browser.close();
      } finally {
        rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}

// A page whose console errors and uncaught exceptions fail the test that reads them. The
// program's page is ready for keys once it shows its first picture.
export async function openPage(browser, url, viewport) {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  if (viewport) await page.emulate(viewport);
  await page.goto(url, { waitUntil: "load" });
  if (url !== "about:blank") await page.waitForFunction(() => Module.bombdrop.stats.frames > 0);
  page.problems = problems;
  page.bombdropKind = browser.bombdropKind;
  return page;
}

// --- Keys ----------------------------------------------------------------------------------------

// Letters beyond ASCII come as a Russian layout gives them, with the key they lie on where the
// tests need it.
const kCyrillicKeys = { "н": ["KeyY", 89], "Н": ["KeyY", 89], "т": ["KeyN", 78], "Т": ["KeyN", 78] };

// The page's name of the key of each word of a replay script ("up": "ArrowUp", "space": " "),
// from the program's own table of keys; the program runs in the page or in one of its frames (a
// learning platform's player).
export async function keyNamesOf(page) {
  for (const frame of page.frames()) {
    const names = await frame.evaluate(() => (typeof Module === "undefined" ? null : Module.bombdrop.keyNames));
    if (names) return names;
  }
  throw new Error("the page holds no program to name the keys");
}

// Types replay key tokens ("down", "type:333", "type:н") into the page; gives the number of
// keys the program reads from them.
export async function typeKeys(page, tokens) {
  if (page.bombdropKind === "firefox") return typeKeysFirefox(page, tokens);
  let count = 0;
  const names = await keyNamesOf(page);
  const session = await page.createCDPSession();
  for (const token of tokens) {
    if (token.startsWith("type:")) {
      for (const ch of token.slice(5)) {
        if (ch.charCodeAt(0) > 0x7f) {
          const [code, vk] = kCyrillicKeys[ch] || ["", 0];
          const key = { key: ch, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
          await session.send("Input.dispatchKeyEvent", {
            type: "keyDown",
            text: ch,
            unmodifiedText: ch,
            ...key,
          });
          await session.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
        } else {
          await page.keyboard.press(ch);
        }
        count += 1;
      }
    } else {
      await page.keyboard.press(names[token]);
      count += 1;
    }
  }
  await session.detach();
  return count;
}

// Firefox takes every character as a key of its own.
async function typeKeysFirefox(page, tokens) {
  let count = 0;
  const names = await keyNamesOf(page);
  for (const token of tokens) {
    const keys = token.startsWith("type:") ? [...token.slice(5)] : [names[token]];
    for (const key of keys) {
      await page.keyboard.press(key);
      count += 1;
    }
  }
  return count;
}

// Waits until the program, opened with ?hold, has read `keysTaken` keys and waits for the next.
// A language chosen on the page's choice as a pupil with a mouse chooses it: the pointer opens
// the list and picks the option (the page switches only on a choice made, never on a value
// that arrow keys pass over).
export async function chooseLanguage(page, language) {
  await page.$eval("#language", (choice) => choice.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true })));
  await page.select("#language", language);
}

export async function waitForHold(page, keysTaken) {
  await page.waitForFunction(
    (n) => Module.bombdrop.waiting && Module.bombdrop.waiting.keysTaken === n,
    { timeout: 60000, polling: 20 },
    keysTaken
  );
  return page.evaluate(() => Module.bombdrop.waiting);
}

// --- Pictures ----------------------------------------------------------------------------------

// Run in the page: the picture on its canvas as 640x350 RGB in base64, and the pixels of the
// enlarged canvas that differ from the picture pixel they enlarge (none when the enlarging is
// sharp).
export function canvasInPage() {
  const canvas = document.getElementById("picture");
  const fx = canvas.width / 640;
  const fy = canvas.height / 350;
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = new Uint8Array(640 * 350 * 3);
  let blurred = 0;
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const at = (y * canvas.width + x) * 4;
      const to = (Math.floor(y / fy) * 640 + Math.floor(x / fx)) * 3;
      if (x % fx === 0 && y % fy === 0) {
        rgb[to] = data[at];
        rgb[to + 1] = data[at + 1];
        rgb[to + 2] = data[at + 2];
      } else if (data[at] !== rgb[to] || data[at + 1] !== rgb[to + 1] || data[at + 2] !== rgb[to + 2]) {
        blurred += 1;
      }
    }
  }
  let text = "";
  for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
  return { rgb: btoa(text), blurred, scale: [fx, fy] };
}

// The picture on the page's canvas as 640x350 RGB, with what canvasInPage tells of it.
export async function readCanvas(page) {
  const { rgb, blurred, scale } = await page.evaluate(canvasInPage);
  return { rgb: Buffer.from(rgb, "base64"), blurred, scale };
}

// An 8-bit indexed PNG as the replay runner writes it: the palette and one index per pixel.
export function readIndexedPng(path) {
  const file = readFileSync(path);
  let at = 8;
  let width = 0, height = 0, palette = null;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString("latin1", at + 4, at + 8);
    const chunk = file.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      if (chunk[8] !== 8 || chunk[9] !== 3 || chunk[12] !== 0) throw new Error(`${path}: not 8-bit indexed`);
    } else if (type === "PLTE") {
      palette = chunk;
    } else if (type === "IDAT") {
      data.push(chunk);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const indices = unfilterPng(raw, width, height, 1);
  return { width, height, palette, indices };
}

// The reference as RGB: each attribute through the palette the snapshot holds.
export function referenceRgb(png) {
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let i = 0; i < png.indices.length; ++i) png.palette.copy(rgb, i * 3, png.indices[i] * 3, png.indices[i] * 3 + 3);
  return rgb;
}

// The pixels in which two pictures differ: how many, and the first few as text.
// A picture read from the page's canvas ({ rgb, blurred, scale }) held against the replay's
// `name` in `references`: pixel for pixel, and the enlarged canvas unblurred.
export function assertReplayPicture({ rgb, blurred, scale }, references, name, what) {
  const diff = differences(rgb, references.rgb(name));
  assert.equal(diff.count, 0, `${what}: ${diff.count} pixels differ from the replay's ${name}: ${diff.first.join("; ")}`);
  assert.equal(blurred, 0, `${what}: the canvas enlarged ${scale.join("x")} blurs ${blurred} pixels`);
}

export function differences(actual, expected) {
  let count = 0;
  const first = [];
  for (let i = 0; i < kWidth * kHeight; ++i) {
    const j = i * 3;
    if (actual[j] === expected[j] && actual[j + 1] === expected[j + 1] && actual[j + 2] === expected[j + 2]) continue;
    count += 1;
    if (first.length < 5) {
      const hex = (b, k) => b.subarray(k, k + 3).toString("hex");
      first.push(`(${i % kWidth}, ${Math.floor(i / kWidth)}) ${hex(actual, j)} instead of ${hex(expected, j)}`);
    }
  }
  return { count, first };
}

// The pictures a headless run of `tokens` gives, by name (NAME.png of every snap:, and end), in
// variant `variant` of the task, in `language`.
export function makeReferences(tokens, variant = 0, language = "ru") {
  const folder = mkdtempSync(join(tmpdir(), "bombdrop-web-ref-"));
  let status = 0;
  try {
    execFileSync(required("BOMBDROP_WEB_REFERENCES"), [tokens, folder, String(variant), language], { stdio: ["ignore", "inherit", "inherit"] });
  } catch (error) {
    status = error.status;
  }
  return {
    status,
    rgb: (name) => referenceRgb(readIndexedPng(join(folder, `${name}.png`))),
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}
