// The teacher's page of bombdrop-class (docs/class.md): the lessons, the class of the lesson
// shown, live from the server's feed, its plot, the lesson's steering and its export.
//
// The teacher's key comes from the address's #key=..., never from its path or query, and goes
// only in the Authorization header: it reaches no log. Without it, or with a key the server
// refuses, the page shows nothing of any class, only why. Every text of a pupil or a lesson is
// set as text, never as HTML. Scores, metres off and the bands of S that hit are the server's:
// the page shows them and works out nothing of its own but counts and shares.
(() => {
  "use strict";

  // The page's words in each language, put in here when the server is built from
  // web/teacher/words.json.
  const kWords = /*@WORDS@*/ null;
  const kDefaultLanguage = "ru";
  // A pupil with nothing new for this long is marked in the table.
  const kIdleMs = 5 * 60 * 1000;
  // A lost feed is tried again after these waits, doubling from the first to the last.
  const kFirstRetryMs = 1000;
  const kLastRetryMs = 16000;
  // The feed sends a heartbeat every 15 s: a feed silent for longer than this is dead.
  const kSilentFeedMs = 40000;
  // Whether a pupil is connected changes without an event: the lesson is read again this often,
  // and "how long ago" counted on between.
  const kQuietReloadMs = 30000;
  const kAgoTickMs = 5000;
  // A burst of changes is announced once, this long after its first change.
  const kAnnounceMs = 1500;
  const kSvg = "http://www.w3.org/2000/svg";

  const $ = (id) => document.getElementById(id);

  // --- Words ---------------------------------------------------------------------------------

  function chooseLanguage() {
    const known = Object.keys(kWords);
    const asked = new URLSearchParams(location.search).get("lang");
    if (asked && known.includes(asked)) return asked;
    for (const tag of navigator.languages || [navigator.language]) {
      const base = String(tag || "").toLowerCase().split("-")[0];
      if (known.includes(base)) return base;
    }
    return kDefaultLanguage;
  }
  const language = chooseLanguage();
  const words = kWords[language];

  // The word `name` with its {fields} filled in as text.
  function say(name, values = {}) {
    return words[name].replace(/\{(\w+)\}/g, (whole, field) => (field in values ? String(values[field]) : whole));
  }

  function applyWords() {
    document.documentElement.lang = language;
    document.title = say("pageTitle");
    for (const element of document.querySelectorAll("[data-word]")) element.textContent = say(element.dataset.word);
    for (const element of document.querySelectorAll("[data-word-aria]")) {
      element.setAttribute("aria-label", say(element.dataset.wordAria));
    }
  }

  const numberFormat = new Intl.NumberFormat(language);
  const decimalFormat = new Intl.NumberFormat(language, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  const percentFormat = new Intl.NumberFormat(language, { style: "percent", maximumFractionDigits: 0 });
  const dateTimeFormat = new Intl.DateTimeFormat(language, { dateStyle: "medium", timeStyle: "short" });
  const timeFormat = new Intl.DateTimeFormat(language, { hour: "2-digit", minute: "2-digit", second: "2-digit" });
  const agoFormat = new Intl.RelativeTimeFormat(language, { numeric: "auto", style: "short" });
  const collator = new Intl.Collator(language, { sensitivity: "base", numeric: true });

  const signed = (value) => (value > 0 ? "+" : value < 0 ? "−" : "") + numberFormat.format(Math.abs(value));
  const verdict = (hit) => say(hit ? "hit" : "miss");

  // --- The server ----------------------------------------------------------------------------

  const key = new URLSearchParams(location.hash.slice(1)).get("key") || "";
  const authorization = { Authorization: "Bearer " + key };

  class KeyRefused extends Error {}

  async function api(method, path, body) {
    const options = { method, cache: "no-store", headers: { ...authorization } };
    if (body !== undefined) {
      options.headers["Content-Type"] = "application/json";
      options.body = JSON.stringify(body);
    }
    const response = await fetch(path, options);
    if (response.status === 401) throw new KeyRefused();
    const answer = await response.json().catch(() => ({}));
    if (!response.ok) throw new Error(answer.message || String(response.status));
    return answer;
  }

  // --- What the page knows -------------------------------------------------------------------

  let lessons = []; // as the list gives them, newest last
  let currentId = null; // the lesson pupils join now
  let lesson = null; // the lesson shown
  let pupils = new Map(); // id: the pupil's row
  let drops = []; // the drops of the lesson shown, in the order they arrived
  let dropKeys = new Set(); // "pupil:number" of each, so that a drop read twice counts once
  let requests = new Map(); // id: a device waiting for the teacher
  let bands = []; // the band of S that hits at each height
  let clockOffset = 0; // the server's clock minus this one
  let sort = { by: "name", descending: false };
  let plotBy = "pupil";
  let openPupil = null; // the pupil whose drops are shown
  let refused = false;

  const now = () => Date.now() + clockOffset;
  const dropKey = (drop) => `${drop.pupil}:${drop.number}`;

  function takeLessonView(view) {
    lesson = view.lesson;
    pupils = new Map(view.pupils.map((row) => [row.id, row]));
    drops = view.drops.slice();
    dropKeys = new Set(drops.map(dropKey));
    requests = new Map(view.requests.map((request) => [request.id, request]));
    if (typeof view.now === "number") clockOffset = view.now - Date.now();
    if (openPupil !== null && !pupils.has(openPupil)) openPupil = null;
  }

  async function loadLessons() {
    const list = await api("GET", "/api/teacher/lessons");
    lessons = list.lessons;
    currentId = list.current;
  }

  async function loadBands() {
    try {
      bands = ((await api("GET", "/api/teacher/hit-bands")).bands || []).sort((a, b) => a.height - b.height);
    } catch (error) {
      if (error instanceof KeyRefused) throw error;
      bands = []; // a server without them: the plot goes without its bands
    }
  }

  async function showLesson(id) {
    takeLessonView(await api("GET", `/api/teacher/lessons/${id}`));
    render();
  }

  // The changes of the feed, applied to what the page knows; what is new in them is counted for
  // the next announcement.
  const news = { drops: 0, hits: 0, joins: 0, requests: 0 };

  function applyDrop(drop) {
    if (!lesson || drop.lesson !== lesson.id || dropKeys.has(dropKey(drop))) return;
    dropKeys.add(dropKey(drop));
    drops.push(drop);
    const row = pupils.get(drop.pupil);
    if (row) {
      row.drops = (row.drops || 0) + 1;
      if (drop.hit) row.hits = (row.hits || 0) + 1;
      if (typeof drop.score === "number" && (row.best_score == null || drop.score > row.best_score)) {
        row.best_score = drop.score;
      }
      row.last_drop = { distance: drop.distance, hit: drop.hit, height: drop.height, received_at: drop.received_at };
      row.last_activity = drop.received_at;
      row.connected = true;
    }
    news.drops += 1;
    if (drop.hit) news.hits += 1;
  }

  async function applyChange(kind, data) {
    if (data && data.reload) {
      await loadLessons();
      if (lesson && data.lesson === lesson.id) takeLessonView(await api("GET", `/api/teacher/lessons/${lesson.id}`));
      return;
    }
    if (kind === "drop") return applyDrop(data);
    if (kind === "join") {
      if (!lesson || data.lesson !== lesson.id) return;
      if (!pupils.has(data.id)) news.joins += 1;
      pupils.set(data.id, { ...(pupils.get(data.id) || {}), ...data });
      return;
    }
    if (kind === "request") {
      if (!lesson || data.lesson !== lesson.id) return;
      if (data.state === "waiting") {
        if (!requests.has(data.id)) news.requests += 1;
        requests.set(data.id, data);
      } else {
        requests.delete(data.id);
      }
      return;
    }
    if (kind === "lesson" || kind === "lesson-deleted") {
      const followed = lesson === null || lesson.id === currentId;
      const shownGone = kind === "lesson-deleted" && lesson && data.id === lesson.id;
      await loadLessons();
      if (lesson && data.id === lesson.id && kind === "lesson") lesson = { ...lesson, ...data };
      // The page follows the lesson pupils join, unless the teacher opened an earlier one.
      if (shownGone || (followed && lesson && lesson.id !== currentId)) {
        takeLessonView(await api("GET", `/api/teacher/lessons/${currentId}`));
      }
    }
  }

  // --- The feed ------------------------------------------------------------------------------

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  function setStatus(name) {
    $("status").textContent = say(name);
    $("status").dataset.state = name;
  }

  // Read with fetch, not EventSource, so that the key travels in a header.
  async function listen() {
    let wait = kFirstRetryMs;
    while (!refused) {
      const abort = new AbortController();
      let watchdog = setTimeout(() => abort.abort(), kSilentFeedMs);
      try {
        const response = await fetch("/api/teacher/events", { headers: authorization, cache: "no-store", signal: abort.signal });
        if (response.status === 401) throw new KeyRefused();
        if (!response.ok || !response.body) throw new Error(String(response.status));
        // What changed while the feed was away: the feed gives every change from now on, and a
        // change read both ways counts once.
        await loadLessons();
        await showLesson(lesson && lessons.some((l) => l.id === lesson.id) ? lesson.id : currentId);
        setStatus("online");
        wait = kFirstRetryMs;
        const reader = response.body.getReader();
        const decoder = new TextDecoder();
        let buffer = "";
        for (;;) {
          const { value, done } = await reader.read();
          if (done) break;
          clearTimeout(watchdog);
          watchdog = setTimeout(() => abort.abort(), kSilentFeedMs);
          buffer += decoder.decode(value, { stream: true });
          let end;
          let changed = false;
          while ((end = buffer.indexOf("\n\n")) >= 0) {
            const block = buffer.slice(0, end);
            buffer = buffer.slice(end + 2);
            let kind = "";
            let data = "";
            for (const line of block.split("\n")) {
              if (line.startsWith("event: ")) kind = line.slice(7);
              if (line.startsWith("data: ")) data += line.slice(6);
            }
            if (!kind || !data) continue;
            await applyChange(kind, JSON.parse(data));
            changed = true;
          }
          // One picture for all the changes of one read.
          if (changed) {
            render();
            announceLater();
          }
        }
      } catch (error) {
        if (error instanceof KeyRefused) return refuse("wrongKey");
      } finally {
        clearTimeout(watchdog);
      }
      if (refused) return;
      setStatus("offline");
      await sleep(wait);
      wait = Math.min(wait * 2, kLastRetryMs);
    }
  }

  let announceTimer = null;
  function announceLater() {
    if (announceTimer !== null || news.drops + news.joins + news.requests === 0) return;
    announceTimer = setTimeout(() => {
      announceTimer = null;
      const parts = [];
      if (news.joins) parts.push(say("newsJoins", { n: news.joins }));
      if (news.drops) parts.push(say("newsDrops", { n: news.drops, hits: news.hits }));
      if (news.requests) parts.push(say("newsRequests", { n: news.requests }));
      news.drops = news.hits = news.joins = news.requests = 0;
      $("announce").textContent = parts.join(" ");
    }, kAnnounceMs);
  }

  // --- Drawing the page ----------------------------------------------------------------------

  function element(tag, text, className) {
    const made = document.createElement(tag);
    if (text !== undefined && text !== null) made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  function cell(row, text, className) {
    const td = element("td", text, className);
    row.append(td);
    return td;
  }

  function button(text, action, label) {
    const made = element("button", text);
    made.type = "button";
    if (label) made.setAttribute("aria-label", label);
    made.addEventListener("click", action);
    return made;
  }

  function showError(error) {
    if (error instanceof KeyRefused) return refuse("wrongKey");
    $("error").textContent = say("failed", { why: error.message });
    $("error").hidden = false;
  }
  const clearError = () => {
    $("error").hidden = true;
  };

  // Runs a request of a control; the page's picture follows from the feed and the answer.
  async function act(work) {
    clearError();
    try {
      await work();
      render();
    } catch (error) {
      showError(error);
    }
  }

  function render() {
    if (!lesson || refused) return;
    renderLesson();
    renderSummary();
    renderRequests();
    renderPupils();
    renderPupilDrops();
    renderPlot();
    renderLessons();
  }

  function lessonState(shown) {
    if (shown.ended) return say("stateEnded");
    return say(shown.paused ? "statePaused" : "stateRunning");
  }

  function renderLesson() {
    $("lesson-title").textContent = lesson.title;
    const current = lesson.id === currentId;
    $("lesson-state").textContent = lessonState(lesson) + (current ? "" : " · " + say("earlierLesson"));
    const steerable = current && !lesson.ended;
    $("pause").hidden = lesson.paused;
    $("resume").hidden = !lesson.paused;
    $("pause").disabled = !steerable;
    $("resume").disabled = !steerable;
    $("end").disabled = !steerable;
  }

  function summaryFigures() {
    const rows = [...pupils.values()];
    const share = (count) => (rows.length ? count / rows.length : 0);
    return {
      pupils: rows.length,
      drops: drops.length,
      hitShare: share(rows.filter((row) => (row.hits || 0) > 0).length),
      fullShare: share(rows.filter((row) => row.best_score === 100).length),
    };
  }

  function renderSummary() {
    const figures = summaryFigures();
    $("summary").textContent = say("summary", {
      pupils: numberFormat.format(figures.pupils),
      drops: numberFormat.format(figures.drops),
      hits: percentFormat.format(figures.hitShare),
      full: percentFormat.format(figures.fullShare),
    });
  }

  function renderRequests() {
    const list = $("requests");
    list.replaceChildren();
    for (const request of requests.values()) {
      const item = element("li");
      item.append(element("span", say("requestFrom", { name: request.name, device: say(request.device === "program" ? "deviceProgram" : "deviceBrowser") })), " ");
      const answer = (allow) => () =>
        act(async () => {
          await api("POST", `/api/teacher/requests/${request.id}`, { allow });
          requests.delete(request.id);
        });
      item.append(button(say("allow"), answer(true), say("allowName", { name: request.name })), " ");
      item.append(button(say("refuse"), answer(false), say("refuseName", { name: request.name })));
      list.append(item);
    }
    $("requests-part").hidden = requests.size === 0;
  }

  function sortedPupils() {
    const rows = [...pupils.values()];
    const byName = (a, b) => collator.compare(a.name, b.name) || a.id - b.id;
    const keyOf = {
      name: () => 0,
      best: (row) => (row.best_score == null ? -1 : row.best_score),
      activity: (row) => row.last_activity || row.joined_at || 0,
    }[sort.by];
    rows.sort((a, b) => {
      const order = sort.by === "name" ? byName(a, b) : keyOf(a) - keyOf(b) || byName(a, b);
      return sort.descending ? -order : order;
    });
    return rows;
  }

  function agoText(time) {
    const seconds = Math.max(0, Math.round((now() - time) / 1000));
    if (seconds < 60) return agoFormat.format(-seconds, "second");
    if (seconds < 3600) return agoFormat.format(-Math.floor(seconds / 60), "minute");
    return agoFormat.format(-Math.floor(seconds / 3600), "hour");
  }

  function devicesText(row) {
    const kinds = row.devices || [];
    if (!kinds.length) return "—";
    return kinds.map((kind) => say(kind === "program" ? "deviceProgram" : "deviceBrowser")).join(", ");
  }

  function renderPupils() {
    for (const th of document.querySelectorAll("#pupils th[data-sort]")) {
      th.setAttribute("aria-sort", th.dataset.sort === sort.by ? (sort.descending ? "descending" : "ascending") : "none");
    }
    const asksClass = lesson.asks_class;
    $("class-column").hidden = !asksClass;
    // The row that had the focus keeps it when the rows are made again.
    const focused = document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.pupil : undefined;
    const body = document.querySelector("#pupils tbody");
    body.replaceChildren();
    for (const row of sortedPupils()) {
      const tr = element("tr");
      tr.dataset.pupil = row.id;
      const last = row.last_drop || null;
      const activity = row.last_activity || row.joined_at || 0;
      const idle = now() - activity >= kIdleMs;
      if (idle) tr.classList.add("idle");
      const nameCell = element("th");
      nameCell.scope = "row";
      const open = button(row.name, () => {
        openPupil = row.id;
        renderPupilDrops();
        $("drops-heading").focus();
      }, say("openDrops", { name: row.name }));
      open.dataset.pupil = row.id;
      open.className = "name";
      nameCell.append(open);
      tr.append(nameCell);
      const classCell = cell(tr, row.class || "");
      classCell.hidden = !asksClass;
      cell(tr, String(row.variant));
      cell(tr, devicesText(row));
      cell(tr, row.connected === undefined ? "—" : say(row.connected ? "connected" : "notConnected"), `live-only ${row.connected ? "online" : "offline"}`);
      cell(tr, numberFormat.format(row.drops || 0), "number");
      cell(tr, numberFormat.format(row.hits || 0), "number");
      cell(tr, row.best_score == null ? "—" : numberFormat.format(row.best_score), "number");
      cell(tr, last ? numberFormat.format(last.distance) : "—", "number");
      cell(tr, last ? verdict(last.hit) : "—", last ? (last.hit ? "hit" : "miss") : "");
      cell(tr, activity ? agoText(activity) + (idle ? " · " + say("idle") : "") : "—", "live-only");
      body.append(tr);
    }
    $("no-pupils").hidden = pupils.size > 0;
    if (focused !== undefined) {
      const again = body.querySelector(`button[data-pupil="${CSS.escape(focused)}"]`);
      if (again) again.focus();
    }
  }

  function renderPupilDrops() {
    const part = $("drops-part");
    const row = openPupil === null ? null : pupils.get(openPupil);
    part.hidden = !row;
    if (!row) return;
    $("drops-heading").textContent = say("dropsOf", { name: row.name });
    const body = document.querySelector("#drops tbody");
    body.replaceChildren();
    for (const drop of drops.filter((d) => d.pupil === row.id)) {
      const tr = element("tr");
      cell(tr, numberFormat.format(drop.number), "number");
      cell(tr, numberFormat.format(drop.height), "number");
      cell(tr, numberFormat.format(drop.distance), "number");
      cell(tr, decimalFormat.format(drop.right_distance), "number");
      cell(tr, typeof drop.metres_off === "number" ? signed(drop.metres_off) : "—", "number");
      cell(tr, verdict(drop.hit), drop.hit ? "hit" : "miss");
      cell(tr, timeFormat.format(new Date(drop.received_at)));
      body.append(tr);
    }
  }

  // --- The plot ------------------------------------------------------------------------------

  function svg(tag, attributes = {}, text) {
    const made = document.createElementNS(kSvg, tag);
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, String(value));
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // x: metres off the right S; y: a line a pupil (in the table's order) or the time of the drop.
  // The bands of S that hit at each height are drawn above, on the same x.
  function renderPlot() {
    const width = 1000;
    const left = 250;
    const right = 30;
    const lineHeight = 34;
    const plotted = drops.filter((drop) => typeof drop.metres_off === "number");
    // Wide enough for every drop and every band, drawn to a round number of metres.
    let farthest = plotted.reduce((most, drop) => Math.max(most, Math.abs(drop.metres_off)), 0);
    for (const band of bands) {
      for (const [from, to] of band.hits || []) {
        farthest = Math.max(farthest, Math.abs(from - band.right_distance), Math.abs(to - band.right_distance));
      }
    }
    const reach = Math.min(200, Math.max(20, Math.ceil(farthest / 10) * 10));
    const x = (off) => left + ((Math.max(-reach, Math.min(reach, off)) + reach) / (2 * reach)) * (width - left - right);

    const bandTop = 40;
    const bandRows = bands.length;
    const top = bandTop + bandRows * lineHeight + 40;
    const rows = sortedPupils();
    const lineOf = new Map(rows.map((row, i) => [row.id, i]));
    const times = plotted.map((drop) => drop.received_at);
    const first = times.length ? Math.min(...times) : 0;
    const lastTime = times.length ? Math.max(...times) : 0;
    const bodyHeight = plotBy === "pupil" ? Math.max(1, rows.length) * lineHeight : 400;
    const height = top + bodyHeight + 100;
    const y = (drop) => {
      if (plotBy === "pupil") return top + (lineOf.get(drop.pupil) ?? 0) * lineHeight + lineHeight / 2;
      const span = Math.max(1, lastTime - first);
      return top + 15 + ((drop.received_at - first) / span) * (bodyHeight - 30);
    };

    const picture = svg("svg", { viewBox: `0 0 ${width} ${height}`, role: "img", "aria-labelledby": "plot-title plot-desc", id: "plot" });
    picture.append(svg("title", { id: "plot-title" }, say("plotHeading")));
    const figures = summaryFigures();
    picture.append(svg("desc", { id: "plot-desc" }, say("plotDescription", { drops: figures.drops, hits: plotted.filter((d) => d.hit).length })));

    // The scale: a line every 10 m (every 50 m when far), the right S stronger.
    const step = reach <= 30 ? 10 : reach <= 100 ? 20 : 50;
    const axis = svg("g", { class: "axis" });
    for (let off = -Math.floor(reach / step) * step; off <= reach; off += step) {
      axis.append(svg("line", { x1: x(off), x2: x(off), y1: bandTop - 10, y2: top + bodyHeight, class: off === 0 ? "zero" : "grid" }));
      axis.append(svg("text", { x: x(off), y: top + bodyHeight + 30, class: "tick", "text-anchor": "middle" }, signed(off)));
    }
    axis.append(svg("text", { x: (left + width - right) / 2, y: top + bodyHeight + 62, class: "label", "text-anchor": "middle" }, say("plotAxis")));
    axis.append(svg("text", { x: (left + width - right) / 2, y: top + bodyHeight + 90, class: "label", "text-anchor": "middle" }, say("plotAxisLate")));
    picture.append(axis);

    const bandGroup = svg("g", { class: "bands" });
    bands.forEach((band, i) => {
      const lineY = bandTop + i * lineHeight;
      bandGroup.append(svg("text", { x: left - 12, y: lineY + lineHeight / 2 + 7, class: "tick", "text-anchor": "end" }, say("bandHeight", { height: band.height })));
      for (const [from, to] of band.hits || []) {
        const x1 = x(from - band.right_distance - 0.5);
        const x2 = x(to - band.right_distance + 0.5);
        bandGroup.append(svg("rect", { x: x1, y: lineY + 6, width: Math.max(3, x2 - x1), height: lineHeight - 12, class: "band" }));
      }
    });
    picture.append(bandGroup);

    const labels = svg("g", { class: "names" });
    if (plotBy === "pupil") {
      rows.forEach((row, i) => {
        const name = [...row.name].length > 16 ? [...row.name].slice(0, 15).join("") + "…" : row.name;
        labels.append(svg("text", { x: left - 12, y: top + i * lineHeight + lineHeight / 2 + 7, class: "tick", "text-anchor": "end" }, name));
      });
    } else if (times.length) {
      for (const [time, at] of [[first, top + 15], [lastTime, top + bodyHeight - 15]]) {
        labels.append(svg("text", { x: left - 12, y: at + 7, class: "tick", "text-anchor": "end" }, timeFormat.format(new Date(time))));
      }
    }
    picture.append(labels);

    const marks = svg("g", { class: "marks" });
    for (const drop of plotted) {
      const cx = x(drop.metres_off);
      const cy = y(drop);
      const row = pupils.get(drop.pupil);
      const mark = drop.hit
        ? svg("circle", { cx, cy, r: 9, class: "hit" })
        : svg("path", { d: `M${cx - 8},${cy - 8}L${cx + 8},${cy + 8}M${cx - 8},${cy + 8}L${cx + 8},${cy - 8}`, class: "miss" });
      mark.dataset.drop = dropKey(drop);
      mark.dataset.off = drop.metres_off;
      mark.append(svg("title", {}, say("plotMark", { name: row ? row.name : "", s: drop.distance, off: signed(drop.metres_off), verdict: verdict(drop.hit) })));
      marks.append(mark);
    }
    picture.append(marks);

    const legend = svg("g", { class: "legend" });
    const legendY = 18;
    legend.append(svg("circle", { cx: left + 10, cy: legendY, r: 9, class: "hit" }));
    legend.append(svg("text", { x: left + 26, y: legendY + 7, class: "tick" }, say("hit")));
    const mx = left + 170;
    legend.append(svg("path", { d: `M${mx - 8},${legendY - 8}L${mx + 8},${legendY + 8}M${mx - 8},${legendY + 8}L${mx + 8},${legendY - 8}`, class: "miss" }));
    legend.append(svg("text", { x: mx + 16, y: legendY + 7, class: "tick" }, say("miss")));
    if (bands.length) {
      legend.append(svg("rect", { x: left + 330, y: legendY - 10, width: 30, height: 20, class: "band" }));
      legend.append(svg("text", { x: left + 368, y: legendY + 7, class: "tick" }, say("bandLegend")));
    }
    picture.append(legend);

    $("plot-holder").replaceChildren(picture);
  }

  // --- The lessons ---------------------------------------------------------------------------

  // Asks a question in the page's own dialog: true for yes; with `field` ({ label, value }), the
  // text typed, null for no.
  function ask(text, yes, field) {
    const dialog = $("ask");
    $("ask-text").textContent = text;
    $("ask-yes").textContent = yes;
    $("ask-field").hidden = !field;
    if (field) {
      $("ask-label").textContent = field.label;
      $("ask-input").value = field.value;
    }
    const opener = document.activeElement;
    return new Promise((resolve) => {
      const form = $("ask-form");
      const finish = (answer) => {
        form.removeEventListener("submit", submitted);
        dialog.removeEventListener("cancel", cancelled);
        dialog.close();
        if (opener && opener.isConnected) opener.focus();
        resolve(answer);
      };
      const submitted = (event) => {
        event.preventDefault();
        const yesPressed = (event.submitter || document.activeElement) !== $("ask-no");
        finish(yesPressed ? (field ? $("ask-input").value : true) : field ? null : false);
      };
      const cancelled = (event) => {
        event.preventDefault();
        finish(field ? null : false);
      };
      form.addEventListener("submit", submitted);
      dialog.addEventListener("cancel", cancelled);
      dialog.showModal();
      (field ? $("ask-input") : $("ask-no")).focus();
    });
  }

  async function renameLesson(shown) {
    const title = await ask(say("renameQuestion", { title: shown.title }), say("rename"), { label: say("newTitle"), value: shown.title });
    if (title === null || title.trim() === "" || title === shown.title) return;
    await act(async () => {
      const answer = await api("PATCH", `/api/teacher/lessons/${shown.id}`, { title: title.trim() });
      await loadLessons();
      if (lesson && lesson.id === shown.id) lesson = { ...lesson, ...answer.lesson };
    });
  }

  // Deleting is the only way a lesson's data goes: it is asked twice.
  async function deleteLesson(shown) {
    if (!(await ask(say("deleteQuestion", { title: shown.title, pupils: shown.pupils, drops: shown.drops }), say("delete")))) return;
    if (!(await ask(say("deleteAgain", { title: shown.title }), say("deleteForGood")))) return;
    await act(async () => {
      await api("DELETE", `/api/teacher/lessons/${shown.id}`, { confirm: shown.id });
      await loadLessons();
      if (lesson && lesson.id === shown.id) takeLessonView(await api("GET", `/api/teacher/lessons/${currentId}`));
    });
  }

  // The lesson's two tables as the server writes them, each saved as a file of its own.
  async function exportLesson(id) {
    for (const table of ["pupils", "drops"]) {
      const response = await fetch(`/api/teacher/lessons/${id}/${table}.csv?lang=${language}`, { headers: authorization, cache: "no-store" });
      if (response.status === 401) throw new KeyRefused();
      if (!response.ok) throw new Error(String(response.status));
      const blob = await response.blob();
      const named = /filename="([^"]+)"/.exec(response.headers.get("Content-Disposition") || "");
      const link = element("a");
      link.href = URL.createObjectURL(blob);
      link.download = named ? named[1] : `lesson-${id}-${table}.csv`;
      link.hidden = true;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }
  }

  // The list is made again only when something in it changed: a control the teacher is about to
  // press stays the same control.
  let lessonsShown = "";
  function renderLessons() {
    const signature = JSON.stringify([lessons, lesson.id, currentId, pupils.size, drops.length]);
    if (signature === lessonsShown) return;
    lessonsShown = signature;
    const body = document.querySelector("#lessons tbody");
    const focusedAction = document.activeElement && body.contains(document.activeElement) ? document.activeElement.dataset.action : undefined;
    body.replaceChildren();
    for (const shown of lessons.slice().reverse()) {
      const tr = element("tr");
      if (shown.id === lesson.id) tr.classList.add("shown");
      const title = element("th", shown.title);
      title.scope = "row";
      tr.append(title);
      cell(tr, dateTimeFormat.format(new Date(shown.created_at)));
      // The lesson shown counts on live; the others as the list gave them.
      const live = shown.id === lesson.id;
      cell(tr, numberFormat.format(live ? pupils.size : shown.pupils), "number");
      cell(tr, numberFormat.format(live ? drops.length : shown.drops), "number");
      cell(tr, lessonState(shown) + (shown.id === currentId ? " · " + say("currentLesson") : ""));
      const actions = cell(tr, null, "actions");
      const made = [
        ["open", () => act(() => showLesson(shown.id))],
        ["rename", () => renameLesson(shown)],
        ["exportCsv", () => act(() => exportLesson(shown.id))],
        ["delete", () => deleteLesson(shown)],
      ];
      for (const [word, action] of made) {
        const control = button(say(word), action, say(word + "Lesson", { title: shown.title }));
        control.dataset.action = `${word}:${shown.id}`;
        if (word === "open" && shown.id === lesson.id) control.disabled = true;
        actions.append(control, " ");
      }
      body.append(tr);
    }
    if (focusedAction) {
      const again = body.querySelector(`button[data-action="${CSS.escape(focusedAction)}"]`);
      if (again && !again.disabled) again.focus();
    }
  }

  async function newLesson(event) {
    event.preventDefault();
    const typed = $("new-title").value.trim();
    const list = $("new-class-list").value.split("\n").map((line) => line.trim()).filter(Boolean);
    const body = { title: typed || dateTimeFormat.format(new Date()), asks_class: $("new-asks-class").checked };
    if (list.length) body.class_list = list;
    await act(async () => {
      const answer = await api("POST", "/api/teacher/lessons", body);
      await loadLessons();
      openPupil = null;
      takeLessonView(await api("GET", `/api/teacher/lessons/${answer.lesson.id}`));
      $("new-title").value = "";
      $("new-class-list").value = "";
      $("new-asks-class").checked = false;
    });
  }

  function steer(change) {
    return () =>
      act(async () => {
        const answer = await api("PATCH", `/api/teacher/lessons/${lesson.id}`, change);
        lesson = { ...lesson, ...answer.lesson };
        await loadLessons();
      });
  }

  async function endLesson() {
    if (!(await ask(say("endQuestion", { title: lesson.title }), say("endLesson")))) return;
    await steer({ ended: true })();
  }

  // --- The start -----------------------------------------------------------------------------

  // Without the key, or with one the server refuses, nothing of the class stays on the page.
  function refuse(why) {
    refused = true;
    const view = $("class-view");
    if (view) view.remove();
    $("status").textContent = "";
    $("message").textContent = say(why);
    $("message").hidden = false;
  }

  function wire() {
    for (const th of document.querySelectorAll("#pupils th[data-sort]")) {
      th.querySelector("button").addEventListener("click", () => {
        const by = th.dataset.sort;
        // Names read A to Z first; scores and activity best and latest first.
        sort = sort.by === by ? { by, descending: !sort.descending } : { by, descending: by !== "name" };
        render();
      });
    }
    for (const radio of document.querySelectorAll('input[name="plot-by"]')) {
      radio.addEventListener("change", () => {
        plotBy = radio.value;
        renderPlot();
      });
    }
    $("drops-close").addEventListener("click", () => {
      const back = document.querySelector(`#pupils button[data-pupil="${CSS.escape(String(openPupil))}"]`);
      openPupil = null;
      renderPupilDrops();
      if (back) back.focus();
    });
    $("drops-heading").tabIndex = -1;
    $("pause").addEventListener("click", steer({ paused: true }));
    $("resume").addEventListener("click", steer({ paused: false }));
    $("end").addEventListener("click", endLesson);
    $("export").addEventListener("click", () => act(() => exportLesson(lesson.id)));
    $("print").addEventListener("click", () => window.print());
    $("new-lesson").addEventListener("submit", newLesson);
    $("new-title").placeholder = dateTimeFormat.format(new Date());
  }

  async function start() {
    applyWords();
    if (!key) return refuse("noKey");
    wire();
    setStatus("connecting");
    try {
      await loadLessons();
      await loadBands();
      await showLesson(currentId);
    } catch (error) {
      if (error instanceof KeyRefused) return refuse("wrongKey");
      setStatus("offline");
    }
    $("class-view").hidden = false;
    setInterval(() => {
      if (!refused && lesson) renderPupils();
    }, kAgoTickMs);
    // Only who is connected is taken from the quiet reading: everything else comes from the
    // feed, and a change the feed brought meanwhile is not undone by an older answer.
    setInterval(() => {
      if (refused || !lesson || $("status").dataset.state !== "online") return;
      const shownId = lesson.id;
      api("GET", `/api/teacher/lessons/${shownId}`).then((view) => {
        if (!lesson || lesson.id !== shownId) return;
        for (const fresh of view.pupils) {
          const row = pupils.get(fresh.id);
          if (row) row.connected = fresh.connected;
        }
        renderPupils();
      }, () => {});
    }, kQuietReloadMs);
    listen();
  }

  start();
})();
