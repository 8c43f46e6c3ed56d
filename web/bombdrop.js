// The page around the program: the canvas and its place, frames in step with the display, the
// sleeps of the program's delays and polls, full screen, the on-screen keys of a touch device and
// the start again after the end, a line of notice beside the picture. The program's side is src/platform/browser/browser.cpp; it
// reaches this page through Module.bombdrop.
(function () {
  "use strict";
  const kWidth = 640;
  const kHeight = 350;

  // The page's parts, found once for every script of the page (they reach them as page.parts).
  const parts = {};
  for (const [name, id] of Object.entries({
    stage: "stage", screen: "screen", picture: "picture", touchKeys: "touch-keys", restart: "restart",
    fullScreen: "full-screen", languageChoice: "language", controls: "controls", turnHint: "turn-hint",
    noticeLine: "notice", classLine: "class-status", news: "news", screenWords: "screen-words",
  }))
    parts[name] = document.getElementById(id);
  const { stage, screen, picture, touchKeys, restart, fullScreen, languageChoice, controls, turnHint, noticeLine, classLine } = parts;
  // The page's words in every language, from the program's text tables (the web build puts them
  // into the page, and the default language's into its HTML).
  const allWords = JSON.parse(document.getElementById("page-words").textContent);

  // The picture at its own size; the canvas on the page holds it enlarged by whole factors.
  const base = document.createElement("canvas");
  base.width = kWidth;
  base.height = kHeight;
  const baseContext = base.getContext("2d", { alpha: false });
  // A canvas that may be shown as it is drawn, without a copy for each frame: on a slow machine
  // that copy of the whole enlarged canvas is the largest part of a frame's cost.
  const context = picture.getContext("2d", { alpha: false, desynchronized: true });

  let program = null; // what the program lends the page once it runs
  let sleeper = null; // ends the program's current sleep
  let framePending = false;
  let ended = false;
  const dropWatchers = [];
  const notices = []; // the lines beside the picture: {text} as given, or {word} of the page's words
  let touchUsed = false; // the page was touched, or is on a touch screen: keys for fingers
  // A button only just shown is not yet in the page for a screen reader: focus on it goes
  // unheard. It takes the focus a moment later, after the farewell's words have begun.
  const kRestartFocusMs = 600;
  // The time a screen reader takes to follow the focus onto a control before it moves on.
  const kByAnotherMs = 400;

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
    const bytes = frame.pixels.buffer;
    for (const [first, count] of frame.bands) {
      // The band's rows as they lie in the program's memory, without a copy.
      const at = frame.pixels.byteOffset + first * kWidth * 4;
      const rows = new ImageData(new Uint8ClampedArray(bytes, at, count * kWidth * 4), kWidth, count);
      baseContext.putImageData(rows, 0, first);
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

  // The controls beside the picture or below it, whichever leaves the larger picture, in a grid
  // whose keys are never smaller than 48 px (44 px where the screen leaves no other way) and 8 px
  // apart: the picture shrinks, not the keys. A key grows on a tablet.
  const kGap = 8;
  function placeControls() {
    const style = getComputedStyle(stage);
    const width = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const height = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    const keysShown = !touchKeys.hidden;
    // On a phone upright the picture is narrow: a line under it suggests turning the phone.
    turnHint.hidden = !(keysShown && height > width && width < 600);
    const hintHeight = [turnHint, noticeLine, classLine].reduce((sum, line) => sum + (line.hidden ? 0 : line.offsetHeight), 0);
    // The grid's cells: the keys, the full-screen button, the choice of the language, and after
    // the end the button that starts again, as wide as three keys.
    const cells = (keysShown ? touchKeys.children.length : 0) + (fullScreen.hidden ? 0 : 1) + 1 + (restart.hidden ? 0 : 3);
    const sizes = touchUsed ? [Math.min(width, height) >= 600 ? 56 : 48, 48, 44] : [36];
    let best = null;
    for (const key of sizes) {
      const fit = (room) => Math.floor((room - 2 * kGap + kGap) / (key + kGap));
      const span = (n) => n * key + (n - 1) * kGap + 2 * kGap;
      const besideRows = Math.min(fit(height), cells);
      if (besideRows >= 1) {
        const columns = Math.ceil(cells / Math.ceil(cells / Math.ceil(cells / besideRows)));
        const shown = Math.min(width - span(columns), (height * 4) / 3);
        if (!best || shown > best.shown) best = { shown, key, columns, beside: true };
      }
      const belowColumns = Math.min(fit(width), cells);
      if (belowColumns >= 1) {
        const rows = Math.ceil(cells / belowColumns);
        const columns = Math.ceil(cells / rows);
        const shown = Math.min(width, ((height - span(rows) - hintHeight) * 4) / 3);
        if (!best || shown > best.shown) best = { shown, key, columns, beside: false };
      }
      // A picture at least a quarter of its own width keeps these keys; else smaller ones.
      if (best && best.shown >= kWidth / 4) break;
    }
    if (!best) best = { key: sizes[sizes.length - 1], columns: 1, beside: false };
    stage.classList.toggle("keys-beside", best.beside);
    controls.classList.toggle("ended", ended);
    controls.style.setProperty("--key", best.key + "px");
    controls.style.setProperty("--columns", String(best.columns));
  }

  function showNotices() {
    const words = page.wordsOf(page.language);
    noticeLine.textContent = notices.map((line) => (line.word ? words[line.word] : line.text)).join("\n");
    noticeLine.hidden = false;
    layout();
  }

  function layout() {
    placeControls();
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
    parts,
    stats,
    frameOf,
    // While the page holds at polls: the program's last wait for a key, with the keys it has read
    // so far, the last of them as code page 866 bytes, and the counted delays and the time since.
    waiting: null,
    endStatus: null,

    start(lent) {
      program = lent;
      document.title = lent.title;
      screen.setAttribute("aria-label", lent.title);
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
        // Timers count whole milliseconds and would end a fraction early: rounded up, a delay
        // takes one sleep and no second short one for the rest.
        else timer = setTimeout(done, Math.ceil(ms));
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

    // Each drop the program has judged, to every script of the page that asked for it with
    // onDrop (scorm.js, class.js), each unaware of the others.
    dropJudged(drop) {
      for (const watcher of dropWatchers) watcher(drop);
    },
    onDrop(watcher) {
      dropWatchers.push(watcher);
    },

    // Work of the page's that may hold the program up (scorm.js): the program asks for it where
    // the pupil does not wait for it, after the frame of the picture it waits at.
    errandsWaiting() {
      return false;
    },
    runErrands() {},
    afterFrame() {
      return new Promise((resolve) => {
        const later = () => setTimeout(resolve, 0);
        if (document.hidden) later();
        else requestAnimationFrame(later);
      });
    },

    // The page's own words in `language` (the program's are its own): the page's and the live
    // region's lang, so that a screen reader takes the voice of the language.
    wordsOf(language) {
      return allWords[language] || allWords.ru;
    },

    setLanguage(language) {
      const words = page.wordsOf(language);
      document.documentElement.lang = language;
      parts.news.lang = language;
      parts.screenWords.lang = language;
      document.getElementById("leave-hint").textContent = words.leaveHint;
      document.title = words.windowTitle;
      screen.setAttribute("aria-label", words.windowTitle);
      picture.setAttribute("aria-label", words.picture);
      turnHint.textContent = words.turnHint;
      touchKeys.setAttribute("aria-label", words.keys);
      const named = {
        Backspace: "keyNameBackspace", Enter: "keyNameEnter", Escape: "keyNameEscape", " ": "keyNameSpace",
        ArrowUp: "keyNameUp", ArrowDown: "keyNameDown", Tab: "keyNameTab", y: "keyNameYes", n: "keyNameNo",
      };
      for (const button of touchKeys.querySelectorAll("button")) {
        const name = named[button.dataset.key];
        if (name) button.setAttribute("aria-label", words[name]);
        if (button.dataset.key === " ") button.textContent = words.keySpace;
      }
      restart.textContent = words.restart;
      fullScreen.title = words.fullScreenHint;
      fullScreen.setAttribute("aria-label", words.fullScreen);
      languageChoice.setAttribute("aria-label", words.language);
      languageChoice.title = words.language;
      languageChoice.value = language;
      page.language = language;
      if (notices.length) showNotices();
    },

    // One line beside the picture, for what the page must tell the pupil (each text once): a
    // text as it is, or {word: KEY}, one of the page's words, which follows the page's language.
    notice(text) {
      const line = typeof text === "string" ? { text } : { word: text.word };
      if (notices.some((n) => n.text === line.text && n.word === line.word)) return;
      notices.push(line);
      showNotices();
    },

    programEnded(status) {
      ended = true;
      page.endStatus = status;
      touchKeys.hidden = true;
      restart.hidden = false;
      layout();
      if (page.spokenEnd) page.spokenEnd();
      setTimeout(() => restart.focus(), kRestartFocusMs);
    },
  };
  window.Module = { bombdrop: page };
  // The languages the program has a table of, as its texts name them, each offered by its own
  // name in itself.
  page.languages = Object.keys(allWords);
  for (const code of page.languages) {
    const option = document.createElement("option");
    option.value = code;
    option.lang = code;
    option.textContent = allWords[code].languageOwnName;
    languageChoice.append(option);
  }

  // The chooser switches only on a choice made: Enter, or a pick with the pointer from its open
  // list. Its arrows only go through the languages, each said by its name: the program starts
  // anew in another language, and a pupil who listens to the list must not set that off. The
  // keys never open the list, whose arrows some browsers take for a choice; leaving the chooser
  // without a choice leaves the language as it was.
  let pickedByPointer = false;
  languageChoice.addEventListener("pointerdown", () => (pickedByPointer = true));
  languageChoice.addEventListener("keydown", (event) => {
    pickedByPointer = false;
    const last = languageChoice.options.length - 1;
    const moves = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1, PageDown: last, End: last, PageUp: -last, Home: -last };
    if (event.key in moves && !event.altKey) {
      event.preventDefault();
      languageChoice.selectedIndex = Math.max(0, Math.min(last, languageChoice.selectedIndex + moves[event.key]));
    } else if (event.key === "Enter") {
      event.preventDefault();
      choose(languageChoice.value);
    } else if (event.key === "Escape") {
      languageChoice.value = page.language;
    } else if (event.key === " " || event.key === "F4" || event.key.startsWith("Arrow")) {
      event.preventDefault();
    }
  });
  languageChoice.addEventListener("change", () => {
    if (pickedByPointer) choose(languageChoice.value);
  });
  languageChoice.addEventListener("blur", () => {
    if (!pickedByPointer) languageChoice.value = page.language;
  });

  // Another language: remembered by the browser and written into the address. The program speaks
  // one language from its start, so the one running leaves and a program of the new language
  // starts in the same page: the page is not opened anew, and a learning platform's session goes
  // on (a second start of its session would be refused). The page's other scripts learn of the
  // choice from the event, before the program leaves.
  function choose(language) {
    pickedByPointer = false;
    if (language === page.language) return;
    try {
      localStorage.setItem("bombdrop.language", language);
    } catch (error) {
      // not remembered: the address still carries it
    }
    const address = new URL(location.href);
    address.searchParams.set("lang", language);
    history.replaceState(history.state, "", address.href);
    page.languageChosen = language;
    document.dispatchEvent(new CustomEvent("bombdrop-language-chosen", { detail: { language } }));
    if (!page.launched) {
      // Before the program's start (the class server's join step): only the page's words change.
      page.setLanguage(language);
    } else if (ended) {
      startAgain();
    } else {
      page.leaving = true;
      page.wake();
    }
  }

  new ResizeObserver(layout).observe(screen);
  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);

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

  // The program takes Tab, not Shift+Tab: Shift+Tab leaves the picture for the page's controls,
  // at the choice of the language (the browser's own order leads on to the button that starts
  // again, once shown), and Tab from the choice comes back into the picture. The full-screen
  // button stays out of that round (its key is Alt+Enter): a screen reader on a button reads the
  // page, and from there takes the picture for another document and no longer hands the keys
  // to the program. The keys typed on a control are the control's, never the program's.
  window.addEventListener(
    "keydown",
    (event) => {
      if (event.key !== "Tab" || !event.shiftKey || !screen.contains(event.target)) return;
      event.preventDefault();
      event.stopPropagation();
      // The program's area is a document of its own to a screen reader, which follows the focus
      // from it straight to a control without a word: the focus goes by another of the page's
      // buttons, and the choice takes it from there within the page, announced.
      if (!fullScreen.hidden) fullScreen.focus({ preventScroll: true });
      else screen.blur();
      setTimeout(() => languageChoice.focus(), kByAnotherMs);
    },
    true
  );
  controls.addEventListener("keydown", (event) => {
    event.stopPropagation();
    if (event.key === "Tab" && !event.shiftKey && event.target === languageChoice) {
      event.preventDefault();
      screen.focus();
    }
  });

  // The on-screen keys: shown once the page is used by touch, each tap one key of the program.
  function showTouchKeys() {
    if (ended || !touchKeys.hidden) return;
    touchUsed = true;
    touchKeys.hidden = false;
    layout();
  }
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) showTouchKeys();
  window.addEventListener("touchstart", showTouchKeys, { passive: true });
  window.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "touch") showTouchKeys();
  });
  function pressKey(key) {
    window.dispatchEvent(new KeyboardEvent("keydown", { key }));
  }
  // A key lights the moment it is touched and stays lit a little after the finger leaves it, so
  // that a pupil sees the tap was taken even when the program reads the key only later.
  const kPressedMs = 150;
  function lightWhilePressed(button) {
    let timer = 0;
    const light = () => {
      clearTimeout(timer);
      button.classList.add("pressed");
    };
    const fade = () => {
      clearTimeout(timer);
      timer = setTimeout(() => button.classList.remove("pressed"), kPressedMs);
    };
    button.addEventListener("pointerdown", light);
    for (const type of ["pointerup", "pointercancel", "pointerleave"]) button.addEventListener(type, fade);
    button.addEventListener("click", () => {
      light();
      fade();
    });
  }
  for (const button of touchKeys.querySelectorAll("button")) {
    // The keys never take the focus, so that a real keyboard's Enter or Space stays the
    // program's.
    button.tabIndex = -1;
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    lightWhilePressed(button);
    button.addEventListener("click", () => pressKey(button.dataset.key));
  }
  // A tap on the picture is a Space, the key the intro, the title and the pages go on with.
  let screenTouched = false;
  screen.addEventListener("pointerdown", (event) => {
    screenTouched = event.pointerType === "touch" || event.pointerType === "pen";
  });
  screen.addEventListener("pointerup", (event) => {
    if (screenTouched && event.pointerType !== "mouse" && !ended) pressKey(" ");
    screenTouched = false;
  });
  screen.addEventListener("pointercancel", () => {
    screenTouched = false;
  });
  fullScreen.tabIndex = -1;
  fullScreen.addEventListener("pointerdown", (event) => event.preventDefault());
  lightWhilePressed(fullScreen);

  // Starting again: a new program in the same page, from its intro.
  function startAgain() {
    ended = false;
    page.leaving = false;
    program = null;
    page.endStatus = null;
    page.waiting = null;
    restart.hidden = true;
    if (touchUsed) touchKeys.hidden = false;
    screen.focus();
    layout();
    if (page.spokenStart) page.spokenStart();
    page.launch();
  }
  restart.addEventListener("click", startAgain);
  page.programLeft = () => setTimeout(startAgain, 0);
})();
