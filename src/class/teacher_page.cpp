#include "class/teacher_page.h"

namespace bombdrop::classroom {
namespace {

constexpr std::string_view kHtml = R"html(<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Задание 5 — журнал урока</title>
<link rel="icon" href="data:,">
<link rel="stylesheet" href="/teacher.css">
<script src="/teacher.js" defer></script>
</head>
<body>
<h1 id="title">Журнал урока</h1>
<p id="status" role="status">Загрузка…</p>
<section id="requests-part" hidden>
<h2>Просят войти с другого устройства</h2>
<ul id="requests"></ul>
</section>
<h2>Ученики</h2>
<table id="pupils">
<thead><tr><th>Имя</th><th>Класс</th><th>Вариант</th><th>Сбросов</th><th>Попаданий</th><th>Последний</th></tr></thead>
<tbody></tbody>
</table>
<h2>Сбросы</h2>
<table id="drops">
<thead><tr><th>Имя</th><th>№</th><th>Высота</th><th>S</th><th>Верное S</th><th>Итог</th><th>Время, с</th></tr></thead>
<tbody></tbody>
</table>
</body>
</html>
)html";

constexpr std::string_view kScript = R"js('use strict';
// The teacher's key comes from the address's #key=..., never from its path or query, and goes
// only in the Authorization header: it reaches no log.
(() => {
  const key = new URLSearchParams(location.hash.slice(1)).get('key') || '';
  const headers = {Authorization: 'Bearer ' + key};
  let lesson = null;
  const pupils = new Map();
  const drops = [];
  const requests = new Map();

  const status = (text) => { document.getElementById('status').textContent = text; };

  async function api(path, options = {}) {
    const response = await fetch(path, {...options, cache: 'no-store',
                                        headers: {...headers, ...(options.headers || {})}});
    const body = await response.json().catch(() => ({}));
    if (!response.ok) throw new Error(body.message || String(response.status));
    return body;
  }

  function cell(row, text) {
    const td = document.createElement('td');
    td.textContent = text;
    row.appendChild(td);
  }

  function render() {
    document.getElementById('title').textContent = lesson ? lesson.title : 'Журнал урока';
    const pupilRows = document.querySelector('#pupils tbody');
    pupilRows.replaceChildren();
    for (const pupil of pupils.values()) {
      const own = drops.filter((d) => d.pupil === pupil.id);
      const last = own[own.length - 1];
      const row = document.createElement('tr');
      cell(row, pupil.name);
      cell(row, pupil.class || '');
      cell(row, String(pupil.variant));
      cell(row, String(own.length));
      cell(row, String(own.filter((d) => d.hit).length));
      cell(row, last ? (last.hit ? 'попал' : 'мимо') : '');
      pupilRows.appendChild(row);
    }
    const dropRows = document.querySelector('#drops tbody');
    dropRows.replaceChildren();
    for (const drop of drops.slice().reverse()) {
      const row = document.createElement('tr');
      const pupil = pupils.get(drop.pupil);
      cell(row, pupil ? pupil.name : '?');
      cell(row, String(drop.number));
      cell(row, String(drop.height));
      cell(row, String(drop.distance));
      cell(row, drop.right_distance.toFixed(1));
      cell(row, drop.hit ? 'попал' : 'мимо');
      cell(row, (drop.latency_ms / 1000).toFixed(1));
      dropRows.appendChild(row);
    }
    const list = document.getElementById('requests');
    list.replaceChildren();
    for (const request of requests.values()) {
      const item = document.createElement('li');
      const name = document.createElement('span');
      name.textContent = request.name + ' ';
      item.appendChild(name);
      for (const [label, allow] of [['Впустить', true], ['Отказать', false]]) {
        const button = document.createElement('button');
        button.textContent = label;
        button.addEventListener('click', () => answer(request.id, allow));
        item.appendChild(button);
      }
      list.appendChild(item);
    }
    document.getElementById('requests-part').hidden = requests.size === 0;
  }

  async function answer(id, allow) {
    try {
      await api('/api/teacher/requests/' + id, {method: 'POST',
        headers: {'Content-Type': 'application/json'}, body: JSON.stringify({allow})});
      requests.delete(id);
      render();
    } catch (error) {
      status('Ошибка: ' + error.message);
    }
  }

  async function load() {
    const list = await api('/api/teacher/lessons');
    const view = await api('/api/teacher/lessons/' + list.current);
    lesson = view.lesson;
    pupils.clear();
    for (const pupil of view.pupils) pupils.set(pupil.id, pupil);
    drops.length = 0;
    drops.push(...view.drops);
    requests.clear();
    for (const request of view.requests) requests.set(request.id, request);
    render();
  }

  function apply(kind, data) {
    if (kind === 'lesson') return load();
    if (!lesson || data.lesson !== lesson.id) return;
    if (kind === 'join') pupils.set(data.id, data);
    if (kind === 'drop') drops.push(data);
    if (kind === 'request') {
      if (data.state === 'waiting') requests.set(data.id, data); else requests.delete(data.id);
    }
    render();
  }

  // The feed is read with fetch, not EventSource, so that the key travels in a header.
  async function listen() {
    const response = await fetch('/api/teacher/events', {headers, cache: 'no-store'});
    if (!response.ok || !response.body) throw new Error(String(response.status));
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
    let buffer = '';
    status('На связи');
    for (;;) {
      const {value, done} = await reader.read();
      if (done) break;
      buffer += value;
      let end;
      while ((end = buffer.indexOf('\n\n')) >= 0) {
        const block = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        let kind = '';
        let data = '';
        for (const line of block.split('\n')) {
          if (line.startsWith('event: ')) kind = line.slice(7);
          if (line.startsWith('data: ')) data += line.slice(6);
        }
        if (kind && data) await apply(kind, JSON.parse(data));
      }
    }
  }

  async function run() {
    for (;;) {
      try {
        await load();
        await listen();
      } catch (error) {
        status('Нет связи с сервером: ' + error.message);
      }
      await new Promise((resolve) => setTimeout(resolve, 2000));
    }
  }
  run();
})();
)js";

constexpr std::string_view kStyle = R"css(body { font-family: sans-serif; margin: 1em 2em; }
table { border-collapse: collapse; margin-bottom: 1.5em; }
th, td { border: 1px solid #999; padding: 0.2em 0.6em; text-align: left; }
th { background: #eee; }
#status { color: #555; }
button { margin-left: 0.5em; }
)css";

constexpr EmbeddedFile kFiles[] = {
    {"/teacher", "text/html; charset=utf-8", kHtml},
    {"/teacher.js", "text/javascript; charset=utf-8", kScript},
    {"/teacher.css", "text/css; charset=utf-8", kStyle},
};

}  // namespace

const EmbeddedFile* TeacherPageFile(std::string_view path) {
  for (const EmbeddedFile& file : kFiles) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace bombdrop::classroom
