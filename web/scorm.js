// The page as a lesson of a learning platform (a SCORM 1.2 package): the pupil's drops go to the
// platform's gradebook. The page looks for the platform's run-time (the API object of a window
// around it) and, where there is none, calls nothing. The program tells the page of each drop
// that has ended (src/platform/browser/browser.cpp, through Module.bombdrop.dropJudged and its onDrop).
//
// One session, however often the pupil starts again: it begins with the page and is finished
// when the page is left. A platform never holds the program up: the page's calls wait until the
// program waits for a key at a picture already on the screen (the first one, a verdict), and the
// drop judged there is committed then, once. A call that fails or throws is noted in the console
// once for each error code; a failure to record says so once beside the picture. A value that
// cannot be read is left as the platform holds it. A launch without credit (a preview, a review)
// records nothing of the pupil's work, and says so beside the picture.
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
  let refusalShown = false;

  // `code` is the run-time's error code, or what a call that threw said (`thrown` set). A call
  // that records (`records`) and fails means the gradebook misses the pupil's work from now on.
  function note(what, code, thrown, records) {
    if (records && !refusalShown) {
      refusalShown = true;
      page.notice({ word: "lessonNotRecorded" });
    }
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

  // Calls `name`. A setter's result other than "true", or a getter's empty value, asks the
  // run-time for its error code. Gives the call's result as text; null when it failed (threw, or
  // a getter's error code says the value could not be read).
  function call(name, what, ...args) {
    if (!api) return null;
    const getter = name === "LMSGetValue";
    let result;
    try {
      result = String(api[name](...args));
    } catch (error) {
      note(what, error && error.message ? error.message : String(error), true, !getter);
      return null;
    }
    if (getter ? result !== "" : result === "true") return result;
    let code = "";
    try {
      code = String(api.LMSGetLastError());
    } catch (error) {
      code = "unknown";
    }
    if (getter) {
      if (code === "0" || code === "") return result; // an empty value
      note(what, code, false, false);
      return null;
    }
    note(what, code !== "0" && code !== "" ? code : "none given", false, true);
    return null;
  }

  const get = (element) => call("LMSGetValue", element, element);
  const set = (element, value) => call("LMSSetValue", `${element} = ${value}`, element, value) !== null;

  // The language a code names ("uk", "en-GB", "be_BY") when it is one of the program's.
  function languageOf(code) {
    const primary = code ? String(code).trim().split(/[-_]/)[0].toLowerCase() : "";
    return page.languages.includes(primary) ? primary : null;
  }

  // The language of the platform's page around the lesson: a platform writes the pupil's own
  // language into its pages' lang, but need not pass it as the pupil's preference. The nearest
  // document above the page that has a lang and may be read (a window of another origin cannot)
  // speaks for the platform.
  function platformPageLanguage() {
    const above = [];
    for (let win = window, depth = 0; depth < kSearchDepth; ++depth) {
      let next = null;
      try {
        next = win.parent !== win ? win.parent : null;
      } catch (error) {
        next = null;
      }
      if (!next) break;
      above.push(next);
      win = next;
    }
    try {
      if (window.opener) above.push(window.opener);
    } catch (error) {
      // no opener to read
    }
    for (const win of above) {
      let lang = "";
      try {
        lang = win.document.documentElement.lang;
      } catch (error) {
        continue; // another origin
      }
      if (lang) return languageOf(lang);
    }
    return null;
  }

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

  // --- The pupil's variant -------------------------------------------------------------------

  const kVariants = 999;

  // FNV-1a, 32 bits, of the UTF-8 bytes of `text`.
  function fnv1a(text) {
    let hash = 0x811c9dc5;
    for (const byte of new TextEncoder().encode(text)) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
    return hash;
  }

  // Every pupil of a course his own heights, the same at every launch: variant 1..999 from the
  // platform's id of the pupil.
  const variantOf = (studentId) => 1 + (fnv1a(studentId) % kVariants);

  // --- The session ---------------------------------------------------------------------------

  const kStatuses = ["passed", "completed", "failed", "incomplete", "browsed", "not attempted"];

  let found = false; // a run-time was there at the start
  let startedAt = 0;
  let interactions = null; // the next interaction's index; null: unknown, and none are written
  let best = -1; // the best score so far, the platform's earlier one included; null: unknown
  let passed = false;
  let finished = false;
  // The platform takes the pupil's work into his record: not in a preview or a review, whose
  // drops, score and status SCORM 1.2 leaves unrecorded (a pupil who wants to do better starts a
  // new attempt).
  let credited = true;
  const errands = []; // calls that wait for a moment the pupil does not wait for
  let commitDue = false;

  function begin() {
    api = findApi();
    if (!api) return;
    found = true;
    if (call("LMSInitialize", "to start", "") !== "true") {
      api = null; // a session that did not start takes no values
      return;
    }
    startedAt = Date.now();
    const studentId = get("cmi.core.student_id");
    if (studentId) page.ownVariant = variantOf(studentId);
    // The pupil's language as the platform keeps it, which is what the pupil last chose on the
    // page; without one, the language of the platform's pages (web/start.js weighs them).
    page.ownLanguage = languageOf(get("cmi.student_preference.language"));
    page.platformLanguage = platformPageLanguage();
    credited = get("cmi.core.credit") !== "no-credit" && !["browse", "review"].includes(get("cmi.core.lesson_mode"));
    if (!credited) {
      page.notice({ word: "lessonNoCredit" });
      return;
    }
    // A pupil who comes back keeps a pass, the score and the drops already recorded; what
    // cannot be read is taken as the best the platform may hold.
    const status = get("cmi.core.lesson_status");
    passed = status === "passed";
    const count = get("cmi.interactions._count");
    interactions = count !== null && /^[0-9]+$/.test(count) ? Number(count) : null;
    const raw = get("cmi.core.score.raw");
    // An empty score is a pupil without one where the platform's reads are seen to work: it
    // gives a SCORM status, or a count of the drops (some platforms give a new learner an empty
    // status). A platform whose every read is empty may hide a better score behind its empty one.
    const readsWork = kStatuses.includes(status) || interactions !== null;
    if (raw === null || !readsWork) best = null;
    else if (raw !== "" && Number(raw) >= 0 && Number(raw) <= 100) best = Number(raw);
    errands.push(() => {
      if (status === "not attempted") set("cmi.core.lesson_status", "incomplete");
      set("cmi.core.score.min", "0");
      set("cmi.core.score.max", "100");
    });
  }

  function report(drop) {
    if (interactions !== null) {
      const n = interactions++;
      const at = `cmi.interactions.${n}.`;
      const variant = page.variant ? `-v${page.variant}` : "";
      set(at + "id", `drop-${n + 1}-h${Math.round(drop.height)}${variant}`);
      set(at + "type", "numeric");
      set(at + "time", clockTime(drop.began));
      set(at + "student_response", String(Math.round(drop.distance)));
      set(at + "correct_responses.0.pattern", String(Math.round(drop.rightDistance)));
      set(at + "result", drop.hit ? "correct" : "wrong");
      set(at + "latency", timespan(drop.confirmed - drop.began));
    }
    const points = dropPoints(drop.distance, drop.rightDistance);
    if (best !== null && points > best) {
      best = points;
      set("cmi.core.score.raw", String(points));
    }
    if (drop.hit && !passed) {
      passed = true;
      set("cmi.core.lesson_status", "passed");
    }
  }

  // What waits, in order, and one commit for the drops among it.
  function runErrands() {
    while (errands.length) errands.shift()();
    if (commitDue) {
      commitDue = false;
      call("LMSCommit", "the commit", "");
    }
  }

  // Once, when the page is left: what still waits, the session's time, the finish (which
  // commits).
  function finish() {
    if (!api || finished) return;
    commitDue = false;
    runErrands();
    finished = true;
    if (credited) set("cmi.core.session_time", timespan(Date.now() - startedAt));
    call("LMSFinish", "the finish", "");
    api = null;
  }

  page.errandsWaiting = () => api !== null && (errands.length > 0 || commitDue);
  page.runErrands = () => {
    if (api) runErrands();
  };

  page.onDrop((drop) => {
    if (!api || !credited) return;
    errands.push(() => report(drop));
    commitDue = true;
  });

  window.addEventListener("pagehide", finish);

  // The pupil chose another language on the page, which goes on in it: kept as his preference,
  // so that every later launch, on any computer, opens in it. Committed at once, since the
  // program of the old language is leaving.
  document.addEventListener("bombdrop-language-chosen", (event) => {
    const language = languageOf(event.detail && event.detail.language);
    if (!api || !language) return;
    page.ownLanguage = language;
    // A preview or a review records nothing, the preference neither: a launch without credit
    // leaves the learner's record as it found it.
    if (!credited) return;
    if (set("cmi.student_preference.language", language)) call("LMSCommit", "the commit", "");
  });

  // For the tests of the page.
  page.scorm = {
    dropPoints,
    variantOf,
    found: () => found,
  };

  begin();
})();
