// The page as a site installed as an app, in headless Chromium: the folder served from a
// subfolder of 127.0.0.1, found installable with a manifest free of errors, started again with
// the server stopped and the browser offline, updated to a second version that takes over only
// once its cache is full, and kept at the version in use when a new one has a file missing.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { after, before, describe, test } from "node:test";

import { chooseLanguage, differences, makeReferences, openPage, pagePath, readCanvas, startBrowser, waitForHold } from "./support.mjs";

const kSite = join(dirname(pagePath()), "site");
const kSource = fileURLToPath(new URL("../..", import.meta.url));
// The page's languages, as its words list them: each names the app in a manifest of its own.
const kLanguages = Object.keys(JSON.parse(/<script type="application\/json" id="page-words">(.*?)<\/script>/s.exec(readFileSync(pagePath(), "utf8"))[1]));
const kManifests = kLanguages.map((language) => `manifest-${language}.webmanifest`);
const kFiles = ["apple-touch-icon.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png", "index.html", ...kManifests, "service-worker.js"].sort();
// A school's server keeps the site in a folder of its own.
const kFolder = "/school/bombdrop/";
const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

// Serves the files of the folder `root` (which the tests may switch) under kFolder, the folder
// itself as its index.html, with a day's caching allowed as many servers give it: the browser's
// store of downloads then holds the files of the version before an update.
async function serveSite(root) {
  const server = createServer((request, response) => {
    let path = new URL(request.url, "http://127.0.0.1").pathname;
    if (path === kFolder) path += "index.html";
    const name = path.slice(kFolder.length);
    if (!path.startsWith(kFolder) || !readdirSync(site.root).includes(name)) {
      response.writeHead(404).end();
      return;
    }
    response
      .writeHead(200, { "content-type": kTypes[extname(name)], "cache-control": "max-age=86400" })
      .end(readFileSync(join(site.root, name)));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  const site = {
    root,
    url: (path = "") => `http://127.0.0.1:${port}${kFolder}${path}`,
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
  return site;
}

// A later version of the site in a folder of its own: every file changed (a few bytes more at
// its end, which neither the HTML, the manifest nor a PNG reader minds) and the service worker
// written afresh for them, as a build of that version writes it.
function makeVersion(from, version, tag) {
  const folder = mkdtempSync(join(tmpdir(), "bombdrop-site-"));
  cpSync(from, folder, { recursive: true });
  for (const name of kFiles) {
    if (name === "service-worker.js") continue;
    appendFileSync(join(folder, name), name === "index.html" ? `\n<!-- ${tag} -->\n` : "\n");
  }
  execFileSync("cmake", [`-DVERSION=${version}`, `-DSITE=${folder}`, "-P", join(kSource, "web/site/service_worker.cmake")]);
  return folder;
}

// The tags of the versions after the first at the end of the page shown.
const versionTags = (page) =>
  page.evaluate(() => [...document.childNodes].filter((node) => node.nodeType === Node.COMMENT_NODE).map((node) => node.data.trim()));

// In the page: the site's caches, each with the files it holds.
const readCaches = (page) =>
  page.evaluate(async () => {
    const result = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      result[name] = (await cache.keys()).map((request) => request.url.split("/").pop()).sort();
    }
    return result;
  });

// Waits until the page is in the hands of an active service worker.
const waitForWorker = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const worker = registration.active;
    if (worker.state !== "activated") {
      await new Promise((resolve) => worker.addEventListener("statechange", () => worker.state === "activated" && resolve()));
    }
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    }
    return { state: worker.state, scope: registration.scope };
  });

// Asks the browser to look for a new version, and gives what became of the worker it found:
// "activated" when it took over, "redundant" when it gave up.
const updateWorker = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const found = new Promise((resolve) => {
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        worker.addEventListener("statechange", () => {
          if (worker.state === "activated" || worker.state === "redundant") resolve(worker.state);
        });
      }, { once: true });
    });
    // The browser may report a failed installation here as well.
    await registration.update().catch(() => {});
    return found;
  });

