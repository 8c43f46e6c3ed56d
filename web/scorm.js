// The page as a lesson of a learning platform (a SCORM 1.2 package): the pupil's drops go to the
// platform's gradebook. The page looks for the platform's run-time (the API object of a window
// around it) and, where there is none, calls nothing. The program tells the page of each drop
// that has ended (src/platform/browser/browser.cpp, through Module.bombdrop.dropJudged).
//
// A platform never holds the program up: its calls are made after the next frame is drawn, a
// call that fails or throws is noted in the console once for each error code and the page goes
// on.
(function () {
  "use strict";
  const page = window.Module.bombdrop;

  // How many windows up from the page, and from its opener, the run-time is looked for.
  const kSearchDepth = 7;
  // The score of a drop: full marks for the right S, as the program rounds it to a metre, and
  // this many points fewer for each metre away from it, down to 0.
  const kPointsPerMetre = 5;

  function dropPoints(distance, rightDistance) {
    const metresOff = Math.abs(Math.round(distance) - Math.round(rightDistance));
    return Math.max(0, 100 - kPointsPerMetre * metresOff);
  }

  // The run-time as a learning platform puts it: `API` on the page's window, a parent of it, or
  // the window that opened it. A window of another origin cannot be read and is passed over.
  function apiAround(start) {
    let win = start;
    for (let depth = 0; win && depth <= kSearchDepth; ++depth) {
      let api = null;
      try {
        api = win.API;
      } catch (error) {
        api = null;
      }
      if (api && typeof api.LMSInitialize === "function") return api;
      let parent = null;
      try {
        parent = win.parent;
      } catch (error) {
        parent = null;
      }
      if (!parent || parent === win) break;
      win = parent;
    }
    return null;
  }

  function findApi() {
    let api = apiAround(window);
    if (!api) {
      try {
        if (window.opener) api = apiAround(window.opener);
      } catch (error) {
        api = null;
      }
    }
    return api;
  }

  // --- Calls to the run-time -------------------------------------------------------------------

  let api = null; // the run-time while the page reports to it
  const noted = new Set();

  // `code` is the run-time's error code, or what a call that threw said (`thrown` set).
  function note(what, code, thrown = false) {
    if (noted.has(code)) return;
    noted.add(code);
    let text = "";
    if (!thrown) {
      try {
        text = String(api.LMSGetErrorString(code));
      } catch (error) {
        text = "";
      }
    }
    const error = thrown ? `thrown: ${code}` : `error ${code}${text ? " " + text : ""}`;
    console.warn(`bombdrop: the learning platform refused ${what}: ${error}`);
  }

  // Calls `name`; a result other than "true" (or an empty value read) asks the run-time for its
  // error code. Gives the call's result as text, "" when it threw.
  function call(name, what, ...args) {
    if (!api) return "";
    let result;
    try {
      result = String(api[name](...args));
    } catch (error) {
      note(what, error && error.message ? error.message : String(error), true);
      return "";
    }
    const getter = name === "LMSGetValue";
    if (getter ? result !== "" : result === "true") return result;
    let code = "";
    try {
      code = String(api.LMSGetLastError());
    } catch (error) {
      code = "unknown";
    }
    if (code !== "0" && code !== "") note(what, code);
    else if (!getter) note(what, "none given");
    return result;
  }

  const get = (element) => call("LMSGetValue", element, element);
  const set = (element, value) => call("LMSSetValue", `${element} = ${value}`, element, value);

  // --- SCORM 1.2 values ------------------------------------------------------------------------

  const two = (n) => String(n).padStart(2, "0");

  // CMITime: the local time of day, HH:MM:SS.
  function clockTime(ms) {
    const d = new Date(ms);
    return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
  }

  // CMITimespan: HHHH:MM:SS.SS, hours of two to four digits.
  function timespan(ms) {
    const hundredths = Math.min(Math.max(0, Math.round(ms / 10)), 9999 * 360000 + 359999);
    const hours = Math.floor(hundredths / 360000);
    const minutes = Math.floor(hundredths / 6000) % 60;
    const seconds = Math.floor(hundredths / 100) % 60;
    return `${two(hours)}:${two(minutes)}:${two(seconds)}.${two(hundredths % 100)}`;
  }

  // --- The session ---------------------------------------------------------------------------

  let found = false; // a run-time was there at the start
  let startedAt = 0;
  let interactions = 0; // the next interaction's index
  let best = -1; // the best score so far, the platform's earlier one included
  let passed = false;
  let finished = false;
  const waiting = []; // drops not yet reported
  let flushDue = false;

  function begin() {
    api = findApi();
    if (!api) return;
    found = true;
    if (call("LMSInitialize", "to start", "") !== "true") {
      api = null; // a session that did not start takes no values
      return;
    }
    startedAt = Date.now();
    // A pupil who comes back keeps a pass, the score and the drops already recorded.
    passed = get("cmi.core.lesson_status") === "passed";
    if (!passed) set("cmi.core.lesson_status", "incomplete");
    const count = parseInt(get("cmi.interactions._count"), 10);
    interactions = count > 0 ? count : 0;
    const raw = parseFloat(get("cmi.core.score.raw"));
    best = raw >= 0 && raw <= 100 ? raw : -1;
    set("cmi.core.score.min", "0");
    set("cmi.core.score.max", "100");
  }

  function report(drop) {
    const n = interactions++;
    const at = `cmi.interactions.${n}.`;
    set(at + "id", `drop-${n + 1}-h${Math.round(drop.height)}`);
    set(at + "type", "numeric");
    set(at + "time", clockTime(drop.began));
    set(at + "student_response", String(Math.round(drop.distance)));
    set(at + "correct_responses.0.pattern", String(Math.round(drop.rightDistance)));
    set(at + "result", drop.hit ? "correct" : "wrong");
    set(at + "latency", timespan(drop.confirmed - drop.began));
    const points = dropPoints(drop.distance, drop.rightDistance);
    if (points > best) {
      best = points;
      set("cmi.core.score.raw", String(points));
    }
    if (drop.hit && !passed) {
      passed = true;
      set("cmi.core.lesson_status", "passed");
    }
    call("LMSCommit", "the commit", "");
  }

  function flush() {
    flushDue = false;
    while (waiting.length) report(waiting.shift());
  }

  function finish() {
    if (!api || finished) return;
    flush();
    finished = true;
    set("cmi.core.session_time", timespan(Date.now() - startedAt));
    call("LMSFinish", "the finish", "");
    api = null;
  }

  // After the frame that is due has been drawn (at once when the page is out of view, where no
  // frames are drawn).
  function afterFrame(work) {
    const later = () => setTimeout(work, 0);
    if (document.hidden) later();
    else requestAnimationFrame(later);
  }

  page.dropJudged = function (drop) {
    if (!api || finished) return;
    waiting.push(drop);
    if (flushDue) return;
    flushDue = true;
    afterFrame(flush);
  };

  const programEnded = page.programEnded;
  page.programEnded = function (status) {
    programEnded.call(page, status);
    afterFrame(finish);
  };
  window.addEventListener("pagehide", finish);

  // For the tests of the page.
  page.scorm = {
    dropPoints,
    found: () => found,
  };

  begin();
})();
