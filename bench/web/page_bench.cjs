#!/usr/bin/env node
// The web build's figures, measured in headless Chromium with software
// WebGL (SwiftShader) at phone size (390x844, device pixel ratio 2):
//   page weight      every file the page loads, gzipped (-9), against 3 MB;
//   first frame      page load to the first menu frame drawn, cold (a fresh
//                    profile and no HTTP cache each time), median of --loads,
//                    against 2 s;
//   match frame      in a match, a frame's time from its input to its
//                    drawing finished (a pixel read back: SwiftShader's rasterising
//                    included), mean, median and max, against 16 ms; the same
//                    without waiting for the drawing; and from a trace of the
//                    GPU process, frames shown a second and each one's drawing
//                    (the display's swap, which waits for it all to finish);
//   nav+collision    microseconds a frame in the fixed physics steps and the
//                    crowd update, mean, median and max, against 100 us.
// On a shared machine read the medians: a frame that waited for the
// processor moves a mean a long way.
// Prints one line per figure and one JSON line with them all.
//
//   node bench/web/page_bench.cjs [--web-dir build/web] [--chromium PATH] [--loads 5] [--match-seconds 5]
//        [--compare OTHER_WEB_DIR [--rounds 3]]
//
// --compare measures a second build (another build folder, e.g. a copy of
// build/web made before a change) in the same run: the two take turns,
// --rounds times each, every line prefixed with its folder, so both see the
// same machine.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const usage = "usage: page_bench.cjs [--web-dir DIR] [--chromium PATH] [--loads N] [--match-seconds N] " +
              "[--compare OTHER_DIR [--rounds N]]";
const options = {webDir: path.join(__dirname, "..", "..", "build", "web"), chromium: "/usr/bin/chromium", loads: 5,
                 matchSeconds: 5, compare: "", rounds: 3};
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    const value = () => {
        if (i + 1 >= process.argv.length) { console.error(`page bench: ${a} needs a value\n${usage}`); process.exit(2); }
        return process.argv[++i];
    };
    if (a === "--web-dir") options.webDir = value();
    else if (a === "--chromium") options.chromium = value();
    else if (a === "--loads") options.loads = Number(value());
    else if (a === "--match-seconds") options.matchSeconds = Number(value());
    else if (a === "--compare") options.compare = value();
    else if (a === "--rounds") options.rounds = Number(value());
    else if (a === "-h" || a === "--help") { console.log(usage); process.exit(0); }
    else { console.error(`page bench: unknown option '${a}'\n${usage}`); process.exit(2); }
}
const files = ["index.html", "grabarena.js", "grabarena.wasm", "grabarena.data"];
for (const dir of [options.webDir, options.compare].filter((d) => d)) {
    for (const f of files) {
        if (!fs.existsSync(path.join(dir, f))) {
            console.error(`page bench: no web build at ${dir} (${f} is missing; scripts/build-web makes it)`);
            process.exit(2);
        }
    }
}
if (!(options.rounds >= 1)) { console.error(`page bench: --rounds needs a number of at least 1\n${usage}`); process.exit(2); }
// Lines of a comparing run say which build they are about.
let prefix = "";
const say = (line) => console.log(prefix + line);
const puppeteer = require(path.join(path.resolve(options.webDir), "npm", "node_modules", "puppeteer-core"));
const kWidth = 390, kHeight = 844, kRatio = 2;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// Any file of the build folder (on 127.0.0.1 only); what the page asks for
// is what it weighs.
const served = new Set();
function serve(root) {
    const types = {".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm"};
    const base = path.resolve(root);
    const server = http.createServer((req, res) => {
        const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
        const file = path.resolve(base, name);
        if (!file.startsWith(base + path.sep)) { res.writeHead(404); res.end(); return; }
        fs.readFile(file, (err, data) => {
            if (err) { res.writeHead(404); res.end(); return; }
            served.add(name);
            // Cross-origin isolated, so the page's clock ticks in 5 us, not 100.
            res.writeHead(200, {"Content-Type": types[path.extname(name)] || "application/octet-stream",
                                "Cache-Control": "no-store", "Cross-Origin-Opener-Policy": "same-origin",
                                "Cross-Origin-Embedder-Policy": "require-corp"});
            res.end(data);
        });
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function withPage(url, extraArgs, body) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "grabarena-bench-"));
    const browser = await puppeteer.launch({
        executablePath: options.chromium, headless: true, userDataDir: profile,
        args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
               ...extraArgs],
    });
    try {
        const page = await browser.newPage();
        await page.setCacheEnabled(false);
        await page.setViewport({width: kWidth, height: kHeight, deviceScaleFactor: kRatio, isMobile: true, hasTouch: true});
        await page.goto(url);
        await page.waitForFunction("window.Module && Module.gaFirstFrameMs", {timeout: 30000});
        return await body(page);
    } finally {
        await browser.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
}