// The SHA-256 of each file as the page gets it now, and as a folder holds it.
const fetchDigests = (page, names) =>
  page.evaluate(async (names) => {
    const result = {};
    for (const name of names) {
      const digest = await crypto.subtle.digest("SHA-256", await (await fetch(name)).arrayBuffer());
      result[name] = [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
    }
    return result;
  }, names);
const fileDigest = (folder, name) => createHash("sha256").update(readFileSync(join(folder, name))).digest("hex");

let chromium;
let references;

before(async () => {
  references = makeReferences("snap:intro");
  assert.equal(references.status, 0);
  chromium = await startBrowser();
});

after(async () => {
  if (chromium) await chromium.close();
  if (references) references.remove();
});

async function expectIntro(page, what) {
  await waitForHold(page, 0);
  const { rgb } = await readCanvas(page);
  const diff = differences(rgb, references.rgb("intro"));
  assert.equal(diff.count, 0, `${what}: ${diff.count} pixels differ from the replay's intro: ${diff.first.join("; ")}`);
}

describe("the site folder", () => {
  test("holds the page, the manifest, the worker and the icons, every path relative; its zip is the folder", () => {
    assert.deepEqual(readdirSync(kSite).sort(), kFiles);
    const manifests = Object.fromEntries(kLanguages.map((language) => [language, JSON.parse(readFileSync(join(kSite, `manifest-${language}.webmanifest`), "utf8"))]));
    // Each language's app named in it, the same app otherwise.
    const named = Object.values(manifests).map((m) => [m.lang, m.name, m.short_name]);
    assert.deepEqual(named.slice(0, 4), [["ru", "Задание 5", "Задание 5"], ["uk", "Завдання 5", "Завдання 5"], ["be", "Заданне 5", "Заданне 5"], ["en", "Task 5", "Task 5"]]);
    assert.equal(manifests.ru.description, "Задача по физике: на каком расстоянии от танка бомбардировщик должен сбросить бомбу");
    assert.equal(new Set(Object.values(manifests).map((m) => m.description)).size, kLanguages.length, "a description in each language");
    const rest = (m) => JSON.stringify({ ...m, name: 0, short_name: 0, description: 0, lang: 0 });
    for (const m of Object.values(manifests)) assert.equal(rest(m), rest(manifests.ru), `${m.lang}: as the Russian but for its words`);
    const manifest = manifests.ru;
    assert.equal(manifest.display, "fullscreen");
    assert.deepEqual(manifest.display_override, ["fullscreen", "standalone"]);
    assert.equal(manifest.orientation, "landscape");
    assert.deepEqual([manifest.background_color, manifest.theme_color], ["#000000", "#000000"]);
    assert.deepEqual(manifest.icons.map((icon) => [icon.src, icon.sizes, icon.purpose]), [
      ["icon-192.png", "192x192", "any"],
      ["icon-512.png", "512x512", "any"],
      ["icon-maskable-512.png", "512x512", "maskable"],
    ]);
    // Each PNG is as large as its name or the manifest says.
    const sizes = { "apple-touch-icon.png": 180, "icon-192.png": 192, "icon-512.png": 512, "icon-maskable-512.png": 512 };
    for (const [name, size] of Object.entries(sizes)) {
      const png = readFileSync(join(kSite, name));
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], name);
    }

    // The page as the single file, with the app's tags of web/site/head.html in its head.
    const page = readFileSync(join(kSite, "index.html"), "utf8");
    const head = readFileSync(join(kSource, "web/site/head.html"), "utf8");
    for (const tag of [
      'manifest.href = "manifest-" + document.documentElement.lang + ".webmanifest"',
      '<link rel="apple-touch-icon" href="apple-touch-icon.png">',
      '<meta name="apple-mobile-web-app-capable" content="yes">',
      'register("service-worker.js")',
    ])
      assert.ok(head.includes(tag), `the head has ${tag}`);
    assert.ok(page === readFileSync(pagePath(), "utf8").replace("</head>", `${head}</head>`), "index.html is the page with the tags");
    // No path from the server's root or another site: the folder works wherever it is put.
    const paths = [
      manifest.start_url, manifest.scope, manifest.id, ...manifest.icons.map((icon) => icon.src),
      ...[...page.slice(0, page.indexOf("</head>")).matchAll(/(?:href|src|register\()(?:=| = |)"([^"]*)"/g)].map((match) => match[1]),
    ];
    assert.ok(paths.length >= 10, `the paths: ${paths}`);
    for (const path of paths) assert.match(path, /^(data:,|\.\/|[a-z][-a-z0-9.]*)$/, `the path ${path}`);

    // The zip is the folder under bombdrop/.
    const zips = readdirSync(dirname(kSite)).filter((name) => /^bombdrop-[0-9.]+-site\.zip$/.test(name));
    assert.equal(zips.length, 1, `one zip of the site: ${zips}`);
    const zip = join(dirname(kSite), zips[0]);
    const listed = execFileSync("unzip", ["-Z1", zip], { encoding: "utf8" }).trim().split("\n");
    assert.deepEqual(listed, ["bombdrop/", ...kFiles.map((name) => `bombdrop/${name}`)]);
    for (const name of kFiles) {
      const packed = execFileSync("unzip", ["-p", zip, `bombdrop/${name}`], { maxBuffer: 1 << 24 });
      assert.ok(packed.equals(readFileSync(join(kSite, name))), `the zip's ${name} is the folder's`);
    }
  });
});

