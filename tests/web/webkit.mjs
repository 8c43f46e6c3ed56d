// WebKit, the engine of Safari, for the browser tests: WebKitGTK's MiniBrowser driven through
// Debian's WebKitWebDriver with selenium-webdriver, on an X display of its own (Xvfb), all three
// started here and stopped by close(). The helpers below do for a WebKit session what
// support.mjs does for Chromium and Firefox.
//
// Environment: WEBKIT_MINIBROWSER the browser (default: MiniBrowser in the library folder of
// libwebkit2gtk-4.1), WEBKIT_WEBDRIVER the driver (default WebKitWebDriver on the PATH).
import { execFileSync, spawn } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { createServer } from "node:net";
import { join } from "node:path";

import { canvasInPage } from "./support.mjs";

const require = createRequire(join(process.env.BOMBDROP_WEB_NODE_MODULES, "package.json"));
const selenium = require("selenium-webdriver");
const { Builder, Capabilities, Key } = selenium;

export function miniBrowserPath() {
  if (process.env.WEBKIT_MINIBROWSER) return process.env.WEBKIT_MINIBROWSER;
  for (const folder of readdirSync("/usr/lib")) {
    const path = join("/usr/lib", folder, "webkit2gtk-4.1", "MiniBrowser");
    if (existsSync(path)) return path;
  }
  throw new Error("no MiniBrowser: install libwebkit2gtk-4.1-0 (scripts/web --test does)");
}

// The version of WebKitGTK the tests run, as Debian's package gives it.
export function webKitVersion() {
  try {
    return execFileSync("dpkg-query", ["-W", "-f=${Version}", "libwebkit2gtk-4.1-0"], { encoding: "utf8" });
  } catch {
    return "unknown";
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts Xvfb, which picks a free display itself and names it once it takes clients.
function startDisplay() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
    });
    let text = "";
    const timer = setTimeout(() => {
      xvfb.kill();
      reject(new Error("Xvfb does not start"));
    }, 30000);
    xvfb.on("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) {
        clearTimeout(timer);
        resolve({ xvfb, display: `:${text.trim()}` });
      }
    });
  });
}

// Waits until the driver answers on its port.
async function driverReady(port, process) {
  for (let i = 0; i < 300; ++i) {
    if (process.exitCode !== null) throw new Error("WebKitWebDriver ended at its start");
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("WebKitWebDriver does not answer");
}

function stopped(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
    child.once("exit", () => {
      clearTimeout(timer);
      resolve();
    });
    child.kill();
  });
}

// The display, the driver and a MiniBrowser session; close() ends all three.
export async function startWebKit() {
  const { xvfb, display } = await startDisplay();
  let driverProcess = null;
  let driver = null;
  const close = async () => {
    try {
      if (driver) await driver.quit();
    } catch {
      // the browser is gone already
    }
    if (driverProcess) await stopped(driverProcess);
    await stopped(xvfb);
  };
  try {
    const port = await freePort();
    const env = { ...process.env, DISPLAY: display };
    delete env.XAUTHORITY;
    driverProcess = spawn(process.env.WEBKIT_WEBDRIVER || "WebKitWebDriver", [`--port=${port}`, "--host=local"], {
      env,
      stdio: ["ignore", "ignore", "inherit"],
    });
    await driverReady(port, driverProcess);
    const capabilities = new Capabilities();
    capabilities.setBrowserName("MiniBrowser");
    capabilities.set("webkitgtk:browserOptions", { binary: miniBrowserPath(), args: ["--automation"] });
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
    await driver.manage().setTimeouts({ script: 60000 });
    return { driver, close, selenium };
  } catch (error) {
    await close();
    throw error;
  }
}

// Opens `url` and waits for the program's first picture.
export async function openWebKitPage(driver, url) {
  await driver.get(url);
  await waitInPage(driver, () => window.Module && Module.bombdrop.stats.frames > 0);
}

// Waits until `condition` (run in the page, with `arg`) holds.
export async function waitInPage(driver, condition, arg, timeout = 60000) {
  await driver.wait(async () => driver.executeScript(condition, arg), timeout, "the page did not get there in time");
}

// The page's key names as the WebDriver's keyboard types them.
const kWebDriverKeys = {
  " ": Key.SPACE,
  Enter: Key.ENTER,
  Escape: Key.ESCAPE,
  Tab: Key.TAB,
  Backspace: Key.BACK_SPACE,
  ArrowUp: Key.ARROW_UP,
  ArrowDown: Key.ARROW_DOWN,
};

// Types replay key tokens as the WebDriver's keyboard; gives the number of keys. The tokens'
// keys are named by the page, from the program's own table.
export async function typeWebKitKeys(driver, tokens) {
  let count = 0;
  const names = await driver.executeScript(() => Module.bombdrop.keyNames);
  for (const token of tokens) {
    const keys = token.startsWith("type:") ? [...token.slice(5)] : [kWebDriverKeys[names[token]]];
    for (const key of keys) {
      await driver.actions().keyDown(key).keyUp(key).perform();
      count += 1;
    }
  }
  return count;
}

export async function waitForWebKitHold(driver, keysTaken) {
  await waitInPage(driver, (n) => Module.bombdrop.waiting && Module.bombdrop.waiting.keysTaken === n, keysTaken);
  return driver.executeScript(() => Module.bombdrop.waiting);
}

export async function readWebKitCanvas(driver) {
  const { rgb, blurred, scale } = await driver.executeScript(canvasInPage);
  return { rgb: Buffer.from(rgb, "base64"), blurred, scale };
}
