// The page as a pupil's client of the teacher's class server (bombdrop-class, docs/class.md),
// active only on a page that server served: it puts <meta name="bombdrop-class" content="1"> in
// the page's head. Before the program starts the pupil joins the lesson (his name, and his class
// when the lesson asks for it); the program then runs with the variant the server gave him, and
// every drop it judges goes to the server.
//
// A drop is written to the queue in localStorage before anything is sent, and leaves it only
// when the server has acknowledged that it stored it: a reload, a closed tab or a server that is
// down loses nothing, and as the server takes a drop number of a pupil once, a drop sent again is
// never counted twice. The program never waits for any of this: the queue is sent later, from
// the page's own tasks. The join token is kept per lesson, so that a reload or «Начать заново»
// goes on as the same pupil.
(function () {
  "use strict";
  const page = window.Module.bombdrop;
  if (!document.querySelector('meta[name="bombdrop-class"][content="1"]')) return;

  // Longer names the server refuses (bad-name); the form says so before asking it.
  const kMaxName = 60;
  // While the teacher has not yet allowed a second device, /api/me is asked again this often.
  const kWaitingPollMs = 3000;
  // A send that failed is tried again after these waits, doubling from the first to the last.
  const kFirstRetryMs = 1000;
  const kLastRetryMs = 8000;
  // A request the server does not answer in this time counts as a failed one.
  const kRequestMs = 10000;
  // The lesson's feed is opened again this long after it broke off; one silent for longer than
  // its heartbeats allow is given up and opened again.
  const kFeedRetryMs = 3000;
  const kFeedSilentMs = 40000;
  const kStoreKey = "bombdrop.class";

  const screen = document.getElementById("screen");
  const statusLine = document.getElementById("class-status");

  // --- What survives a reload ----------------------------------------------------------------
  // One localStorage item, written whole, so that a drop and the number after it are kept
  // together or not at all: { current: lesson id, pupils: { lesson id: { token, next, variant,
  // waiting } }, queue: [{ lesson, token, record }] }.
  function load() {
    try {
      const kept = JSON.parse(localStorage.getItem(kStoreKey) || "null");
      if (kept && typeof kept.pupils === "object" && Array.isArray(kept.queue)) return kept;
    } catch (error) {
      // unreadable: begun anew (storage refused, or not this page's shape)
    }
    return { current: null, pupils: {}, queue: [] };
  }
  const kept = load();
  function save() {
    try {
      localStorage.setItem(kStoreKey, JSON.stringify(kept));
    } catch (error) {
      // storage refused: the queue lives in this page alone, and is still sent
    }
  }

  const words = () => page.wordsOf(page.language);

  // --- Requests ------------------------------------------------------------------------------

  // The server's answer as { status, body }; a request that got no answer throws.
  async function ask(method, path, token, body) {
    const headers = {};
    if (token) headers.Authorization = "Bearer " + token;
    if (body !== undefined) headers["Content-Type"] = "application/json";
    const response = await fetch(path, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
      cache: "no-store",
      signal: AbortSignal.timeout ? AbortSignal.timeout(kRequestMs) : undefined,
    });
    let answer = null;
    try {
      answer = await response.json();
    } catch (error) {
      answer = null;
    }
    return { status: response.status, body: answer || {}, retryAfter: response.headers.get("Retry-After") };
  }

  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // --- The join step -------------------------------------------------------------------------

  let form = null; // the join step's elements while it is shown
  let joined = null; // the pupil of this page once joined: { lesson, token }
  let following = false; // the lesson's feed is open (or being opened again)

  function buildForm(lesson) {
    const element = document.createElement("form");
    element.id = "join";
    element.noValidate = true;
    const heading = document.createElement("h1");
    heading.id = "join-heading";
    element.setAttribute("aria-labelledby", heading.id);
    const field = (id, control) => {
      const label = document.createElement("label");
      label.htmlFor = id;
      control.id = id;
      const row = document.createElement("p");
      row.append(label, control);
      element.append(row);
      return label;
    };
    // A lesson with a class list: the pupil picks his name from it, as the server takes no other.
    const list = Array.isArray(lesson.class_list) ? lesson.class_list.filter((c) => typeof c === "string") : [];
    let name;
    if (list.length) {
      name = document.createElement("select");
      for (const entry of list) {
        const option = document.createElement("option");
        option.value = entry;
        option.textContent = entry;
        name.append(option);
      }
    } else {
      name = document.createElement("input");
      name.type = "text";
      name.autocomplete = "name";
      name.maxLength = kMaxName * 2; // the check below counts characters and says what is wrong
    }
    element.append(heading);
    const nameLabel = field("join-name", name);
    let group = null;
    let groupLabel = null;
    if (lesson.asks_class) {
      group = document.createElement("input");
      group.type = "text";
      group.maxLength = kMaxName * 2;
      groupLabel = field("join-class", group);
    }
    const button = document.createElement("button");
    button.type = "submit";
    button.id = "join-button";
    const message = document.createElement("p");
    message.id = "join-message";
    message.setAttribute("role", "alert");
    element.append(button, message);
    name.setAttribute("aria-describedby", message.id);
    return { element, heading, name, nameLabel, group, groupLabel, button, message, said: null };
  }

  // The form's words in the page's language, and the message of the moment (a key of the page's
  // words, or a text the server gave).
  function sayOnForm() {
    if (!form) return;
    const w = words();
    form.heading.textContent = w.classHeading;
    form.nameLabel.textContent = w.className;
    if (form.groupLabel) form.groupLabel.textContent = w.classClass;
    form.button.textContent = w.classJoin;
    const said = form.said;
    form.message.textContent = said ? (said.key ? w[said.key] : said.text) : "";
  }
  function tell(said) {
    form.said = said;
    sayOnForm();
  }

  function showForm(lesson) {
    if (!form) {
      form = buildForm(lesson);
      screen.hidden = true;
      screen.before(form.element);
    }
    form.button.disabled = false;
    form.name.disabled = false;
    sayOnForm();
    form.name.focus();
  }

  function removeForm() {
    if (!form) return;
    form.element.remove();
    form = null;
    screen.hidden = false;
  }

  // The pupil as the server has him: his variant, the next drop number it expects.
  function takePupil(lesson, token, answer) {
    const pupil = kept.pupils[lesson] || {};
    pupil.token = token;
    pupil.waiting = false;
    if (answer.pupil && Number.isInteger(answer.pupil.variant)) pupil.variant = answer.pupil.variant;
    // Drops still queued hold numbers the server has not seen yet: the larger of the two goes on.
    if (Number.isInteger(answer.next_drop)) pupil.next = Math.max(pupil.next || 1, answer.next_drop);
    else pupil.next = pupil.next || 1;
    kept.pupils[lesson] = pupil;
    kept.current = lesson;
    save();
    takeLessonState(answer.lesson);
  }

  // --- The lesson's state --------------------------------------------------------------------
  // The teacher pauses the lesson (the program takes no key until he goes on: the keys pressed
  // meanwhile wait for it) or ends it (the server takes no drop begun later). /api/me says where
  // it stands, the pupil's feed each change.
  let lessonState = { paused: false, ended: false };
  function takeLessonState(lesson) {
    if (!lesson || typeof lesson !== "object") return;
    lessonState = { paused: lesson.paused === true, ended: lesson.ended === true };
    // The program reads it at each poll for a key (src/platform/browser/browser.cpp).
    page.keysHeld = lessonState.paused;
    if (!lessonState.paused) page.wake();
    showStatus();
  }

  // One event of the feed: its name and JSON.
  function takeEvent(text) {
    let name = "";
    let data = "";
    for (const line of text.split("\n")) {
      if (line.startsWith("event: ")) name = line.slice(7);
      else if (line.startsWith("data: ")) data += line.slice(6);
    }
    if (name !== "lesson") return;
    try {
      takeLessonState(JSON.parse(data));
    } catch (error) {
      // not JSON: nothing of the state is known from it
    }
  }

  // The pupil's feed, for as long as the page is open: opened again when it breaks off, and
  // given up for good only when the server no longer knows the token (the join asks again).
  async function followLesson(lesson, token) {
    for (;;) {
      const stop = new AbortController();
      let silence = 0;
      const heard = () => {
        clearTimeout(silence);
        silence = setTimeout(() => stop.abort(), kFeedSilentMs);
      };
      try {
        heard();
        const response = await fetch("/api/events", {
          headers: { Authorization: "Bearer " + token },
          cache: "no-store",
          signal: stop.signal,
        });
        if (response.status === 401 || response.status === 403) return;
        if (response.ok && response.body) {
          // Subscribed: what changed before is read once, what changes from now on comes.
          const state = await askMe(lesson, token);
          if (state === "gone" || state === "refused") return;
          const reader = response.body.getReader();
          const decoder = new TextDecoder();
          let text = "";
          for (;;) {
            const { value, done } = await reader.read();
            if (done) break;
            heard();
            text += decoder.decode(value, { stream: true });
            for (let end; (end = text.indexOf("\n\n")) >= 0; ) {
              takeEvent(text.slice(0, end));
              text = text.slice(end + 2);
            }
          }
        }
      } catch (error) {
        // broken off, or silent too long: opened again below
      }
      clearTimeout(silence);
      stop.abort();
      await pause(kFeedRetryMs);
    }
  }

  function forgetPupil(lesson) {
    delete kept.pupils[lesson];
    save();
  }

  // Until the server answers: the lesson as it describes it, asked again every few seconds.
  async function currentLesson(onWait) {
    for (;;) {
      try {
        const answer = await ask("GET", "/api/lesson");
        if (answer.status === 200 && answer.body.lesson && answer.body.lesson.id !== undefined) return answer.body.lesson;
      } catch (error) {
        // no answer: said below, asked again
      }
      if (onWait()) return null;
      await pause(kWaitingPollMs);
    }
  }

  // The pupil's token as the server has it now: "joined", "waiting", or "gone" (refused or
  // unknown: the form again); "unanswered" when the server cannot be reached.
  async function askMe(lesson, token) {
    let answer;
    try {
      answer = await ask("GET", "/api/me", token);
    } catch (error) {
      return "unanswered";
    }
    if (answer.status === 200) {
      takePupil(lesson, token, answer.body);
      return "joined";
    }
    if (answer.status === 202) return "waiting";
    if (answer.status === 401 || answer.status === 403) {
      forgetPupil(lesson);
      return answer.body.error === "refused" ? "refused" : "gone";
    }
    return "unanswered";
  }

  // Waits while the teacher decides on a second device; gives askMe's last answer.
  async function whileWaiting(lesson, token) {
    for (;;) {
      const state = await askMe(lesson, token);
      if (state !== "waiting" && state !== "unanswered") return state;
      tell({ key: state === "waiting" ? "classWaiting" : "classUnreachable" });
      await pause(kWaitingPollMs);
    }
  }

  // The form's answer: resolves once the pupil has joined.
  function joinByForm(lesson, said) {
    showForm(lesson);
    if (said) tell(said);
    return new Promise((resolve) => {
      form.element.onsubmit = async (event) => {
        event.preventDefault();
        const name = form.name.value.trim();
        const group = form.group ? form.group.value.trim() : "";
        // As the server checks a name: not empty, at most 60 characters, no control character.
        if (!name || [...name].length > kMaxName || /[\u0000-\u001f\u007f]/.test(name)) {
          tell({ key: "classBadName" });
          form.name.focus();
          return;
        }
        form.button.disabled = true;
        tell({ key: "classConnecting" });
        const request = { name, device: "browser", language: page.language };
        if (form.group) request.class = group;
        let answer;
        try {
          answer = await ask("POST", "/api/join", null, request);
        } catch (error) {
          answer = null;
        }
        form.button.disabled = false;
        if (!answer || answer.status === 429 || answer.status >= 500) {
          tell({ key: "classUnreachable" });
          return;
        }
        if (answer.status === 200 && typeof answer.body.token === "string") {
          takePupil(lesson.id, answer.body.token, answer.body);
          resolve();
          return;
        }
        if (answer.status === 202 && typeof answer.body.token === "string") {
          kept.pupils[lesson.id] = { token: answer.body.token, waiting: true, next: 1 };
          kept.current = lesson.id;
          save();
          form.button.disabled = true;
          form.name.disabled = true;
          const state = await whileWaiting(lesson.id, answer.body.token);
          if (state === "joined") {
            resolve();
            return;
          }
          form.button.disabled = false;
          form.name.disabled = false;
          tell({ key: "classRefused" });
          form.name.focus();
          return;
        }
        if (answer.body.error === "bad-name") tell({ key: "classBadName" });
        else if (answer.body.error === "not-on-list") tell({ key: "classNotOnList" });
        else tell({ text: typeof answer.body.message === "string" ? answer.body.message : words().classUnreachable });
        form.name.focus();
      };
    });
  }

  // Before the program's first start in this page: the pupil joined, his variant given.
  async function join() {
    let shown = false;
    const lesson = await currentLesson(() => {
      // The server cannot be reached: a pupil who joined before goes on offline as that pupil
      // (his drops wait in the queue), else the form says so and waits.
      const pupil = kept.current !== null && kept.pupils[kept.current];
      if (pupil && !pupil.waiting && pupil.token) return true;
      if (!shown) {
        showForm({});
        form.button.disabled = true;
        shown = true;
      }
      tell({ key: "classUnreachable" });
      return false;
    });
    const id = lesson ? lesson.id : kept.current;
    if (shown) removeForm();
    let said = null;
    const pupil = kept.pupils[id];
    if (pupil && pupil.token) {
      if (!lesson) return { lesson: id, token: pupil.token };
      let state = await askMe(id, pupil.token);
      if (state === "waiting") {
        showForm(lesson);
        form.button.disabled = true;
        form.name.disabled = true;
        state = await whileWaiting(id, pupil.token);
      }
      if (state === "joined" || state === "unanswered") {
        removeForm();
        return { lesson: id, token: pupil.token };
      }
      if (state === "refused") said = { key: "classRefused" };
    }
    await joinByForm(lesson, said);
    removeForm();
    return { lesson: id, token: kept.pupils[id].token };
  }

  page.beforeLaunch = async () => {
    if (!joined) joined = await join();
    const pupil = kept.pupils[joined.lesson];
    if (pupil && Number.isInteger(pupil.variant)) {
      page.ownVariant = pupil.variant;
      page.variantFixed = true;
    }
    if (!following) {
      following = true;
      followLesson(joined.lesson, joined.token);
    }
    screen.focus();
  };

  // --- The drops -----------------------------------------------------------------------------

  // The record of docs/class.md for a drop as the program reports it, numbered on from the last.
  page.onDrop((drop) => {
    if (!joined) return;
    const pupil = kept.pupils[joined.lesson];
    const number = pupil.next || 1;
    pupil.next = number + 1;
    kept.queue.push({
      lesson: joined.lesson,
      token: joined.token,
      record: {
        number,
        height: Math.round(drop.height),
        distance: Math.round(drop.distance),
        right_distance: drop.rightDistance,
        hit: drop.hit,
        began: Math.round(drop.began),
        latency_ms: Math.max(0, Math.round(drop.confirmed - drop.began)),
        variant: page.variant || 0,
        language: page.language,
      },
    });
    save();
    showStatus();
    // Sent from a task of its own: the program goes on at once.
    setTimeout(sendNow, 0);
  });

  let sending = false;
  let retryTimer = 0;
  let retryMs = kFirstRetryMs;
  let anySent = false;

  function showStatus() {
    const w = words();
    const count = kept.queue.length;
    const text = lessonState.paused
      ? w.classPaused
      : lessonState.ended
        ? w.classEnded
        : count
          ? w.classPending.replace("{N}", String(count))
          : anySent
            ? w.classSent
            : "";
    if (statusLine.textContent !== text) statusLine.textContent = text;
    const hidden = text === "";
    if (statusLine.hidden !== hidden) {
      statusLine.hidden = hidden;
      window.dispatchEvent(new Event("resize")); // the picture makes room for the line
    }
  }

  function retryLater(ms) {
    clearTimeout(retryTimer);
    retryTimer = setTimeout(sendNow, ms || retryMs);
    retryMs = Math.min(retryMs * 2, kLastRetryMs);
  }

  // Gives the numbers from `next` on to the queued drops of this pupil, in their order: the
  // server has drops of his numbered so far from another of his devices.
  function renumber(token, next) {
    for (const item of kept.queue) if (item.token === token) item.record.number = next++;
    for (const pupil of Object.values(kept.pupils)) if (pupil.token === token) pupil.next = next;
  }

  // The queue, oldest first, one request at a time.
  async function sendNow() {
    if (sending) return;
    sending = true;
    clearTimeout(retryTimer);
    try {
      while (kept.queue.length) {
        const item = kept.queue[0];
        let answer;
        try {
          answer = await ask("POST", "/api/drops", item.token, item.record);
        } catch (error) {
          retryLater();
          return;
        }
        const error = answer.body.error;
        if (answer.status === 200 && answer.body.stored === true) {
          kept.queue.shift();
          anySent = true;
        } else if (answer.status === 409 && error === "number-used" && Number.isInteger(answer.body.next_drop)) {
          renumber(item.token, answer.body.next_drop);
        } else if (answer.status === 429 || answer.status >= 500 || error === "waiting") {
          // Not stored now, perhaps later: a busy or failing server, a device not yet allowed.
          const after = Number(answer.retryAfter);
          retryLater(after > 0 ? Math.min(after * 1000, 60000) : 0);
          return;
        } else {
          // Refused for good (a lesson ended, a token the server no longer knows): sending it
          // again would hold up every drop behind it.
          console.warn(`bombdrop: the teacher's computer refused drop ${item.record.number}: ${answer.status} ${error || ""}`);
          kept.queue.shift();
        }
        save();
        showStatus();
        retryMs = kFirstRetryMs;
      }
    } finally {
      sending = false;
      showStatus();
    }
  }

  window.addEventListener("online", () => {
    retryMs = kFirstRetryMs;
    sendNow();
  });

  // The line under the picture, in the page's language.
  const setLanguage = page.setLanguage;
  page.setLanguage = (language) => {
    setLanguage(language);
    statusLine.lang = language;
    showStatus();
    sayOnForm();
  };

  // A queue left by an earlier visit goes out at once.
  if (kept.queue.length) {
    showStatus();
    setTimeout(sendNow, 0);
  }

  // For the tests of the page.
  page.classClient = {
    queued: () => kept.queue.map((item) => item.record),
    joined: () => joined,
    lessonState: () => lessonState,
  };
})();