describe("installed from 127.0.0.1", () => {
  let site;
  before(async () => {
    site = await serveSite(kSite);
  });
  after(async () => {
    if (site) await site.close();
  });

  test("is installable, its manifest free of errors, all its files cached; offline it starts at the intro", { timeout: 60000 }, async () => {
    const page = await openPage(chromium.browser, site.url("?hold"));
    const worker = await waitForWorker(page);
    assert.deepEqual(worker, { state: "activated", scope: site.url() });

    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = await session.send("Page.getAppManifest");
    assert.equal(manifest.url, site.url("manifest-ru.webmanifest"));
    assert.deepEqual(manifest.errors, []);
    // Another language chosen on the page: the app is that language's.
    await chooseLanguage(page, "uk");
    await page.waitForFunction(() => document.querySelector("link[rel=manifest]").href.endsWith("manifest-uk.webmanifest"));
    const ukrainian = await session.send("Page.getAppManifest");
    assert.equal(ukrainian.url, site.url("manifest-uk.webmanifest"));
    assert.deepEqual(ukrainian.errors, []);
    assert.equal(JSON.parse(ukrainian.data).name, "Завдання 5");
    await chooseLanguage(page, "ru");
    await page.waitForFunction(() => document.querySelector("link[rel=manifest]").href.endsWith("manifest-ru.webmanifest"));
    await session.detach();

    const cached = await readCaches(page);
    const names = Object.keys(cached);
    assert.equal(names.length, 1, `one cache: ${names}`);
    assert.match(names[0], new RegExp(`^bombdrop [0-9.]+-[0-9a-f]{12} ${site.url()}$`));
    assert.deepEqual(cached[names[0]], kFiles.filter((name) => name !== "service-worker.js"));

    // The maskable icon: its picture within the circle of 0.4 of its side a launcher may keep,
    // black all around it.
    const outside = await page.evaluate(async () => {
      const image = new Image();
      image.src = "icon-maskable-512.png";
      await image.decode();
      const canvas = new OffscreenCanvas(512, 512);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, 512, 512).data;
      let notBlack = 0, inside = 0;
      for (let y = 0; y < 512; ++y) {
        for (let x = 0; x < 512; ++x) {
          const at = (y * 512 + x) * 4;
          const black = data[at] === 0 && data[at + 1] === 0 && data[at + 2] === 0 && data[at + 3] === 255;
          if (Math.hypot(x + 0.5 - 256, y + 0.5 - 256) > 0.4 * 512) notBlack += black ? 0 : 1;
          else inside += black ? 0 : 1;
        }
      }
      return { notBlack, inside };
    });
    assert.equal(outside.notBlack, 0, "pixels outside the safe circle that are not black");
    assert.ok(outside.inside > 0.3 * 512 * 512, `the picture fills the circle (${outside.inside} pixels)`);

    // The server gone and the browser offline: the folder opens from the cache.
    await site.close();
    site = null;
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await expectIntro(page, "offline");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("opened from the file on disk: no manifest, no worker, the program as the single page", async () => {
    const page = await openPage(chromium.browser, "about:blank");
    // Every registration the page asks for, before any of its scripts runs.
    await page.evaluateOnNewDocument(() => {
      window.registrations = [];
      const container = navigator.serviceWorker;
      if (container) container.register = async (url) => window.registrations.push(url);
    });
    await page.goto(pathToFileURL(join(kSite, "index.html")).href + "?hold", { waitUntil: "load" });
    await expectIntro(page, "from file://");
    assert.deepEqual(await page.evaluate(() => [document.querySelectorAll("link[rel=manifest]").length, window.registrations]), [0, []]);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("updates", () => {
  let site;
  const folders = [];
  before(async () => {
    site = await serveSite(kSite);
  });
  after(async () => {
    if (site) await site.close();
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  });

  test("a second version takes over with its cache full and the old one gone; one with a file missing does not", { timeout: 60000 }, async () => {
    const page = await openPage(chromium.browser, site.url("?hold"));
    await waitForWorker(page);
    const [first] = Object.keys(await readCaches(page));

    const second = makeVersion(kSite, "1.0.1", "the second version");
    folders.push(second);
    site.root = second;
    assert.equal(await updateWorker(page), "activated");
    const cached = await readCaches(page);
    const names = Object.keys(cached);
    assert.equal(names.length, 1, `one cache: ${names}`);
    assert.notEqual(names[0], first);
    assert.match(names[0], /^bombdrop 1\.0\.1-/);
    assert.deepEqual(cached[names[0]], kFiles.filter((name) => name !== "service-worker.js"));
    // Every file as the second version has it, the page started anew included.
    const served = await fetchDigests(page, kFiles);
    for (const name of kFiles) assert.equal(served[name], fileDigest(second, name), `${name} is the second version's`);
    await page.reload({ waitUntil: "load" });
    await expectIntro(page, "the second version");
    assert.deepEqual(await versionTags(page), ["the second version"]);

    // A third version whose largest icon is missing on the server: the second goes on serving.
    const third = makeVersion(second, "1.0.2", "the third version");
    folders.push(third);
    rmSync(join(third, "icon-512.png"));
    site.root = third;
    assert.equal(await updateWorker(page), "redundant");
    assert.deepEqual(Object.keys(await readCaches(page)), names);
    await page.reload({ waitUntil: "load" });
    await expectIntro(page, "after a failed update");
    assert.deepEqual(await versionTags(page), ["the second version"]);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
