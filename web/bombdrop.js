// The page around the program: the canvas and its place, frames in step with the display, the
// sleeps of the program's delays and polls, full screen, the on-screen keys of a touch device and
// the start again after the end. The program's side is src/platform/browser/browser.cpp; it
// reaches this page through Module.bombdrop.
"use strict";
(function () {
  const kWidth = 640;
  const kHeight = 350;

  const stage = document.getElementById("stage");
  const screen = document.getElementById("screen");
  const picture = document.getElementById("picture");
  const touchKeys = document.getElementById("touch-keys");
  const restart = document.getElementById("restart");
  const fullScreen = document.getElementById("full-screen");

  // The picture at its own size; the canvas on the page holds it enlarged by whole factors.
  const base = document.createElement("canvas");
  base.width = kWidth;
  base.height = kHeight;
  const baseContext = base.getContext("2d", { alpha: false });
  const image = baseContext.createImageData(kWidth, kHeight);
  const imagePixels = new Uint32Array(image.data.buffer);
  const context = picture.getContext("2d", { alpha: false });

  let program = null; // what the program lends the page once it runs
  let sleeper = null; // ends the program's current sleep
  let framePending = false;
  let ended = false;

  // For the tests and figures of the page: frames shown, keys pressed, the program's waits.
  const stats = { frames: 0, frameTimes: [], keyTimes: [] };

  // A frame as the program gives it (bombdrop_next_frame): its pixels, already in the canvas's
  // byte order, of which only the bands of changed rows are new.
  function frameOf(heap32, heapU32, at) {
    const bands = [];
    for (let i = 0; i < heap32[at + 1]; ++i) bands.push([heap32[at + 2 + 2 * i], heap32[at + 3 + 2 * i]]);
    const from = heap32[at] >>> 2;
    return { pixels: heapU32.subarray(from, from + kWidth * kHeight), bands };
  }

  // Only the changed rows are copied, put on the picture at its own size and enlarged onto the
  // canvas; the rest of the canvas keeps what it shows.
  function show(frame) {
    const fx = picture.width / kWidth;
    const fy = picture.height / kHeight;
    context.imageSmoothingEnabled = false;
    for (const [first, count] of frame.bands) {
      imagePixels.set(frame.pixels.subarray(first * kWidth, (first + count) * kWidth), first * kWidth);
      baseContext.putImageData(image, 0, 0, 0, first, kWidth, count);
      context.drawImage(base, 0, first, kWidth, count, 0, first * fy, kWidth * fx, count * fy);
    }
    const now = performance.now();
    stats.frames += 1;
    stats.frameTimes.push(now);
    if (stats.frameTimes.length > 4000) stats.frameTimes.splice(0, 2000);
  }

  function enlarge() {
    context.imageSmoothingEnabled = false;
    context.drawImage(base, 0, 0, picture.width, picture.height);
  }

  function layout() {
    if (!program) return;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(screen.clientWidth * ratio);
    const height = Math.round(screen.clientHeight * ratio);
    const [x, y, w, h, fx, fy] = program.layout(width, height);
    if (picture.width !== kWidth * fx || picture.height !== kHeight * fy) {
      picture.width = kWidth * fx;
      picture.height = kHeight * fy;
      if (stats.frames > 0) enlarge();
    }
    picture.style.left = x / ratio + "px";
    picture.style.top = y / ratio + "px";
    picture.style.width = w / ratio + "px";
    picture.style.height = h / ratio + "px";
  }

  function drawFrame() {
    framePending = false;
    const pixels = program && program.nextFrame();
    if (pixels) show(pixels);
  }

  const page = {
    stats,
    frameOf,
    // While the page holds at polls: the program's last wait for a key, with the keys it has read
    // so far, the last of them as code page 866 bytes, and the counted delays and the time since.
    waiting: null,
    endStatus: null,

    start(lent) {
      program = lent;
      layout();
    },

    // A key or the page coming back into view ends a sleep early. Out of view, the program
    // sleeps until it is back: nothing is shown, and the delays do not catch up afterwards.
    sleep(ms) {
      return new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          if (sleeper !== done) return;
          sleeper = null;
          clearTimeout(timer);
          document.removeEventListener("visibilitychange", onShown);
          resolve();
        };
        const onShown = () => {
          if (!document.hidden) done();
        };
        sleeper = done;
        if (document.hidden) document.addEventListener("visibilitychange", onShown);
        else timer = setTimeout(done, ms);
      });
    },

    wake() {
      if (sleeper) sleeper();
    },

    requestFrame() {
      if (framePending) return;
      framePending = true;
      requestAnimationFrame(drawFrame);
    },

    showNow(pixels) {
      show(pixels);
    },

    // With ?hold the program stops at every poll that finds no key, the picture shown as it
    // stands there, until the next key: the tests read each picture where a replay takes it.
    holdsAtPolls() {
      return new URLSearchParams(location.search).has("hold");
    },

    waitingForKey(keysTaken, lastKey, counts, ms) {
      page.waiting = { keysTaken, lastKey, counts, ms, at: performance.now() };
    },

    programEnded(status) {
      ended = true;
      page.endStatus = status;
      touchKeys.hidden = true;
      restart.hidden = false;
      restart.focus();
    },
  };
  window.Module = { bombdrop: page };

  new ResizeObserver(layout).observe(screen);
  window.addEventListener("resize", layout);

  function toggleFullScreen() {
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    const result = request && request.call(stage);
    if (result && result.catch) result.catch(() => {});
  }
  fullScreen.hidden = !(stage.requestFullscreen || stage.webkitRequestFullscreen);
  fullScreen.addEventListener("click", () => {
    fullScreen.blur();
    toggleFullScreen();
  });

  // Seen before the program's own key handler, which leaves Alt+Enter to the page.
  window.addEventListener(
    "keydown",
    (event) => {
      stats.keyTimes.push(performance.now());
      if (stats.keyTimes.length > 4000) stats.keyTimes.splice(0, 2000);
      if (event.key === "Enter" && event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        if (!event.repeat) toggleFullScreen();
      }
    },
    true
  );

  // The on-screen keys: shown once the page is used by touch, each tap one key of the program.
  function showTouchKeys() {
    if (ended || !touchKeys.hidden) return;
    touchKeys.hidden = false;
    layout();
  }
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) showTouchKeys();
  window.addEventListener("touchstart", showTouchKeys, { passive: true });
  window.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "touch") showTouchKeys();
  });
  for (const button of touchKeys.querySelectorAll("button")) {
    // The keys never take the focus, so that a real keyboard's Enter or Space stays the
    // program's.
    button.tabIndex = -1;
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: button.dataset.key }));
    });
  }
  fullScreen.tabIndex = -1;
  fullScreen.addEventListener("pointerdown", (event) => event.preventDefault());

  restart.addEventListener("click", () => location.reload());
})();