// The display compositor's swaps in a trace: one per frame shown, and in
// headless Chromium each waits for everything drawn so far (the page's WebGL
// and the compositing, in SwiftShader) before it reads the frame back.
function swaps(file, seconds) {
    const trace = JSON.parse(fs.readFileSync(file, "utf8"));
    const ms = (trace.traceEvents || trace)
                   .filter((e) => e.ph === "X" && e.name === "SkiaOutputSurfaceImplOnGpu::SwapBuffers")
                   .map((e) => e.dur / 1000);
    const round = (x) => Number(x.toFixed(3));
    return {presented_a_second: round(ms.length / seconds), frames: ms.length,
            mean: round(ms.reduce((a, b) => a + b, 0) / Math.max(ms.length, 1)), median: round(ms.length ? median(ms) : 0),
            max: round(Math.max(0, ...ms))};
}

async function measure(webDir) {
    const figures = {};
    served.clear();
    const server = await serve(webDir);
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const loads = [];
    for (let i = 0; i < options.loads; ++i) {
        loads.push(await withPage(url, [], async (page) => {
            if (i === 0) figures.start_stages_ms = await page.evaluate(() => Module.gaStartMs);
            return page.evaluate(() => Module.gaFirstFrameMs);
        }));
    }
    figures.first_menu_frame_ms = loads.map((x) => Math.round(x));
    let gz = 0, raw = 0;
    for (const f of served) {
        const data = fs.readFileSync(path.join(webDir, f));
        raw += data.length;
        gz += zlib.gzipSync(data, {level: 9}).length;
    }
    figures.page_files = [...served].sort();
    figures.page_bytes = raw;
    figures.page_gzip_bytes = gz;
    say(`page weight: ${(gz / 1e6).toFixed(2)} MB gzipped (${(raw / 1e6).toFixed(2)} MB as served, ` +
                `${served.size} files), target < 3 MB`);
    say(`first menu frame: median ${median(loads).toFixed(0)} ms of ${loads.length} cold loads ` +
                `(${figures.first_menu_frame_ms.join(", ")}), target < 2000 ms`);

    await withPage(url, [], async (page) => {
        const call = (fn, ...args) => page.evaluate((f, a) => Module.ccall(f, "string", a.map((v) => typeof v === "number" ? "number" : "string"), a), fn, args);
        const play = JSON.parse(await call("ga_page_dump", "Canvas/PlayButton")).screenRect;
        await page.touchscreen.tap((play[0] + play[2]) / 2 / kRatio, kHeight - (play[1] + play[3]) / 2 / kRatio);
        await page.waitForFunction(() => Module.ccall("ga_page_scene", "string", [], []) === "10 Play", {timeout: 10000});
        // The match's music is synthesised a slice a frame meanwhile.
        await sleep(3000);
        const backends = JSON.parse(await call("ga_page_backends"));
        const isolated = await page.evaluate(() => window.crossOriginIsolated);
        // Our part of a frame, and meanwhile the GPU process's side of the
        // frames from a trace; then the whole frame with the drawing waited for.
        await call("ga_page_stats", 1);
        const tracePath = path.join(os.tmpdir(), `grabarena-bench-trace-${process.pid}.json`);
        await page.tracing.start({path: tracePath, categories: ["viz"]});
        await sleep(options.matchSeconds * 1000);
        await page.tracing.stop();
        const own = JSON.parse(await call("ga_page_stats", 1));
        const gpu = swaps(tracePath, options.matchSeconds);
        fs.rmSync(tracePath, {force: true});
        await page.evaluate(() => { Module.gaFinishFrames = true; });
        await sleep(options.matchSeconds * 1000);
        const whole = JSON.parse(await call("ga_page_stats", 0));
        figures.heap_bytes = await page.evaluate(() => Module.HEAPU8.length);
        figures.match_frames_a_second = Number((own.frames / options.matchSeconds).toFixed(1));
        figures.match_frame_gpu_ms = gpu;
        figures.match_frame_ms = {mean: whole.mean_ms, median: whole.median_ms, max: whole.max_ms, frames: whole.frames};
        figures.match_frame_own_ms = {mean: own.mean_ms, median: own.median_ms, max: own.max_ms, max_step: own.max_step_ms,
                                      frames: own.frames};
        figures.nav_collision_us = {mean: own.nav_collision_mean_us, median: own.nav_collision_median_us,
                                    max: own.nav_collision_max_us, physics_steps_mean: own.physics_steps_mean_us,
                                    physics_steps_median: own.physics_steps_median_us, crowd_mean: own.crowd_mean_us,
                                    crowd_median: own.crowd_median_us, backends};
        say(`match frame: ${whole.mean_ms.toFixed(2)} ms mean, ${whole.median_ms.toFixed(2)} ms median, ` +
                    `${whole.max_ms.toFixed(2)} ms max over ${whole.frames} frames ` +
                    `(${(own.frames / options.matchSeconds).toFixed(1)} a second) drawn to the end (a pixel read back); ` +
                    `without waiting for the drawing ${own.mean_ms.toFixed(2)} ms mean, ${own.median_ms.toFixed(2)} ms median, ` +
                    `${own.max_ms.toFixed(2)} ms max (engine step ${own.max_step_ms.toFixed(2)} ms of it); target < 16 ms`);
        say(`match frame, the GPU process's side: ${gpu.presented_a_second.toFixed(1)} frames a second shown, ` +
                    `${gpu.mean.toFixed(2)} ms mean, ${gpu.median.toFixed(2)} ms median, ${gpu.max.toFixed(2)} ms max ` +
                    `a frame (the display's swap, which waits for all of the frame's drawing and its compositing to finish)`);
        say(`navigation + collision: ${own.nav_collision_mean_us.toFixed(1)} us mean, ` +
                    `${own.nav_collision_median_us.toFixed(1)} us median, ${own.nav_collision_max_us.toFixed(1)} us max a frame ` +
                    `(physics steps ${own.physics_steps_mean_us.toFixed(1)} mean, ${own.physics_steps_median_us.toFixed(1)} median; ` +
                    `crowd ${own.crowd_mean_us.toFixed(1)} mean, ${own.crowd_median_us.toFixed(1)} median; backends: ` +
                    `navigation ${backends.navigation}, collision ${backends.collision}; page cross-origin isolated: ${isolated}); ` +
                    `target < 100 us`);
    });
    server.close();
    return figures;
}

async function main() {
    if (!options.compare) {
        console.log(JSON.stringify(await measure(options.webDir)));
        return;
    }
    const all = {[options.webDir]: [], [options.compare]: []};
    for (let round = 0; round < options.rounds; ++round) {
        for (const dir of [options.webDir, options.compare]) {
            prefix = `[${dir}] `;
            all[dir].push(await measure(dir));
        }
    }
    prefix = "";
    console.log(JSON.stringify(all));
}

main().catch((e) => { console.error(`page bench: ${e && e.stack || e}`); process.exit(1); });
