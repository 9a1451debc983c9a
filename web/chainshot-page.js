// The page around the game: downloads the game and its assets with a loading bar, keeps the stored
// settings in IndexedDB, sizes the canvas to the page in device pixels, turns touches, the mouse and
// keys into the game's input, pauses while the page is hidden, starts sound on the first touch, rebuilds
// a lost WebGL context and drives the frames. With ?scenario=NAME it runs scenarios/NAME.json headless
// instead and shows its trace (window.chainshotTrace); with &screenshot=SECONDS it also draws the
// scenario on the canvas and keeps that frame as a PNG (window.chainshotScreenshot, base64).
"use strict";

(() => {
  const query = new URLSearchParams(location.search);
  const scenario = query.get("scenario");
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const message = document.getElementById("message");
  const dataDir = "/data";
  const assetsFile = "/chainshot-assets.zip";

  // What the page's checks read.
  const page = window.chainshotPage = {
    state: "loading", error: null, firstFrameAt: null, frameMs: [], frameApartMs: [], downloadBytes: 0, log: [],
    storedWrites: 0, trace: [],
    soundStates: () => audioContexts.map((context) => context.state),
    // Holds the sound as a browser does before the first touch (for the page's checks).
    holdSound: () => Promise.all(audioContexts.map((context) => context.suspend())),
    probe: (path) => JSON.parse(Module.ccall("chainshot_probe", "string", ["string"], [path])),
  };

  function fail(text) {
    page.state = "failed";
    page.error = text;
    status.textContent = text;
    loading.style.display = "flex";
    console.error(text);
  }

  // Sound: browsers hold every AudioContext until the first touch, click or key.
  const audioContexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = function (...args) {
      const context = new Original(...args);
      audioContexts.push(context);
      return context;
    };
    window[name].prototype = Original.prototype;
  }
  function resumeSound() {
    for (const context of audioContexts) if (context.state === "suspended") context.resume();
  }

  // Downloads a file with its progress into `progress[name]`; an ArrayBuffer.
  const progress = {};
  async function download(url, name, expected) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
    const total = Number(response.headers.get("Content-Length")) || expected;
    progress[name] = { loaded: 0, total };
    const reader = response.body.getReader();
    const chunks = [];
    let loaded = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded += value.length;
      progress[name].loaded = loaded;
      showProgress();
    }
    const bytes = new Uint8Array(loaded);
    let offset = 0;
    for (const chunk of chunks) { bytes.set(chunk, offset); offset += chunk.length; }
    page.downloadBytes += loaded;
    return bytes.buffer;
  }
  function showProgress() {
    let loaded = 0, total = 0;
    for (const entry of Object.values(progress)) { loaded += entry.loaded; total += Math.max(entry.total, entry.loaded); }
    fill.style.width = total ? `${Math.min(100, (100 * loaded) / total).toFixed(1)}%` : "0";
  }

  // Canvas pixels: the page's size times the device's pixel ratio.
  function resize() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    Module._chainshot_surface_changed(width, height);
  }

  // The stored files out to IndexedDB; one write at a time, the last change always written.
  let storing = false, storeAgain = false;
  function storeFiles() {
    if (storing) { storeAgain = true; return; }
    storing = true;
    FS.syncfs(false, (error) => {
      storing = false;
      if (error) console.error("Chainshot: the stored settings could not be written to IndexedDB", error);
      else page.storedWrites++;
      if (storeAgain) { storeAgain = false; storeFiles(); }
    });
  }

  function call(name, ...args) {
    const types = args.map((a) => (typeof a === "string" ? "string" : "number"));
    return Module.ccall(name, "number", types, args);
  }

  function marketAddress(url) {
    if (!/^market:\/\//i.test(url)) return url;
    const rest = url.slice("market://".length);
    return rest.startsWith("search") ? `https://play.google.com/store/${rest}` : `https://play.google.com/store/apps/${rest}`;
  }

  window.Module = {
    canvas,
    print: (text) => { page.log.push(text); console.log(text); },
    printErr: (text) => { page.log.push(text); console.warn(text); },
    chainshotBridgeCall(method, args, wantsBool, fallback) {
      const bridge = window.chainshotBridge;
      const fn = bridge && bridge[method];
      if (typeof fn !== "function") {
        console.error(`Chainshot: the page's bridge has no method "${method}"`);
        return wantsBool ? fallback : false;
      }
      try {
        const result = fn.apply(bridge, args);
        return wantsBool ? !!result : result !== false;
      } catch (error) {
        console.error(`Chainshot: the page's bridge failed in "${method}"`, error);
        return wantsBool ? fallback : false;
      }
    },
    chainshotOpenUrl(url) { return window.open(marketAddress(url), "_blank", "noopener") !== undefined; },
    chainshotStoreFiles: () => storeFiles(),
    chainshotTraceLine: (time, kind, text) => page.trace.push(`${time.toFixed(3)} ${kind} ${text}`),
  };

  function play() {
    const bridge = window.chainshotBridge;
    if (bridge && typeof bridge.attach === "function")
      bridge.attach((method, text) => Module.ccall("chainshot_send_message", null, ["string", "string", "string"],
                                                   ["AdsManager", method, String(text)]));
    if (!call("chainshot_create", dataDir, navigator.language || "", assetsFile, query.has("trace") ? 1 : 0,
              query.get("server") || "")) return fail("The game could not start.");
    resize();
    if (!call("chainshot_surface_created")) return fail("This browser gives no WebGL 2.");
    window.addEventListener("resize", resize);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", resize);

    // The primary pointer only: the first finger, or the mouse.
    const point = (event) => {
      const rect = canvas.getBoundingClientRect();
      return [((event.clientX - rect.left) * canvas.width) / rect.width, ((event.clientY - rect.top) * canvas.height) / rect.height];
    };
    let pointer = null;
    canvas.addEventListener("pointerdown", (event) => {
      resumeSound();
      canvas.focus();
      if (!event.isPrimary || pointer !== null || (event.pointerType === "mouse" && event.button !== 0)) return;
      pointer = event.pointerId;
      canvas.setPointerCapture(event.pointerId);
      Module._chainshot_pointer(0, ...point(event));
      event.preventDefault();
    });
    canvas.addEventListener("pointermove", (event) => {
      if (event.pointerId !== pointer) return;
      Module._chainshot_pointer(1, ...point(event));
      event.preventDefault();
    });
    const up = (event) => {
      if (event.pointerId !== pointer) return;
      pointer = null;
      Module._chainshot_pointer(2, ...point(event));
      event.preventDefault();
    };
    canvas.addEventListener("pointerup", up);
    canvas.addEventListener("pointercancel", up);
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    const key = (down) => (event) => {
      resumeSound();
      if (event.repeat) return;
      Module.ccall("chainshot_key", null, ["number", "string"], [down ? 1 : 0, event.key]);
      if (event.key === "Escape" || event.key === " ") event.preventDefault();
    };
    window.addEventListener("keydown", key(true));
    window.addEventListener("keyup", key(false));

    // Hidden is paused: game time stops and the stored settings are written, as on a phone.
    const hidden = () => { Module._chainshot_pause(); storeFiles(); };
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") hidden(); else { Module._chainshot_resume(); last = null; }
    });
    window.addEventListener("pagehide", hidden);

    // A lost context: everything on the GPU is made again once the browser gives the context back.
    canvas.addEventListener("webglcontextlost", (event) => { event.preventDefault(); Module._chainshot_context_lost(); page.contextLost = (page.contextLost || 0) + 1; });
    canvas.addEventListener("webglcontextrestored", () => {
      if (!Module._chainshot_surface_created()) fail("The WebGL context could not be made again.");
      page.contextRestored = (page.contextRestored || 0) + 1;
    });

    let last = null;
    const frame = (now) => {
      const seconds = last === null ? 1 / 60 : (now - last) / 1000;
      if (last !== null) {
        page.frameApartMs.push(now - last);
        if (page.frameApartMs.length > 600) page.frameApartMs.shift();
      }
      last = now;
      const began = performance.now();
      const running = Module._chainshot_frame(seconds);
      page.frameMs.push(performance.now() - began);
      if (page.frameMs.length > 600) page.frameMs.shift();
      if (page.firstFrameAt === null) {
        page.firstFrameAt = performance.now();
        loading.style.display = "none";
        page.state = "playing";
      }
      if (!running) {
        page.state = "ended";
        storeFiles();
        message.textContent = "The game has ended. Reload the page to play again.";
        message.style.display = "block";
        return;
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  async function runScenario(name) {
    const url = (path) => `scenarios/${path.split("/").map(encodeURIComponent).join("/")}`;
    const response = await fetch(url(`${name}.json`));
    if (!response.ok) throw new Error(`no scenario ${name}`);
    const text = await response.text();
    const folder = `/scenarios/${name}`.replace(/\/[^/]*$/, "");
    FS.mkdirTree(folder);
    FS.writeFile(`/scenarios/${name}.json`, text);
    // A scene file the scenario names beside it.
    const scene = JSON.parse(text).scene;
    if (typeof scene === "string" && scene.endsWith(".json")) {
      const sceneText = await (await fetch(url(`${name}`.replace(/[^/]*$/, "") + scene))).text();
      FS.writeFile(`${folder}/${scene}`, sceneText);
    }
    const at = query.get("screenshot");
    let shot = "";
    if (at !== null) {
      canvas.width = Number(query.get("width") || 390 * 3);
      canvas.height = Number(query.get("height") || 844 * 3);
      canvas.style.width = `${canvas.width / (window.devicePixelRatio || 1)}px`;
      canvas.style.height = `${canvas.height / (window.devicePixelRatio || 1)}px`;
      Module._chainshot_surface_changed(canvas.width, canvas.height);
      if (!Module._chainshot_make_context()) return fail("This browser gives no WebGL 2.");
      shot = "/screenshot.png";
    }
    loading.style.display = "none";
    const started = performance.now();
    const trace = Module.ccall("chainshot_run_scenario", "string", ["string", "string", "number"],
                               [`/scenarios/${name}.json`, shot, Number(at || 0)]);
    page.scenarioMs = performance.now() - started;
    window.chainshotTrace = trace;
    if (shot) {
      try {
        const bytes = FS.readFile(shot);
        let binary = "";
        for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        window.chainshotScreenshot = btoa(binary);
      } catch (error) {
        window.chainshotScreenshot = "";
      }
    }
    const pre = document.getElementById("trace");
    pre.textContent = trace;
    if (!shot) pre.style.display = "block";
    page.state = "scenario done";
  }

  async function start() {
    status.textContent = "Loading…";
    let wasm, assets;
    try {
      [wasm, assets] = await Promise.all([download("chainshot.wasm", "wasm", 4e6), download("chainshot-assets.zip", "assets", 5e6)]);
    } catch (error) {
      return fail(`The game could not be downloaded (${error.message}).`);
    }
    Module.wasmBinary = wasm;
    Module.onRuntimeInitialized = () => {
      FS.writeFile(assetsFile, new Uint8Array(assets));
      assets = null;
      FS.mkdirTree(dataDir);
      FS.mount(IDBFS, {}, dataDir);
      FS.syncfs(true, (error) => {
        if (error) console.error("Chainshot: the stored settings could not be read from IndexedDB", error);
        if (scenario) runScenario(scenario).catch((e) => fail(`The scenario could not run (${e.message}).`));
        else play();
      });
    };
    const script = document.createElement("script");
    script.src = "chainshot.js";
    script.onerror = () => fail("The game could not be downloaded (chainshot.js).");
    document.body.appendChild(script);
  }

  start();
})();
