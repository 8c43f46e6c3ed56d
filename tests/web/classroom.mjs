// A classroom for the teacher's page: a real bombdrop-class started on a free port of 127.0.0.1
// with a database of its own, and simulated pupils who join and drop through its interface from
// node, each from an address of his own in 127.0.0.0/8 (as the pupils of a classroom come from
// computers of their own, and the server's limits count per address).
//
// Environment (scripts/web sets it): BOMBDROP_CLASS_SERVER the host build's bombdrop-class.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { freePort } from "./class_pupil.mjs";
import { rightDistance } from "./task.mjs";

const serverProgram = process.env.BOMBDROP_CLASS_SERVER;
if (!serverProgram) throw new Error("BOMBDROP_CLASS_SERVER is not set: run the browser tests through scripts/web --test");


// bombdrop-class with a database in a folder of its own, `page` served to the pupils when
// given; resolves once it prints the teacher's address, with the key in it. halt() and resume()
// stop it and start it again on the same port and database; stop() ends it and removes the folder.
export async function startClassServer({ page, language = "en" } = {}) {
  const folder = mkdtempSync(join(tmpdir(), "bombdrop-teacher-"));
  const port = await freePort();
  const args = ["--listen", "127.0.0.1", "--port", String(port), "--database", join(folder, "class.sqlite"), "--language", language];
  if (page) args.push("--page", page);
  let child = null;
  const launch = () => {
    child = spawn(serverProgram, args, { stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`bombdrop-class did not start: ${output}`)), 20000);
      const read = (chunk) => {
        output += chunk;
        const found = /#key=([0-9a-f]+)/.exec(output);
        if (found && /listening on/.test(output)) {
          clearTimeout(timer);
          resolve(found[1]);
        }
      };
      child.stdout.on("data", read);
      child.stderr.on("data", read);
      child.once("exit", (status) => {
        clearTimeout(timer);
        reject(new Error(`bombdrop-class ended (${status}): ${output}`));
      });
    });
  };
  const halt = () =>
    new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      child.removeAllListeners("exit");
      child.once("exit", () => resolve());
      child.kill("SIGTERM");
    });
  const key = await launch();
  const base = `http://127.0.0.1:${port}`;
  return {
    port,
    key,
    base,
    teacherUrl: (query = "", hash = `#key=${key}`) => `${base}/teacher${query}${hash}`,
    // The teacher's interface, with the key: the answer's JSON, or the text with `raw`.
    async teacher(method, path, body, { raw = false } = {}) {
      const response = await fetch(base + path, {
        method,
        headers: { Authorization: `Bearer ${key}`, ...(body === undefined ? {} : { "Content-Type": "application/json" }) },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await response.text();
      if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`);
      return raw ? text : JSON.parse(text);
    },
    // Stopped and started again on the same port and database.
    async halt() {
      await halt();
    },
    async resume() {
      await launch();
    },
    async stop() {
      await halt();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// One request from `address` (node's fetch cannot choose the address it sends from).
function send(server, address, method, path, body, token) {
  const data = body === undefined ? null : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const headers = { Connection: "close" };
    if (data) Object.assign(headers, { "Content-Type": "application/json", "Content-Length": data.length });
    if (token) headers.Authorization = `Bearer ${token}`;
    const sent = request({ host: "127.0.0.1", port: server.port, localAddress: address, method, path, headers }, (response) => {
      let text = "";
      response.setEncoding("utf8");
      response.on("data", (chunk) => (text += chunk));
      response.on("end", () => resolve({ status: response.statusCode, body: text ? JSON.parse(text) : null }));
    });
    sent.on("error", reject);
    if (data) sent.write(data);
    sent.end();
  });
}

// The right S at a height, as the program works it out.
export { rightDistance };

// A simulated pupil at `address`: join() then drop(height, distance, hit).
export function pupilAt(server, address, name, device = "browser") {
  let token = null;
  let number = 0;
  let variant = null;
  return {
    name,
    address,
    device,
    get variant() {
      return variant;
    },
    async join() {
      const answer = await send(server, address, "POST", "/api/join", { name, device });
      if (answer.status !== 200) throw new Error(`${name} could not join: ${answer.status} ${JSON.stringify(answer.body)}`);
      token = answer.body.token;
      variant = answer.body.pupil.variant;
      return answer.body;
    },
    async drop(height, distance, hit) {
      number += 1;
      const began = Date.now() - 5000;
      const record = {
        number,
        height,
        distance,
        right_distance: rightDistance(height),
        hit,
        began,
        latency_ms: 4000,
        variant,
        language: "ru",
      };
      const answer = await send(server, address, "POST", "/api/drops", record, token);
      if (answer.status !== 200) throw new Error(`${name}'s drop ${number}: ${answer.status} ${JSON.stringify(answer.body)}`);
      return record;
    },
  };
}

// The class of the tests: `count` pupils, each from 127.0.1.N. The names a classroom gives,
// and among them one made to break a page that takes names for HTML.
export const kHostileName = `<script>alert("x")</script> O'Нэйл "Ёж" 🚀`;
export function classOf(server, count) {
  const first = ["Иванова Анна", "Петренко Олена", "Kowalski Jan", "Сидоров Пётр", "Мельник Тарас", "Smith Emma", "Лукашевич Алесь", "Кузнецова Мария"];
  const pupils = [];
  for (let i = 0; i < count; ++i) {
    const name = i === 3 ? kHostileName : `${first[i % first.length]} ${i + 1}`;
    pupils.push(pupilAt(server, `127.0.1.${i + 1}`, name, i % 5 === 4 ? "program" : "browser"));
  }
  return pupils;
}
