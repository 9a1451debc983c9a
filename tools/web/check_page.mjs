// Plays the built page in headless Chromium on a phone's screen (390 x 844 CSS pixels, pixel ratio 3,
// touch) through the DevTools protocol and checks it: the first frame within 3 s of the load, the home
// screen, Start and level 0 won by touch events, sound held until the first touch, the Android side's calls
// at the page's bridge, progress kept by a reload and by a new tab, the portrait game between bars in a
// wide window, game time stopped while the page is hidden, Back pausing a level, a lost WebGL context
// rebuilt, no WebGL complaint, a web request answered through the browser's fetch, scenarios whose page
// trace equals the desktop's expected trace, a level's picture against the desktop's, and a download of at
// most 10 MB compressed. Prints the frame time it measures on the level.
//   node tools/web/check_page.mjs WEB_FOLDER [--scenario NAME]... [--screenshot-of NAME:SECONDS:DESKTOP.png]...
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { gzipSync, inflateSync } from "node:zlib";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const folder = args[0];
const scenarios = [];
const shots = [];  // NAME:SECONDS:DESKTOP.png
for (let i = 1; i < args.length; i++) {
  if (args[i] === "--scenario") scenarios.push(args[++i]);
  else if (args[i] === "--screenshot-of") shots.push(args[++i]);
}

// An 8-bit RGB or RGBA PNG as {width, height, channels, pixels}.
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, type = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos), kind = buffer.toString("ascii", pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (kind === "IHDR") { width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9]; if (body[8] !== 8) throw new Error("not 8-bit"); }
    if (kind === "IDAT") data.push(body);
    pos += 12 + length;
  }
  const channels = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (!channels) throw new Error(`PNG colour type ${type}`);
  const raw = inflateSync(Buffer.concat(data)), stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0, b = y ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a; else if (filter === 2) v += b; else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}
let passed = 0, failed = 0;
function check(name, ok, detail = "") {
  if (ok) passed++; else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? `: ${detail}` : ""}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's server, on a free port of the loopback.
