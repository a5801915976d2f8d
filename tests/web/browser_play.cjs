#!/usr/bin/env node
// Plays the web build in headless Chromium as a phone would: a 390x844 page
// at device pixel ratio 2 with touch, every input a real touch event at a
// real screen position. Checks that focus loss pauses the frames, types a
// name through the browser's prompt, taps the
// sound switch and checks both are kept over a reload, taps PLAY, drags to steer and checks that the
// character moved, chases rivals to the result window, taps CONTINUE,
// waits for the interstitial that follows and taps its close button, then
// reloads the page and checks that the stars earned are still there. The
// page is opened with ad settings of its own (every load fills) and the
// interstitial due at this CONTINUE, so the run is always the same.
// Screenshots of each stage go to --shots DIR; the figures of the run (load
// to first menu frame, frame times, navigation and collision per frame,
// gzipped page weight) are printed as one JSON line.
//
//   node tests/web/browser_play.cjs [--web-dir build/web] [--shots DIR]
//        [--chromium /usr/bin/chromium] [--match-seconds 150]
//
// Exit codes: 0 passed; 1 a step failed (one line says which); 77 skipped,
// with a line saying why (no web build, no puppeteer-core, no chromium).
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const usage = "usage: browser_play.cjs [--web-dir DIR] [--shots DIR] [--chromium PATH] [--match-seconds N]";
const options = {webDir: path.join(__dirname, "..", "..", "build", "web"), shots: "", chromium: "/usr/bin/chromium",
                 matchSeconds: 150};
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    const value = () => {
        if (i + 1 >= process.argv.length) { console.error(`browser test: ${a} needs a value\n${usage}`); process.exit(2); }
        return process.argv[++i];
    };
    if (a === "--web-dir") options.webDir = value();
    else if (a === "--shots") options.shots = value();
    else if (a === "--chromium") options.chromium = value();
    else if (a === "--match-seconds") options.matchSeconds = Number(value());
    else if (a === "-h" || a === "--help") { console.log(usage); process.exit(0); }
    else { console.error(`browser test: unknown option '${a}'\n${usage}`); process.exit(2); }
}

function skip(why) {
    console.log(`skipped: ${why}`);
    process.exit(77);
}
// What the page loads: our module, and the backends' packages, each a wasm
// module of its own (ammo.js for collision's narrow phase, the navigation
// package from a folder beside the page).
const page_files = ["index.html", "grabarena.js", "grabarena.wasm", "grabarena.data", "ammo.wasm.js", "ammo.wasm.wasm",
                    "recast-navigation/index.mjs", "recast-navigation/recast-navigation.wasm.js",
                    "recast-navigation/recast-navigation.wasm.wasm"];
for (const f of page_files) {
    if (!fs.existsSync(path.join(options.webDir, f))) skip(`no web build at ${options.webDir} (${f} is missing; scripts/build-web makes it)`);
}
let puppeteer;
try {
    puppeteer = require(path.join(path.resolve(options.webDir), "npm", "node_modules", "puppeteer-core"));
} catch (e) {
    skip(`no puppeteer-core under ${options.webDir}/npm (scripts/build-web installs it)`);
}
if (!fs.existsSync(options.chromium)) skip(`no chromium at ${options.chromium} (scripts/install-deps --web)`);
if (options.shots) fs.mkdirSync(options.shots, {recursive: true});

const kWidth = 390, kHeight = 844, kRatio = 2;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The ad settings the page is opened with (index.html?ads-config=...): the
// game's own, except that every load fills, quickly, and an interstitial's
// close button comes after a second, so what follows a CONTINUE is always
// the same.
const kAdsFile = "test-ads.json";
const adSettings = JSON.stringify(Object.assign(
    JSON.parse(fs.readFileSync(path.join(__dirname, "..", "..", "assets", "ads.json"), "utf8")),
    {fill: 1, latencySeconds: 0.2, interstitialCloseSeconds: 1}));