const server = spawn("python3", ["-B", join(here, "serve.py"), folder, "--port", "0", "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
const address = await new Promise((resolve, reject) => {
  server.stdout.on("data", (d) => { const m = /http:\/\/[\d.]+:\d+\//.exec(String(d)); if (m) resolve(m[0]); });
  server.on("exit", () => reject(new Error("serve.py ended")));
});

const profile = mkdtempSync(join(tmpdir(), "chainshot-chromium-"));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  userDataDir: profile,
  args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--autoplay-policy=user-gesture-required",
         ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
});
const glComplaints = [];
const pageErrors = [];
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function open(query = "?trace") {
  const page = await browser.newPage();
  await page.setViewport(phone);
  page.on("pageerror", (e) => { pageErrors.push(e.message); console.log(`page error: ${e.message}`); });
  // WebGL's complaints about the renderer's calls: a GL call that WebGL 2 does not take shows here.
  page.on("console", (m) => { if (/WebGL: |\[\.WebGL-|GL_INVALID|GL ERROR/.test(m.text()) && !/^\[(info|error)\] /.test(m.text())) glComplaints.push(m.text()); });
  await page.goto(address + query);
  return page;
}
async function waitFor(page, fn, arg, timeout = 60000) {
  return page.waitForFunction(fn, { timeout, polling: 100 }, arg);
}
async function trace(page) { return page.evaluate(() => window.chainshotPage.trace.join("\n")); }
async function gameTime(page) { return page.evaluate(() => Module._chainshot_game_time()); }
// A tap at CSS pixels through the DevTools protocol's touch events.
const sessions = new WeakMap();
async function touch(page, type, x, y) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  await sessions.get(page).send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
}
async function tapObject(page, path) {
  const probe = await page.evaluate((p) => window.chainshotPage.probe(p), path);
  if (!probe.found) return false;
  const x = (probe.x + probe.width / 2) / 3, y = (probe.y + probe.height / 2) / 3;
  await touch(page, "touchStart", x, y);
  await sleep(80);
  await touch(page, "touchEnd", x, y);
  return true;
}
async function waitTrace(page, text, timeout = 30000) {
  try { await waitFor(page, (t) => window.chainshotPage.trace.some((l) => l.includes(t)), text, timeout); return true; }
  catch { return false; }
}

try {
  // ---- first visit: load, home screen, a win by touch ----
  const started = Date.now();
  let page = await open();
  await waitFor(page, () => ["playing", "failed"].includes(window.chainshotPage.state));
  const loaded = await page.evaluate(() => ({ ...window.chainshotPage, trace: undefined, log: window.chainshotPage.log.slice(-5) }));
  check("the page plays", loaded.state === "playing", loaded.error || "");
  const firstFrame = loaded.firstFrameAt / 1000;
  check("first frame within 3 s of the load", firstFrame <= 3, `${firstFrame.toFixed(2)} s (${((Date.now() - started) / 1000).toFixed(1)} s with the browser's start)`);
  const homeShown = await waitTrace(page, "scene Game");
  await sleep(1500);
  const home = await page.evaluate(() => window.chainshotPage.probe("Canvas/Home Screen/Start Button"));
  check("the home screen shows", homeShown && home.found && home.scene === "Game", JSON.stringify(home));
  await page.screenshot({ path: join(folder, "..", "web-home.png") });

  // Headless Chromium lets sound start at once: held here as a phone's browser holds it until a touch.
  await page.evaluate(() => window.chainshotPage.holdSound());
  const soundBefore = await page.evaluate(() => window.chainshotPage.soundStates());
  check("Start pressed by touch", await tapObject(page, "Canvas/Home Screen/Start Button"));
  await sleep(300);
  const soundAfter = await page.evaluate(() => window.chainshotPage.soundStates());
  check("sound starts on the first touch", soundAfter.length > 0 && soundAfter.every((s) => s === "running"),
        `${soundBefore.join(",") || "no AudioContext"} -> ${soundAfter.join(",")}`);
  check("play begins", await waitTrace(page, "play begins"));
  await sleep(300);
  // Level 0: a straight shot, pressing on the ball (the middle of the screen, 0.45 of its height up).
  const screen = (await page.evaluate(() => window.chainshotPage.probe(""))).screen;
  const bx = (screen[0] + screen[2] * 0.5) / 3, by = (phone.height * 3 - (screen[1] + screen[3] * 0.45)) / 3;
  await touch(page, "touchStart", bx, by);
  await sleep(100);
  await touch(page, "touchEnd", bx, by);
  check("level 0 won by touch", await waitTrace(page, "GameWin", 20000) || await waitTrace(page, "current_level = int 1", 1));
  const stored = await waitTrace(page, "level = int 1", 10000);
  const calls = await page.evaluate(() => window.chainshotBridge.calls.map((c) => c[0]));
  const wanted = ["removeSlash", "initAds", "customEvent", "isPackageInstalled", "isBannerAdShown", "showBannerAd"];
  check("the Android side's calls reach the page's bridge", wanted.every((m) => calls.includes(m)),
        [...new Set(calls)].join(", "));
  await page.screenshot({ path: join(folder, "..", "web-win.png") });
  // Frame time over the level's last frames.
  const stats = (list) => { const l = list.slice().sort((a, b) => a - b); return `median ${l[Math.floor(l.length / 2)].toFixed(1)} ms, 95th percentile ${l[Math.floor(l.length * 0.95)].toFixed(1)} ms`; };
  const timing = await page.evaluate(() => ({ work: window.chainshotPage.frameMs.slice(), apart: window.chainshotPage.frameApartMs.slice() }));
  console.log(`frame time on level 0, ${timing.work.length} frames: the game's work ${stats(timing.work)}; ` +
              `frames apart ${stats(timing.apart)} (headless Chromium drawing on SwiftShader at 1170 x 2532)`);
  await waitFor(page, () => window.chainshotPage.storedWrites > 0, null, 10000).catch(() => {});
  await sleep(1000);

  // ---- a reload keeps the progress; so does a new tab after the old one closed ----
  await page.reload();
  await waitFor(page, () => ["playing", "failed"].includes(window.chainshotPage.state));
  await waitTrace(page, "scene Game");
  const settings = await trace(page);
  check("a reload keeps the progress", stored && /current_level = int 1/.test(settings) && !/current_level = int 0/.test(settings),
        (settings.match(/.*current_level.*/g) || []).slice(0, 3).join(" | "));
  await page.close();
  page = await open();
  await waitFor(page, () => ["playing", "failed"].includes(window.chainshotPage.state));
  await waitTrace(page, "scene Game");
  const again = await trace(page);
  check("a closed tab keeps the progress", /current_level = int 1/.test(again) && !/current_level = int 0/.test(again), (again.match(/.*current_level.*/g) || []).slice(0, 2).join(" | "));

  // ---- a wide window: the portrait game between bars, the canvas in device pixels ----
  await page.setViewport({ ...phone, width: 844, height: 390 });
  await sleep(500);
  const wide = await page.evaluate(() => ({ ...window.chainshotPage.probe(""), canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height] }));
  check("a wide window shows the portrait game between bars", wide.canvas[0] === 844 * 3 && wide.canvas[1] === 390 * 3 &&
        wide.screen[0] > 0 && wide.screen[2] < wide.screen[3], `canvas ${wide.canvas.join("x")}, game ${wide.screen.slice(2).join("x")} at x ${wide.screen[0]}`);
  await page.screenshot({ path: join(folder, "..", "web-wide.png") });
  await page.setViewport(phone);
  await sleep(500);

  // ---- hidden is paused; Back pauses ----
  await sleep(1000);
  // Hidden as the browser reports a tab sent to the background: the page's visibility and its event.
  await page.evaluate(() => { Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
                              document.dispatchEvent(new Event("visibilitychange")); });
  await sleep(200);
  const before = await gameTime(page);
  await sleep(1000);
  const during = await gameTime(page);
  check("a hidden page stops game time", during === before && await page.evaluate(() => Module._chainshot_paused() === 1),
        `${before.toFixed(3)} s -> ${during.toFixed(3)} s over a second hidden`);
  await page.evaluate(() => { Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
                              document.dispatchEvent(new Event("visibilitychange")); });
  await sleep(1500);
  check("shown again, game time runs", (await gameTime(page)) > during + 0.05);
  check("Start pressed by touch again", await tapObject(page, "Canvas/Home Screen/Start Button"));
  await waitTrace(page, "play begins");
  await sleep(500);
  await page.keyboard.press("Escape");
  const paused = await waitTrace(page, "GameEvent.GamePaused", 5000);
  const t1 = await gameTime(page);
  await sleep(800);
  const t2 = await gameTime(page);
  check("Back pauses the level", paused && Math.abs(t2 - t1) < 0.05, `game time ${t1.toFixed(2)} -> ${t2.toFixed(2)} s`);

  // ---- a lost WebGL context is made again and drawing goes on ----
  const lost = await page.evaluate(async () => {
    const extension = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
    if (!extension) return "no WEBGL_lose_context";
    extension.loseContext();
    await new Promise((r) => setTimeout(r, 300));
    extension.restoreContext();
    await new Promise((r) => setTimeout(r, 1000));
    return `${window.chainshotPage.contextLost || 0} lost, ${window.chainshotPage.contextRestored || 0} restored, ${window.chainshotPage.state}`;
  });
  const renderers = await page.evaluate(() => window.chainshotPage.trace.filter((l) => l.includes("Render: drawing with")).length);
  const rebuilt = renderers >= 2 && /1 lost, 1 restored, playing/.test(lost);
  check("a lost WebGL context is rebuilt", rebuilt, `${lost}; the renderer started ${renderers} times`);
  await page.screenshot({ path: join(folder, "..", "web-after-context-loss.png") });
  await page.close();

  // ---- scenarios: the page's trace is the desktop's ----
  for (const name of scenarios) {
    const p = await open(`?scenario=${name}`);
    await waitFor(p, () => ["scenario done", "failed"].includes(window.chainshotPage.state), null, 180000);
    const got = await p.evaluate(() => window.chainshotTrace || "");
    const want = readFileSync(join(here, "..", "..", "tests", "scenarios", `${name}.expected`), "utf8");
    // A failed web request's reason is the browser's words in the page and curl's on the desktop.
    const plain = (text) => text.trimEnd().split("\n").map((l) => l.replace(/(failed|network error): .*$/, "$1: (reason)"));
    const a = plain(got), b = plain(want);
    let first = -1;
    for (let i = 0; i < Math.max(a.length, b.length); i++) if (a[i] !== b[i]) { first = i; break; }
    check(`scenario ${name}: the page's trace equals the desktop's`, first < 0,
          first < 0 ? `${a.length} lines` : `line ${first + 1}: page "${a[first]}" desktop "${b[first]}"`);
    await p.close();
  }

  // ---- a level's picture against the desktop's (Mesa there, SwiftShader here) ----
  for (const shot of shots) {
    const [name, at, reference] = shot.split(":");
    const want = decodePng(readFileSync(reference));
    const p = await open(`?scenario=render/${name}&screenshot=${at}&width=${want.width}&height=${want.height}`);
    await waitFor(p, () => ["scenario done", "failed"].includes(window.chainshotPage.state), null, 180000);
    const base64 = await p.evaluate(() => window.chainshotScreenshot || "");
    await p.close();
    if (!base64) { check(`picture of ${name} at ${at} s`, false, "the page wrote no picture"); continue; }
    const bytes = Buffer.from(base64, "base64");
    writeFileSync(join(folder, "..", `web-${name}.png`), bytes);
    const got = decodePng(bytes);
    if (got.width !== want.width || got.height !== want.height) { check(`picture of ${name}`, false, `${got.width}x${got.height}`); continue; }
    // Per pixel the largest channel difference; the mean over the picture, and the share of pixels off by
    // more than 64 (edges that a rasteriser places a pixel apart, a different dither of the gradient).
    let sum = 0, off = 0;
    const count = got.width * got.height;
    for (let i = 0; i < count; i++) {
      let d = 0;
      for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(got.pixels[i * got.channels + c] - want.pixels[i * want.channels + c]));
      sum += d;
      if (d > 64) off++;
    }
    const mean = sum / count, share = (100 * off) / count;
    check(`picture of ${name} at ${at} s matches the desktop's`, mean < 4 && share < 2,
          `mean difference ${mean.toFixed(2)} of 255, ${share.toFixed(2)}% of pixels off by more than 64 (${reference})`);
  }

  check("WebGL took every call of the renderer", glComplaints.length === 0, glComplaints.slice(0, 3).join(" | "));

  // ---- the kit's web requests go through the browser's fetch: an HTTP answer reaches the game as one ----
  {
    const p = await open(`?trace&server=${encodeURIComponent(address.replace(/\/$/, ""))}`);
    const answered = await waitTrace(p, "/ads/update.php?appid=com.chainshot.game&platform=android -> 404", 20000);
    const line = await p.evaluate(() => window.chainshotPage.trace.filter((l) => l.includes("update.php")).join(" | "));
    check("a web request is answered through the browser's fetch", answered, line);
    await p.close();
  }

  // ---- another origin that allows the page (CORS) and answers with a body over the size limit ----
  {
    const big = Buffer.alloc(9 << 20, 32);
    const other = createServer((request, response) => {
      // No length given: the limit must hold on what arrives, not on what was announced.
      response.writeHead(404, { "Access-Control-Allow-Origin": "*", "Content-Type": "text/plain" });
      response.end(big);
    });
    await new Promise((r) => other.listen(0, "127.0.0.1", r));
    const p = await open(`?trace&server=${encodeURIComponent(`http://127.0.0.1:${other.address().port}`)}`);
    const capped = await waitTrace(p, "network error: the response body is over the limit of 8388608 bytes", 20000);
    const line = await p.evaluate(() => window.chainshotPage.trace.filter((l) => l.includes("update.php -") || l.includes("platform=android -")).join(" | "));
    check("an answer over the size limit is a network error, as with curl", capped, line);
    // The stopped transfer's browser request must raise nothing into the freed fetch afterwards.
    const frameBefore = await p.evaluate(() => Module._chainshot_game_time());
    await sleep(2000);
    const still = await p.evaluate(() => window.chainshotPage.state);
    check("the page plays on after a stopped transfer", still === "playing" && (await p.evaluate(() => Module._chainshot_game_time())) > frameBefore,
          still);
    await p.close();
    other.close();
  }

  check("the page raised no error", pageErrors.length === 0, pageErrors.slice(0, 3).join(" | "));

  // ---- the download ----
  let raw = 0, compressed = 0;
  for (const name of ["index.html", "chainshot-page.js", "chainshot-bridge.js", "chainshot.js", "chainshot.wasm", "chainshot-assets.zip"]) {
    const bytes = readFileSync(join(folder, name));
    raw += bytes.length;
    compressed += name.endsWith(".zip") ? bytes.length : gzipSync(bytes, { level: 6 }).length;
  }
  const mb = (n) => (n / 1e6).toFixed(2);
  check("the download is at most 10 MB compressed", compressed <= 10e6, `${mb(compressed)} MB gzip-compressed (${mb(raw)} MB as stored)`);
} finally {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