// The page's own files and the ad settings, nothing else, from a port of
// the system's choosing.
function serve(root) {
    const types = {".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm",
                   ".json": "application/json"};
    const server = http.createServer((req, res) => {
        const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
        if (name === kAdsFile) { res.writeHead(200, {"Content-Type": types[".json"]}); res.end(adSettings); return; }
        if (!page_files.includes(name)) { res.writeHead(404); res.end(); return; }
        fs.readFile(path.join(root, name), (err, data) => {
            if (err) { res.writeHead(500); res.end(); return; }
            res.writeHead(200, {"Content-Type": types[path.extname(name)] || "application/octet-stream"});
            res.end(data);
        });
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The first pixel of a PNG (8 bits a channel, RGB or RGBA, not interlaced),
// as [r, g, b]: what page.screenshot shows at a point.
function firstPixel(png) {
    let at = 8, width = 0, channels = 0;
    const data = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            channels = {2: 3, 6: 4}[body[9]];
            check(body[8] === 8 && channels && body[12] === 0, "a screenshot in a PNG format this test does not read");
        }
        if (type === "IDAT") data.push(body);
        at += 12 + length;
    }
    check(width > 0 && data.length > 0, "a screenshot without pixels");
    // Whatever the first row's filter, its first pixel is stored as it is
    // (every filter predicts it from neighbours that are not there, as 0).
    const raw = zlib.inflateSync(Buffer.concat(data));
    return [raw[1], raw[2], raw[3]];
}

class Failure extends Error {}
function check(ok, what) {
    if (!ok) throw new Failure(what);
}

async function main() {
    const server = await serve(options.webDir);
    const url = `http://127.0.0.1:${server.address().port}/index.html?ads-config=${kAdsFile}`;
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "grabarena-browser-"));
    const browser = await puppeteer.launch({
        executablePath: options.chromium,
        headless: true,
        userDataDir: profile,  // one profile for the whole run: the reload finds the same IndexedDB
        args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
               "--autoplay-policy=user-gesture-required"],
    });
    const figures = {};
    let step = "start";
    const errors = [];
    try {
        const page = await browser.newPage();
        page.on("pageerror", (e) => errors.push(e.message));
        page.on("console", (m) => {
            if (m.type() === "error" && !/favicon/.test(m.text())) errors.push(m.text());
        });
        await page.setViewport({width: kWidth, height: kHeight, deviceScaleFactor: kRatio, isMobile: true, hasTouch: true});

        const call = (fn, ...args) => page.evaluate((f, a) => Module.ccall(f, "string", a.map((v) => typeof v === "number" ? "number" : "string"), a), fn, args);
        const dump = async (p) => { const s = await call("ga_page_dump", p); return s ? JSON.parse(s) : null; };
        const pref = (key) => page.evaluate((k) => Module.ccall("ga_page_pref_int", "number", ["string"], [k]), key);
        const scene = () => call("ga_page_scene");
        const shot = async (name) => {
            if (options.shots) await page.screenshot({path: path.join(options.shots, name)});
        };
        // A point in drawable pixels (bottom left origin) in CSS pixels from the top left.
        const css = (x, y) => ({x: x / kRatio, y: kHeight - y / kRatio});
        const centre = (rect) => css((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
        const waitFor = async (what, test, ms) => {
            const until = Date.now() + ms;
            for (;;) {
                const got = await test();
                if (got) return got;
                check(Date.now() < until, `${what} did not happen within ${ms / 1000} s`);
                await sleep(100);
            }
        };
        const tap = async (objectPath) => {
            const o = await dump(objectPath);
            check(o && o.screenRect, `there is no ${objectPath} on screen`);
            const p = centre(o.screenRect);
            await page.touchscreen.tap(p.x, p.y);
        };
        const firstFrame = async () => {
            await page.waitForFunction("window.Module && Module.gaFirstFrameMs", {timeout: 30000});
            return page.evaluate(() => Module.gaFirstFrameMs);
        };

        step = "load";
        await page.goto(url);
        figures.first_menu_frame_ms = Math.round(await firstFrame());
        check(await scene() === "01 StartMenu", "the page did not open on the menu");
        const buffer = await page.evaluate(() => [canvas.width, canvas.height]);
        check(buffer[0] === kWidth * kRatio && buffer[1] === kHeight * kRatio,
              `the canvas draws ${buffer[0]}x${buffer[1]} pixels, not ${kWidth * kRatio}x${kHeight * kRatio}`);
        await sleep(500);
        await shot("1-menu.png");
        const starsBefore = await pref("CoinsTotal");

        // Focus loss pauses: no frame runs until focus is back.
        step = "pause on focus loss";
        const framesRun = async () => JSON.parse(await call("ga_page_stats", 0)).frames;
        await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
        await sleep(300);
        const pausedAt = await framesRun();
        await sleep(1000);
        check(await framesRun() === pausedAt, "frames ran while the page had lost focus");
        await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
        await waitFor("frames after focus came back", async () => (await framesRun()) > pausedAt + 5, 5000);

        // A tap on the name field asks through the browser's prompt (a phone
        // has no keyboard for a canvas); CHANGE stores the name.
        step = "name typed through the prompt";
        let prompted = "";
        page.once("dialog", async (d) => { prompted = d.type(); await d.accept("Web Ann"); });
        await tap("Canvas/NameField");
        await waitFor("the name in its field", async () => {
            const f = (await dump("Canvas/NameField")).components.InputField;
            return f.text === "Web Ann" && !f.focused;
        }, 5000);
        check(prompted === "prompt", `the name field asked through "${prompted}", not a prompt`);
        await tap("Canvas/Change");
        await waitFor("the name stored", async () => await call("ga_page_pref_string", "ActivePlayerName") === "Web Ann", 5000);

        // The store survives a reload from the first write on: the sound
        // switch, tapped off, is still off after the reload (the name too),
        // and back on.
        step = "sound switch kept over a reload";
        const saves = () => page.evaluate(() => !Module.gaStore.syncing ? Module.gaStore.synced : -1);
        const savedAfter = async (count) => waitFor("the save to IndexedDB", async () => (await saves()) > count, 5000);
        const soundBefore = await pref("EnableSound");
        let saved = await saves();
        await tap("Canvas/Sound");
        await waitFor("the sound switch", async () => await pref("EnableSound") !== soundBefore, 5000);
        await savedAfter(saved);
        await page.reload();
        await firstFrame();
        check(await pref("EnableSound") === 1 - soundBefore, "the sound switch was not kept over a reload");
        check(await call("ga_page_pref_string", "ActivePlayerName") === "Web Ann", "the name was not kept over a reload");
        saved = await saves();
        await tap("Canvas/Sound");
        await waitFor("the sound switch", async () => await pref("EnableSound") === soundBefore, 5000);
        await savedAfter(saved);

        // This match's CONTINUE is the one that shows an interstitial (the
        // fourth since the first run).
        step = "interstitial due";
        check(await pref("EnableAds") === 1, "the first run left the ads off");
        await page.evaluate(() => Module.ccall("ga_page_set_pref_int", null, ["string", "number"], ["PlayInterstitial", 3]));

        step = "tap PLAY";
        await tap("Canvas/PlayButton");
        await waitFor("the match", async () => await scene() === "10 Play", 10000);
        await sleep(1000);
        await shot("2-match.png");
        const backends = JSON.parse(await call("ga_page_backends"));
        if (!backends.navigation || !backends.collision) {
            console.log(JSON.stringify(figures));
            const missing = [backends.navigation ? "" : "navigation", backends.collision ? "" : "collision"].filter((x) => x);
            console.log(`skipped: the menu, the store over a reload and PLAY work, but this web build's match has no ` +
                        `${missing.join(" or ")} backend, so nothing in it moves`);
            await browser.close();
            server.close();
            fs.rmSync(profile, {recursive: true, force: true});
            return 77;
        }

        step = "drag to steer";
        const director = () => dump("Director").then((d) => d.components.InstantiatePlayer);
        const player = (await director()).activePlayer;
        check(player, "the match has no player's character");
        const before = (await dump(player)).position;
        // From the character, a finger dragged a third of the screen up and held.
        const at = JSON.parse(await call("ga_page_screen_point", player));
        const from = css(at[0], at[1]);
        await page.touchscreen.touchStart(from.x, from.y);
        for (let i = 1; i <= 10; ++i) {
            await page.touchscreen.touchMove(from.x, from.y - i * kHeight / 30);
            await sleep(50);
        }
        for (let i = 0; i < 15; ++i) {
            await page.touchscreen.touchMove(from.x + (i % 2), from.y - kHeight / 3);
            await sleep(100);
        }
        const after = (await dump(player)).position;
        await page.touchscreen.touchEnd();
        const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
        figures.steer_moved = Number(moved.toFixed(2));
        await shot("3-steered.png");
        check(moved > 0.5, `the character moved ${moved.toFixed(2)} units in 2 s of steering`);

        step = "play to the result window";
        await call("ga_page_stats", 1);
        const resultShown = async () => { const w = await dump("Results/ResultWindow"); return w && w.activeInHierarchy; };
        const until = Date.now() + options.matchSeconds * 1000;
        let down = false;
        while (!(await resultShown())) {
            check(Date.now() < until, `no result window within ${options.matchSeconds} s of play`);
            // The nearest rival that is still in the match, under the finger.
            const d = await director();
            const me = await dump(d.activePlayer);
            if (!me || !me.activeInHierarchy) { await sleep(200); continue; }
            let best = null, bestDistance = Infinity;
            for (const other of d.otherPlayers) {
                if (other === d.activePlayer) continue;
                const o = await dump(other);
                if (!o || !o.activeInHierarchy) continue;
                const dist = Math.hypot(o.position[0] - me.position[0], o.position[2] - me.position[2]);
                if (dist < bestDistance) { bestDistance = dist; best = other; }
            }
            if (!best) { await sleep(200); continue; }
            const s = JSON.parse(await call("ga_page_screen_point", best) || "[0,0,-1]");
            const p = css(Math.min(Math.max(s[0], 1), kWidth * kRatio - 1), Math.min(Math.max(s[1], 1), kHeight * kRatio - 1));
            if (!down) { await page.touchscreen.touchStart(p.x, p.y); down = true; }
            else await page.touchscreen.touchMove(p.x, p.y);
            await sleep(150);
        }
        if (down) await page.touchscreen.touchEnd();
        Object.assign(figures, JSON.parse(await call("ga_page_stats", 0)));
        const won = (await dump("Score")).components.Win_Lose_Text.coinsTotalPlayers[0];
        await sleep(1500);
        await shot("4-result.png");

        step = "tap CONTINUE";
        await waitFor("CONTINUE", async () => { const c = await dump("Results/ResultWindow/Continue"); return c && c.activeInHierarchy && c.screenRect; }, 10000);
        await tap("Results/ResultWindow/Continue");
        // The interstitial comes up over the results: as a player does, wait
        // for its close button and tap it; then the menu.
        step = "close the interstitial";
        const ad = async () => JSON.parse(await call("ga_page_ad"));
        await waitFor("the interstitial after CONTINUE", async () => (await ad()).up, 5000);
        await shot("5-interstitial.png");
        // It is on screen, over everything: its own dark background in the
        // bottom left corner, where the results had the arena or the podium.
        await sleep(300);
        const corner = firstPixel(await page.screenshot({clip: {x: 2, y: kHeight - 4, width: 1, height: 1}}));
        const screenBack = [18, 15, 46];  // the overlay's full-screen background
        check(corner.every((v, k) => Math.abs(v - screenBack[k]) <= 6),
              `the interstitial is not drawn: the corner shows rgb(${corner.join(", ")})`);
        const up = await waitFor("the interstitial's close button", async () => { const a = await ad(); return a.canClose && a; }, 10000);
        check(!up.video, "CONTINUE brought up a video, not an interstitial");
        await page.touchscreen.tap(centre(up.close).x, centre(up.close).y);
        await waitFor("the interstitial closed", async () => !(await ad()).up, 5000);
        step = "the menu after the interstitial";
        await waitFor("the menu after CONTINUE", async () => await scene() === "01 StartMenu", 20000);
        check(await pref("PlayInterstitial") === 1, `the interstitial count is ${await pref("PlayInterstitial")}, not 1, after it showed`);
        const starsAfter = await pref("CoinsTotal");
        figures.stars = {before: starsBefore, won, after: starsAfter};
        check(starsAfter === starsBefore + won, `the stars went from ${starsBefore} to ${starsAfter}, with ${won} won`);
        // Saved to IndexedDB: every copy asked for has finished.
        await waitFor("the save", async () => (await saves()) > 0, 5000);
        await sleep(500);
        await shot("6-menu-after.png");

        step = "reload";
        await page.reload();
        figures.reload_first_frame_ms = Math.round(await firstFrame());
        const starsReloaded = await pref("CoinsTotal");
        await sleep(500);
        await shot("7-reloaded.png");
        check(starsReloaded === starsAfter, `after the reload the stars are ${starsReloaded}, not ${starsAfter}`);
        check(errors.length === 0, `the page reported errors: ${errors.join(" | ")}`);
    } catch (e) {
        const what = e instanceof Failure ? e.message : String(e && e.stack || e);
        console.log(`browser test: ${step}: ${what}`);
        if (errors.length) console.log(`browser test: page errors: ${errors.join(" | ")}`);
        await browser.close();
        server.close();
        fs.rmSync(profile, {recursive: true, force: true});
        return 1;
    }
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
    let gz = 0;
    for (const f of page_files) gz += zlib.gzipSync(fs.readFileSync(path.join(options.webDir, f)), {level: 9}).length;
    figures.page_gzip_bytes = gz;
    console.log(JSON.stringify(figures));
    console.log("browser test: passed");
    return 0;
}

main().then((code) => process.exit(code), (e) => { console.log(`browser test: ${e && e.stack || e}`); process.exit(1); });
