// End to end in the browser: the site of scripts/web.sh served from 127.0.0.1, played in
// Debian's Chromium as a phone (360 x 640 CSS pixels at 3x, touch) the way a player meets it.
// A fresh browser leaves the first-launch settings, taps play, closes how-to panel 0, draws
// stage 1 with one finger, closes the result and is back on the title, its offline copy made
// without fetching any file a second time; a tap on the banner
// opens its address inside that tap; another language's images come when asked for; a reload
// finds stage 1 cleared and stage 2 open, after a failed write, a failed first read of
// IndexedDB and the database deleted under the running game; a reload 20 ms after a save at
// 4x CPU throttling keeps it; a second tab is told it does not save, and takes over once the
// first has closed; and with the network cut the page reloads and plays on to stage 10, its
// progress kept. Fresh browser contexts then show the second language's banner (its own
// picture, and the first language's standing in while it comes), an iPhone opening the App
// Store, progress exported on one phone and imported on another, the splash of a throttled
// first visit, a failed download with its retry, and an update served with max-age that runs
// the new build on the second visit; last, at 4x CPU throttling, a drag over stage 1 whose
// timing is watched from inside the page. Any page error or console error fails the run.
// Screenshots of the title, the play screen and the result go to --out; the figures (first
// frame, frames a second, memory; at 4x the long tasks, sound gaps and touch to frame) are
// printed.
//
// Usage: node web_test.mjs --site build-web/site --out build-web/screens [--only RUN]
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

// ---- Options and the site's server --------------------------------------------------------
function get_option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const site = path.resolve(get_option('--site', path.join(root, 'build-web', 'site')));
const out = path.resolve(get_option('--out', path.join(root, 'build-web', 'screens')));
const browser_path = get_option('--browser', '/usr/bin/chromium');
const only = get_option('--only', null);  // one of the runs listed in main(), while working on it

const content_types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// A plain static server of a site folder, as scripts/web.sh's, that compresses what a browser
// takes gzipped, as a real host does (the throttled network's figures count what travels).
// Like a real host it names each file's contents (ETag) and answers a request that already
// has them with 304, and it counts what it sends whole, by address. The test can change what
// it serves: another folder (an update), a Cache-Control header (a host that lets files be
// cached), files that fail (a broken download) and languages' pictures held back until let go.
function start_server(folder) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const base = server.folder;
    const file = path.join(base, path.normalize(name));
    if (!file.startsWith(base + path.sep)) { res.writeHead(403); res.end(); return; }
    if (server.failing.has(path.basename(file))) { res.writeHead(503); res.end(); return; }
    const send = () => fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      const tag = '"' + crypto.createHash('sha256').update(data).digest('hex').slice(0, 16) + '"';
      const headers = { 'Content-Type': content_types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': server.cache_control, 'ETag': tag };
      if ((req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(tag)) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      server.sent.set(req.url, (server.sent.get(req.url) || 0) + 1);
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && path.extname(file) !== '.png') {
        headers['Content-Encoding'] = 'gzip';
        if (!server.gzipped.has(file)) server.gzipped.set(file, zlib.gzipSync(data, { level: 9 }));
        data = server.gzipped.get(file);
      }
      res.writeHead(200, headers);
      res.end(data);
    });
    if (server.holding_images && name.startsWith('/packs/lang-')) server.held.push(send);
    else send();
  });
  server.folder = folder;
  server.cache_control = 'no-cache';
  server.gzipped = new Map();  // file -> its bytes gzipped, made once
  server.sent = new Map();     // address -> how many times it was sent whole
  server.failing = new Set();
  server.holding_images = false;
  server.held = [];
  server.release_images = () => {
    server.holding_images = false;
    for (const send of server.held.splice(0)) send();
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- Stage 1's answer in virtual units -----------------------------------------------------
// The board shows stage point (500, 500) at the board's centre, 38 units below the screen's,
// 1000 stage units as 980 virtual ones, stage y growing downwards.
function read_answer_points(stage_file) {
  const text = fs.readFileSync(stage_file, 'utf8');
  const section = (name) => {
    const m = text.match(new RegExp('#' + name + '\\s*\\n([\\s\\S]*?)(\\n#|$)'));
    return m ? m[1].trim().split(/\n/).map((l) => l.split(',').map((v) => Number(v.trim()))) : [];
  };
  const points = section('POINT');
  const answer = section('ANSER').flat().filter((v) => !Number.isNaN(v));
  return answer.map((p) => ({ x: (points[p][0] - 500) * 0.98, y: -(points[p][1] - 500) * 0.98 - 38 }));
}

const last_stage = 10;  // the stages a run plays through

// On a 360 x 640 CSS-pixel screen one CSS pixel is three virtual units.
const to_css = (v) => ({ x: 180 + v.x / 3, y: 320 - v.y / 3 });

// ---- The run -------------------------------------------------------------------------------
const problems = [];  // page errors, console errors, failed checks
function check(ok, what) {
  if (!ok) problems.push('check failed: ' + what);
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
}

function get_value(state, key) {
  const line = state.split('\n').find((l) => l.startsWith(key + '='));
  return line === undefined ? undefined : line.slice(key.length + 1);
}
const get_entry = (list, i) => (list || '').split(',')[i];

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const server = await start_server(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--enable-unsafe-swiftshader',
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quill-web-test-'));
  const browser = await puppeteer.launch({ executablePath: browser_path, args, userDataDir: profile,
                                           headless: true, protocolTimeout: 60000 });
  try {
    const runs = [
      ['play', () => play(browser, base, server)],
      ['second_language', () => play_second_language(browser, base, server)],
      ['iphone', () => play_iphone(browser, base)],
      ['import', () => play_import(browser, base)],
      ['slow_first_visit', () => play_slow_first_visit(browser, base, server)],
      ['slow_4g', () => play_slow_4g(browser, base)],
      ['update', () => play_update(browser)],
      ['cheap_phone', () => play_cheap_phone(browser, base, 4, '001')],
      ['cheap_phone_6x', () => play_cheap_phone(browser, base, 6, '246')],
      ['floor', () => play_floor(browser, 4)],
    ];
    for (const [name, run] of runs) if (only === null || only === name) await run();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (problems.length) {
    console.log('\nweb test FAILED:\n  ' + problems.join('\n  '));
    process.exit(1);
  }
  console.log('\nweb test passed');
}

// The fault hooks every page gets before its scripts run. localStorage carries them over a
// reload: test_fail_opens makes that many of the next document's first IndexedDB opens fail
// (as Safari's lost connection does); window.test_abort_puts aborts the transactions of that
// many of the next writes (as a quota error at commit arrives).
function install_fault_hooks() {
  let fails = Number(localStorage.getItem('test_fail_opens') || 0);
  localStorage.removeItem('test_fail_opens');
  const real_open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...a) {
    if (fails <= 0) return real_open.apply(this, a);
    fails -= 1;
    const request = { error: new DOMException('Connection to Indexed Database server lost', 'UnknownError') };
    let handler = null;
    Object.defineProperty(request, 'onerror', {
      get: () => handler,
      set: (f) => { handler = f; setTimeout(() => handler && handler(), 0); },
    });
    return request;
  };
  window.test_abort_puts = 0;
  const real_put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...a) {
    if (window.test_abort_puts > 0) {
      window.test_abort_puts -= 1;
      this.transaction.abort();
    }
    return real_put.apply(this, a);
  };
}

// A phone page with every error of it counted (but those expected: page.expected_errors).
async function open_phone_page(browser, name, user_agent) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: user_agent ||
      'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
  });
  page.expected_errors = [];
  page.on('pageerror', (e) => problems.push(`${name}: page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() !== 'error' || page.expected_errors.some((re) => re.test(m.text()))) return;
    problems.push(`${name}: console error: ${m.text()}`);
  });
  // window.open is watched: what the game asked to open, and whether a tap was under way.
  await page.evaluateOnNewDocument(() => {
    window.opened_addresses = [];
    window.open = (address) => {
      window.opened_addresses.push({ address, in_gesture: navigator.userActivation.isActive });
      return null;
    };
  });
  await page.evaluateOnNewDocument(install_fault_hooks);
  return page;
}

// What a test does with a page: the game's state and frames, loads, taps, screenshots.
function make_player(page) {
  const p = { page };
  p.state = () => page.evaluate(() => window.quill.state());
  p.frame = () => page.evaluate(() => window.quill.frame());
  p.wait_frames = async (n) => {
    const target = (await p.frame()) + n;
    await page.waitForFunction((t) => window.quill.frame() >= t, { polling: 'raf' }, target);
  };
  p.wait_state = async (key, value, what) => {
    try {
      await page.waitForFunction((k, v) => window.quill.state().split('\n').includes(k + '=' + v),
                                 { timeout: 30000, polling: 100 }, key, value);
      return true;
    } catch (e) {
      check(false, `${what}: ${key} never became ${value} (it is ${get_value(await p.state(), key)})`);
      return false;
    }
  };
  p.wait_ready = () => page.waitForFunction(() => window.quill && window.quill.ready, { timeout: 60000 });
  p.load = async (url) => {
    await page.goto(url, { waitUntil: 'load' });
    await p.wait_ready();
  };
  // A finger's tap: down for a few frames, as a finger is, then up.
  p.tap = async (v) => {
    const at = to_css(v);
    await page.touchscreen.touchStart(at.x, at.y);
    await p.wait_frames(4);
    await page.touchscreen.touchEnd();
    await p.wait_frames(2);
  };
  p.shot = (name) => page.screenshot({ path: path.join(out, `web-${name}.png`) });
  // Waits until the page has no copy of the saves under way or due.
  p.wait_saved = () => page.waitForFunction(() => !window.quill.is_saving(), { timeout: 15000 });
  // The share of lit pixels (a channel above 100, where the night-blue background has none)
  // in a box of CSS pixels, decoded by the page.
  p.get_bright_share = async (box) => {
    const png = await page.screenshot({ encoding: 'base64', clip: box });
    return page.evaluate((data) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => {
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const px = g.getImageData(0, 0, c.width, c.height).data;
        let bright = 0;
        for (let i = 0; i < px.length; i += 4) if (Math.max(px[i], px[i + 1], px[i + 2]) > 100) ++bright;
        resolve(bright / (px.length / 4));
      };
      image.src = 'data:image/png;base64,' + data;
    }), png);
  };
  // A hidden page steps nothing, and goes on where it was when shown again. (Headless, the
  // page is never really hidden; the test tells it so as the browser would.)
  p.set_hidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  return p;
}

const banner_box = { x: 70, y: 566, width: 220, height: 40 };  // the house-ad banner, in CSS pixels
const settings_back = { x: -350, y: 700 };
const play_button = { x: 0, y: -100 };
const result_ok = { x: 0, y: -223 };

let exported_store = null;  // the store as the first phone exports it, at the end of play

async function play(browser, base, server) {
  let pl = make_player(await open_phone_page(browser, 'first tab'));
  let page = pl.page;
  const state = () => pl.state();
  const frame = () => pl.frame();
  const wait_frames = (n) => pl.wait_frames(n);
  const wait_state = (key, value, what) => pl.wait_state(key, value, what);
  const load = (url) => pl.load(url);
  const tap = (v) => pl.tap(v);
  const shot = (name) => pl.shot(name);

  // First visit: the first-launch settings.
  await load(base + '?ads=never&seed=1&trace=1');
  const first_frame_ms = await page.evaluate(() => window.quill.first_frame_ms);
  const audio_before = await page.evaluate(() => window.quill.audio_state());
  // Headless Chromium lets a page start sound without a gesture whatever its autoplay flag
  // says, so 'running' here is only reported; a phone's browser says 'suspended'.
  if (audio_before === 'running') console.log('note  this browser started the sound before any touch');
  else check(audio_before === 'suspended', `sound waits for the first touch (${audio_before})`);
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(canvas[0] === 1080 && canvas[1] === 1920, `the canvas has the device's pixels (${canvas.join('x')})`);
  await wait_state('main.step', 'custom', 'first launch');
  await wait_frames(60);

  // Frames a second, on the page's own clock.
  const rate = await page.evaluate(() => new Promise((resolve) => {
    const f0 = window.quill.frame(), t0 = performance.now();
    setTimeout(() => resolve((window.quill.frame() - f0) / ((performance.now() - t0) / 1000)), 3000);
  }));

  // A hidden page steps nothing, and goes on where it was when shown again.
  const set_hidden = (hidden) => pl.set_hidden(hidden);
  await set_hidden(true);
  const hidden_at = await frame();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const hidden_steps = (await frame()) - hidden_at;
  check(hidden_steps <= 1, `a hidden page steps nothing (${hidden_steps} frames in 1 s)`);
  await set_hidden(false);
  const shown_at = await frame();
  await new Promise((resolve) => setTimeout(resolve, 500));
  const shown_steps = (await frame()) - shown_at;
  check(shown_steps >= 20 && shown_steps <= 40, `shown again, it steps on without catching up (${shown_steps} frames in 0.5 s)`);

  // The save of leaving the settings is aborted once; it is tried again and the saves go on.
  await page.evaluate(() => { window.test_abort_puts = 1; });
  await tap(settings_back);
  check(await page.evaluate(() => window.quill.audio_state()) === 'running', 'sound runs after the first touch');
  await wait_state('main.step', 'title', 'leaving the settings');
  await pl.wait_saved();
  check(await page.evaluate(() => window.test_abort_puts === 0 && window.quill.get_syncs_done() > 0),
        'an aborted write is tried again and saved');
  await wait_frames(60);
  await shot('title');
  check(await page.evaluate(() => !document.getElementById('saves-button').hidden),
        'the title offers the saves\' corner control');

  // Turned to landscape, the canvas takes the new viewport in device pixels, and back.
  const phone = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const canvas_size = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c.width + 'x' + c.height;
  });
  await page.setViewport({ ...phone, width: 640, height: 360 });
  await wait_frames(10);
  check(await canvas_size() === '1920x1080', `turned, the canvas follows (${await canvas_size()})`);
  await page.setViewport(phone);
  await wait_frames(10);
  check(await canvas_size() === '1080x1920', `turned back, it follows again (${await canvas_size()})`);

  // Play; how-to panel 0 takes a tap only after its first 60 frames.
  await tap({ x: 0, y: -100 });
  await wait_state('main.now_disp_info', '0', 'how-to panel 0');
  await wait_frames(70);
  await tap({ x: 0, y: 0 });
  await wait_state('main.now_disp_info', '-1', 'closing how-to panel 0');
  await wait_frames(10);

  // Stage 1 in one stroke: the finger goes down on the answer's first point and slides
  // through the others without lifting.
  const answer = read_answer_points(path.join(root, 'resources', 'Text', '001.txt'));
  let at = to_css(answer[0]);
  await page.touchscreen.touchStart(at.x, at.y);
  await wait_frames(4);
  for (let i = 1; i < answer.length; ++i) {
    const to = to_css(answer[i]);
    for (let s = 1; s <= 12; ++s) {
      await page.touchscreen.touchMove(at.x + (to.x - at.x) * s / 12, at.y + (to.y - at.y) * s / 12);
      await wait_frames(1);
    }
    at = to;
    await wait_frames(3);
    // A slow phone's canvas is held at two pixels to a CSS pixel in the middle of a stroke,
    // and let go again: the canvas follows, and the finger goes on tracing where it was.
    if (i === 1) {
      await page.evaluate(() => window.quill.set_pixel_ratio_cap(2));
      await wait_frames(3);
      check(await canvas_size() === '720x1280', `held at two pixels to a CSS pixel, the canvas follows (${await canvas_size()})`);
    }
    if (i === answer.length - 2) {
      await page.evaluate(() => window.quill.set_pixel_ratio_cap(Infinity));
      await wait_frames(3);
      check(await canvas_size() === '1080x1920', `let go, it has the device's pixels again (${await canvas_size()})`);
      await shot('play');
    }
  }
  await page.touchscreen.touchEnd();
  await wait_state('gamemain.game_step', 'result_step', 'the result');
  await wait_frames(100);
  await shot('result');
  await tap({ x: 0, y: -223 });  // the result's OK
  await wait_state('main.step', 'title', 'back to the title');
  let s = await state();
  check(get_entry(get_value(s, 'main.stage_info'), 1) === '2', 'stage 1 is cleared');
  await pl.wait_saved();
  await page.waitForFunction(() => window.quill.storage_persisted !== null, { timeout: 5000 })
    .catch(() => check(false, 'lasting storage is asked for once a stage is cleared'));

  // A second finger is no pointer: with one finger resting on empty ground, a second one's tap
  // on play starts nothing.
  await wait_frames(60);
  const cdp = await page.createCDPSession();
  const rest = to_css({ x: -400, y: 500 }), play_button = to_css({ x: 0, y: -100 });
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map((p, id) => ({ x: p.x, y: p.y, id: p.id ?? id })) });
  await touch('touchStart', [rest]);
  await wait_frames(4);
  await touch('touchStart', [rest, play_button]);
  await wait_frames(4);
  await touch('touchEnd', [rest]);
  await wait_frames(4);
  await touch('touchEnd', []);
  await wait_frames(30);
  check(get_value(await state(), 'main.step') === 'title', 'a second finger on play starts nothing');
  await cdp.detach();

  // The banner's address opens inside the tap that asked for it.
  await wait_frames(60);
  await tap({ x: 0, y: -800 });
  await wait_frames(10);
  const trace = await page.evaluate(() => window.quill.trace());
  const opened = await page.evaluate(() => window.opened_addresses);
  const traced_url = trace.split('\n').find((l) => / url /.test(l));
  check(traced_url !== undefined, 'a tap on the banner asks to open its address');
  check(opened.length === 1 && traced_url !== undefined && traced_url.endsWith(' ' + opened[0].address) &&
        opened[0].in_gesture, 'the page opened that address inside the tap');

  // The images of another language come when the game first asks for one of them.
  const korean = 'gam_how_20';
  const before = await page.evaluate((n) => window.Module.FS.analyzePath('/resources/image/' + n + '.png').exists, korean);
  await page.evaluate((n) => window.Module.engine_file_missing(n), korean);
  await page.waitForFunction((n) => window.Module.FS.analyzePath('/resources/image/' + n + '.png').exists,
                             { timeout: 10000 }, korean).catch(() => {});
  const after = await page.evaluate((n) => window.Module.FS.analyzePath('/resources/image/' + n + '.png').exists, korean);
  check(!before && after, 'another language\'s images are fetched when first asked for');

  // A finger taken away by the browser (touchcancel) lets go of the pointer, with no error.
  const cancel = await page.createCDPSession();
  await cancel.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 20, y: 300 }] });
  await wait_frames(4);
  await cancel.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  await wait_frames(4);
  check(get_value(await state(), 'main.press_on') === 'false', 'a cancelled touch lets go of the pointer');
  await cancel.detach();

  // The saves are in IndexedDB, and the offline copy is whole, every language's pictures too.
  await page.waitForFunction(() => window.quill.get_syncs_done() > 0 && !window.quill.is_saving(), { timeout: 10000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await page.waitForFunction(() => window.quill.later_images_cached, { timeout: 30000 })
    .catch(() => check(false, 'every language\'s pictures are kept for offline play'));
  // The offline copy took what the page had already fetched, asking the server only whether
  // it is still current: nothing of the first visit came whole twice.
  const twice = [...server.sent].filter(([, n]) => n > 1).map(([address, n]) => `${address} ${n} times`);
  check(server.sent.has('/packs/title.pack') && twice.length === 0,
        `a first visit fetches each file once, the offline copy included (${twice.join(', ') || 'none twice'})`);

  // The database deleted under the running game (the site's data cleared): the next save
  // writes it afresh from what the game holds.
  const deleted = await page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.deleteDatabase('/libsdl');
    request.onsuccess = () => resolve('deleted');
    request.onerror = () => resolve('failed');
    request.onblocked = () => resolve('blocked');
  }));
  check(deleted === 'deleted', `the saves' database can be deleted while the game runs (${deleted})`);
  const syncs_before = await page.evaluate(() => window.quill.get_syncs_done());
  await set_hidden(true);
  await set_hidden(false);
  await pl.wait_saved();
  check(await page.evaluate((n) => window.quill.get_syncs_done() > n, syncs_before),
        'a deleted store is written afresh at the next save');

  // Writes that keep failing are shown, for as long as they fail, and then saved.
  await page.evaluate(() => { window.test_abort_puts = 1000; });
  await set_hidden(true);
  await set_hidden(false);
  const failing_note = await page.waitForFunction(() => /cannot be saved/.test(document.getElementById('notes').textContent),
                                                  { timeout: 10000 }).then(() => true, () => false);
  check(failing_note, 'writes that keep failing say that progress is not being saved');
  await page.evaluate(() => { window.test_abort_puts = 0; });
  await pl.wait_saved();
  check(await page.evaluate(() => !/cannot be saved/.test(document.getElementById('notes').textContent)),
        'once a write works again, the note goes');

  // Coming back, with the first IndexedDB open failing: it is tried again, and the progress resumes.
  await page.evaluate(() => localStorage.setItem('test_fail_opens', '1'));
  await load(base + '?ads=never&seed=2');
  await wait_state('main.step', 'title', 'the title after a reload');
  s = await state();
  check(get_entry(get_value(s, 'main.stage_info'), 1) === '2', 'after a reload stage 1 is cleared');
  check(get_entry(get_value(s, 'main.stage_info'), 2) === '1', 'after a reload stage 2 is open');
  check(await page.evaluate(() => window.quill.holds_store()), 'the first tab saves');

  // Storage that cannot be read at all: the visit plays without saving, says so for as long as
  // it lasts, and writes nothing over what was saved.
  await page.evaluate(() => localStorage.setItem('test_fail_opens', '99'));
  await load(base + '?ads=never&seed=5');
  await wait_state('main.step', 'custom', 'unreadable storage: the first launch, as on a fresh phone');
  check(await page.evaluate(() => window.quill.get_store_mode()) === 'unreadable', 'unreadable storage is not written');
  await new Promise((resolve) => setTimeout(resolve, 13000));
  check(await page.evaluate(() => {
    const notes = document.getElementById('notes');
    return !notes.hidden && notes.style.opacity === '1' && /could not be read/.test(notes.textContent);
  }), 'unreadable storage is still said to be so 13 s later');
  await load(base + '?ads=never&seed=2');
  await wait_state('main.step', 'title', 'the title once storage reads again');
  check(get_entry(get_value(await state(), 'main.stage_info'), 1) === '2', 'what was saved outlived the unreadable visit');

  // A second tab plays but does not save, and says so.
  const second = await open_phone_page(browser, 'second tab');
  await second.goto(base + '?ads=never', { waitUntil: 'load' });
  await second.waitForFunction(() => window.quill && window.quill.ready, { timeout: 30000 });
  check(!(await second.evaluate(() => window.quill.holds_store())), 'a second tab does not save');
  const note = await second.evaluate(() => document.getElementById('notes').textContent);
  check(/another tab/.test(note), 'a second tab says the game is open elsewhere');

  // The first tab closes: the second takes the saves over, reloading them, and saves.
  await page.close();
  const took_over = await second.waitForFunction(() => window.quill && window.quill.ready && window.quill.holds_store() &&
                                                      window.quill.get_syncs_done() > 0, { timeout: 30000 })
    .then(() => true, () => false);
  check(took_over, 'the second tab saves once the first has closed');
  pl = make_player(second);
  page = second;
  await wait_state('main.step', 'title', 'the title of the tab that took over');
  check(get_entry(get_value(await state(), 'main.stage_info'), 1) === '2', 'the tab that took over has the saved progress');

  // With the network cut the page still loads from the offline copy, and plays.
  await page.setOfflineMode(true);
  await load(base + '?ads=never&seed=3');
  await wait_state('main.step', 'title', 'the title offline');
  const gone_set = 'gam_how_30';
  await page.evaluate((n) => window.Module.engine_file_missing(n), gone_set);
  const offline_images = await page.waitForFunction((n) => window.Module.FS.analyzePath('/resources/image/' + n + '.png').exists,
                                                    { timeout: 10000 }, gone_set).then(() => true, () => false);
  check(offline_images, 'offline, a language never used online has its pictures');
  await wait_frames(30);
  await tap({ x: 0, y: -100 });
  const played = await wait_state('main.step', 'game', 'play offline');
  check(played, 'offline, play opens the game');
  check(get_value(await state(), 'main.stage_level') === '2', 'offline, the game plays stage 2');

  // Still offline, stages 2 to 10 by their answers, a tap on each point, each game from the
  // title's play button; then the progress survives one more reload.
  for (let stage = 2; stage <= last_stage; ++stage) {
    if (stage > 2) {
      await tap({ x: 0, y: -100 });
      if (!await wait_state('main.step', 'game', `play stage ${stage}`)) break;
    }
    await wait_state('gamemain.game_step', 'gameplay_step', `stage ${stage} in play`);
    await wait_frames(30);
    if (get_value(await state(), 'main.now_disp_info') !== '-1') {
      await wait_frames(70);
      await tap({ x: 0, y: 0 });
      await wait_state('main.now_disp_info', '-1', `the how-to panel of stage ${stage}`);
      await wait_frames(10);
    }
    const name = String(stage).padStart(3, '0') + '.txt';
    for (const point of read_answer_points(path.join(root, 'resources', 'Text', name))) {
      await tap(point);
      await wait_frames(20);
    }
    if (!await wait_state('gamemain.game_step', 'result_step', `the result of stage ${stage}`)) break;
    // Every fourth first clear opens the bonus box first, which takes some 240 frames more.
    const in_result = async () => (get_value(await state(), 'gamemain.game_step') || '').startsWith('result_step');
    if (stage === 2) {
      // A reload 20 ms after the save of a clear, on a phone four times slower: the clear is kept.
      const cpu = await page.createCDPSession();
      await cpu.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      const flushes = await page.evaluate(() => window.quill.get_flushes());
      for (let attempt = 0; attempt < 8 && await in_result(); ++attempt) {
        await wait_frames(100);
        await tap(result_ok);
        await wait_frames(10);
      }
      await page.waitForFunction((n) => window.quill.get_flushes() > n, { timeout: 20000, polling: 1 }, flushes);
      await new Promise((resolve) => setTimeout(resolve, 20));
      await load(base + '?ads=never&seed=6');
      await cpu.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      await cpu.detach();
      await wait_state('main.step', 'title', 'the title after a reload just after a save');
      check(get_entry(get_value(await state(), 'main.stage_info'), 2) === '2',
            'a reload 20 ms after a clear at 4x throttling keeps it');
      await wait_frames(30);
      continue;
    }
    for (let attempt = 0; attempt < 8 && await in_result(); ++attempt) {
      await wait_frames(100);
      await tap(result_ok);
      await wait_frames(10);
    }
    if (!await wait_state('main.step', 'title', `the title after stage ${stage}`)) break;
    await wait_frames(30);
  }
  await page.waitForFunction(() => !window.quill.is_saving(), { timeout: 10000 });
  await load(base + '?ads=never&seed=4');
  await wait_state('main.step', 'title', 'the title after stage 10, offline');
  s = await state();
  const cleared = get_value(s, 'main.stage_info').split(',').slice(1, last_stage + 1).every((v) => v === '2');
  check(cleared, `offline, stages 1 to ${last_stage} are cleared and stay so after a reload`);
  check(get_entry(get_value(s, 'main.stage_info'), last_stage + 1) === '1', `stage ${last_stage + 1} is open`);
  const heap = await page.evaluate(() => window.Module.HEAP8.length);
  await page.setOfflineMode(false);

  exported_store = await page.evaluate(() => window.quill.export_text());
  console.log(`\nfigures: first frame ${first_frame_ms.toFixed(0)} ms after navigation; ` +
              `${rate.toFixed(1)} logic frames a second; wasm memory (HEAP8.length) at the end ${heap} bytes`);
}

// A fresh phone leaves the first-launch settings for the title.
async function open_fresh_phone(context, name, url, user_agent) {
  const pl = make_player(await open_phone_page(context, name, user_agent));
  await pl.load(url);
  await pl.wait_state('main.step', 'custom', `${name}: first launch`);
  await pl.wait_frames(30);
  return pl;
}

const image_exists = (pl, name) => pl.page.evaluate((n) => window.Module.FS.analyzePath('/resources/image/' + n + '.png').exists, name);

// The second language chosen at the first launch: its banner shows (the first language's
// standing in while its own pictures come), and again after a reload in it.
async function play_second_language(browser, base, server) {
  const context = await browser.createBrowserContext();
  server.holding_images = true;
  const pl = await open_fresh_phone(context, 'second language', base + '?ads=never&seed=7');
  await pl.tap({ x: -200, y: 200 });  // the second language's button
  await pl.wait_state('main.area_tex_code', '1', 'choosing the second language');
  await pl.wait_frames(10);
  const standing_in = await pl.get_bright_share(banner_box);
  check(!(await image_exists(pl, 'com_ad_01')) && standing_in > 0.5,
        `until the second language's pictures come, the first language's banner stands in (${standing_in.toFixed(2)} lit)`);
  server.release_images();
  await pl.page.waitForFunction(() => window.Module.FS.analyzePath('/resources/image/com_ad_01.png').exists, { timeout: 10000 })
    .catch(() => {});
  await pl.wait_frames(10);
  const own = await pl.get_bright_share(banner_box);
  check(await image_exists(pl, 'com_ad_01') && own > 0.5, `the second language's banner shows once it has come (${own.toFixed(2)} lit)`);
  await pl.shot('second-language');
  await pl.tap(settings_back);
  await pl.wait_state('main.step', 'title', 'second language: the title');
  await pl.wait_saved();
  await pl.load(base + '?ads=never&seed=8');
  await pl.wait_state('main.step', 'title', 'second language: the title after a reload');
  await pl.page.waitForFunction(() => window.Module.FS.analyzePath('/resources/image/tit_logo_b_01.png').exists, { timeout: 10000 })
    .catch(() => {});
  await pl.wait_frames(10);
  const after_reload = await pl.get_bright_share(banner_box);
  check(await image_exists(pl, 'tit_logo_b_01') && after_reload > 0.5,
        `after a reload in the second language, its title and banner show (${after_reload.toFixed(2)} lit)`);
  await context.close();
}

// An iPhone opens the App Store.
async function play_iphone(browser, base) {
  const context = await browser.createBrowserContext();
  const iphone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
                 'Version/17.0 Mobile/15E148 Safari/604.1';
  const pl = await open_fresh_phone(context, 'iphone', base + '?ads=never&seed=9', iphone);
  await pl.tap(settings_back);
  await pl.wait_state('main.step', 'title', 'iphone: the title');
  await pl.wait_frames(60);
  await pl.tap({ x: 0, y: -800 });
  await pl.wait_frames(10);
  const opened = await pl.page.evaluate(() => window.opened_addresses.map((o) => o.address));
  check(opened.length === 1 && opened[0].startsWith('https://apps.apple.com/'),
        `an iPhone's banner opens the App Store (${opened.join(' ')})`);
  await context.close();
}

// The first phone's exported progress imported on another: a file that is not progress is
// refused, the export is taken and read with the store's checks after the page reloads.
async function play_import(browser, base) {
  const context = await browser.createBrowserContext();
  const pl = await open_fresh_phone(context, 'import', base + '?ads=never&seed=10');
  await pl.tap(settings_back);
  await pl.wait_state('main.step', 'title', 'import: the title');
  await pl.wait_saved();
  const refused = await pl.page.evaluate(() => window.quill.import_text('not\ta store\n'));
  check(/not Quill progress/.test(refused), `a file that is not progress is refused (${refused})`);
  check(typeof exported_store === 'string' && /^soft_version\tint\t/m.test(exported_store), 'the progress exports in the store\'s format');
  const file = path.join(out, 'quill-progress.tsv');
  fs.writeFileSync(file, exported_store || '');
  pl.page.on('dialog', (d) => d.accept());
  await pl.page.waitForFunction(() => !document.getElementById('saves-button').hidden, { timeout: 5000 });
  await pl.page.click('#saves-button');
  const input = await pl.page.$('#saves-import');
  const reloaded = pl.page.waitForNavigation({ timeout: 20000 }).then(() => true, () => false);
  await input.uploadFile(file);
  check(await reloaded, 'an import reloads the page');
  await pl.wait_ready();
  await pl.wait_state('main.step', 'title', 'import: the title after the import');
  const stages = get_value(await pl.state(), 'main.stage_info').split(',');
  check(stages.slice(1, last_stage + 1).every((v) => v === '2'), 'the imported progress has stages 1 to 10 cleared');
  fs.rmSync(file);
  await context.close();
}

// A phone of a fresh browser on a network as slow as speed says (ms of latency, bytes a second
// down and up).
async function open_throttled_phone(browser, name, speed) {
  const context = await browser.createBrowserContext();
  const pl = make_player(await open_phone_page(context, name));
  const network = await pl.page.createCDPSession();
  await network.send('Network.emulateNetworkConditions',
                     { offline: false, latency: speed.latency, downloadThroughput: speed.down, uploadThroughput: speed.up });
  return { context, pl, network };
}

// A first visit on a slow network shows the splash and its progress before the first frame;
// a download that fails says so and offers a retry, which then starts the game.
async function play_slow_first_visit(browser, base, server) {
  const { context, pl, network } = await open_throttled_phone(browser, 'slow network',
                                                             { latency: 150, down: 300000, up: 100000 });
  await pl.page.goto(base + '?ads=never', { waitUntil: 'domcontentloaded' });
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const early = await pl.page.evaluate(() => ({
    splash: !document.getElementById('splash').hidden,
    status: document.getElementById('splash-status').textContent,
    ready: window.quill.ready,
  }));
  const drawn = await pl.get_bright_share({ x: 100, y: 230, width: 160, height: 80 });
  check(early.splash && !early.ready && /Loading \d+ %/.test(early.status) && drawn > 0.02,
        `a slow first visit shows the splash and its progress before the first frame (${early.status})`);
  await pl.wait_ready();
  check(await pl.page.evaluate(() => document.getElementById('splash').hidden), 'the splash goes at the first frame');
  await network.detach();
  await context.close();

  // A fresh browser again: this one has the site in its offline copy already.
  const second_context = await browser.createBrowserContext();
  server.failing.add('quill.data');
  const failing = make_player(await open_phone_page(second_context, 'failed download'));
  failing.page.expected_errors.push(/status of 503|quill\.data/);
  await failing.page.goto(base + '?ads=never', { waitUntil: 'domcontentloaded' });
  const offered = await failing.page.waitForFunction(() => window.quill.download_failed &&
    !document.getElementById('splash-retry').hidden, { timeout: 20000 }).then(() => true, () => false);
  check(offered, 'a failed download says so and offers a retry');
  server.failing.clear();
  await failing.page.click('#splash-retry');
  const started = await failing.wait_ready().then(() => true, () => false);
  check(started, 'the retry starts the game');
  await second_context.close();
}

// A first visit on "slow 4G" (the network of Chromium's DevTools preset: 562.5 ms of latency,
// 1.6 Mbit/s down at 90 %, 750 kbit/s up): the first frame, what travelled before it (the
// resource timings' transfer sizes up to then), and when the packs behind it had come. The
// game plays on while they come: it is taken to the title before they are all in.
async function play_slow_4g(browser, base) {
  const { context, pl, network } = await open_throttled_phone(browser, 'slow 4G',
                                                             { latency: 562.5, down: 180000, up: 84375 });
  await pl.page.goto(base + '?ads=never&seed=12', { waitUntil: 'domcontentloaded' });
  await pl.page.waitForFunction(() => window.quill && window.quill.ready, { timeout: 90000 });
  await pl.wait_state('main.step', 'custom', 'slow 4G: first launch');
  await pl.wait_frames(10);
  await pl.tap(settings_back);
  const titled = await pl.wait_state('main.step', 'title', 'slow 4G: the title while the packs still come');
  const streamed = await pl.page.waitForFunction(() => window.quill.streamed, { timeout: 90000 }).then(() => true, () => false);
  check(titled && streamed, 'slow 4G: the game plays while the packs behind the first frame come, and they all come');
  const f = await pl.page.evaluate(() => {
    const first = window.quill.first_frame_ms;
    const entries = performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'));
    const before = entries.filter((e) => e.responseEnd <= first).reduce((t, e) => t + e.transferSize, 0);
    const packs = performance.getEntriesByType('resource').filter((e) => /\/packs\//.test(e.name))
      .map((e) => ({ name: e.name.replace(/^.*\/packs\/|\.pack$/g, ''), end: e.responseEnd }));
    return { first, before, packs };
  });
  const done = Math.max(0, ...f.packs.map((p) => p.end));
  console.log(`\nfigures on slow 4G: first frame ${(f.first / 1000).toFixed(1)} s after navigation, ` +
              `${(f.before / 1e6).toFixed(2)} MB transferred before it; the packs in at ` +
              f.packs.map((p) => `${p.name} ${(p.end / 1000).toFixed(1)} s`).join(', ') +
              ` (all by ${(done / 1000).toFixed(1)} s)`);
  await network.detach();
  await context.close();
}

// An update on a host that lets files be cached for a day: the second visit after it runs
// the new build.
// What the page's timing looks like from inside, watched from before its scripts run: each
// call of the sound's ScriptProcessor (the page's clock when it came, and the buffer's size),
// the long tasks, and the finger's moves as the page received them.
function install_timing_watch() {
  window.sound_calls = [];
  window.sound_buffer_ms = 0;
  const real_create = BaseAudioContext.prototype.createScriptProcessor;
  BaseAudioContext.prototype.createScriptProcessor = function (...a) {
    const node = real_create.apply(this, a);
    window.sound_buffer_ms = node.bufferSize / this.sampleRate * 1000;
    const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
    Object.defineProperty(node, 'onaudioprocess', {
      configurable: true,
      get: () => handler.get.call(node),
      set: (f) => handler.set.call(node, f && ((e) => { window.sound_calls.push(performance.now()); return f(e); })),
    });
    return node;
  };
  window.long_tasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.long_tasks.push({ start: e.startTime, duration: e.duration });
  }).observe({ type: 'longtask', buffered: true });
  window.touch_moves = [];
  addEventListener('touchmove', (e) => window.touch_moves.push(e.timeStamp), { capture: true, passive: true });
}

const get_percentile = (values, p) => {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))];
};

// A cheap phone's pace (4x CPU throttling from the first request): the first frame, the long
// tasks after it, and while a finger drags over stage 1 for five seconds the sound's gaps
// (calls of its buffer further apart than two buffers) and the time from a move reaching the
// page to the end of the loop iteration that drew the frame which read it. Only reported: the
// figures are the machine's, not a phone's.
// The same at 6x over stage 246 (the largest), played in stage 1's place as the benchmark
// does: the logic frames a second while the finger drags there.
async function play_cheap_phone(browser, base, rate, stage) {
  const context = await browser.createBrowserContext();
  const page = await open_phone_page(context, `cheap phone at ${rate}x`);
  await page.evaluateOnNewDocument(install_timing_watch);
  await page.emulateCPUThrottling(rate);
  const pl = make_player(page);
  await pl.load(base + '?ads=never&seed=11');
  await pl.wait_state('main.step', 'custom', 'cheap phone: first launch');
  await pl.wait_frames(30);
  await pl.tap(settings_back);
  await pl.wait_state('main.step', 'title', 'cheap phone: the title');
  await pl.wait_frames(30);
  const stage_file = path.join(root, 'resources', 'Text', stage + '.txt');
  await page.evaluate((text) => window.Module.FS.writeFile('/resources/Text/001.txt', text), fs.readFileSync(stage_file, 'utf8'));
  await pl.tap(play_button);
  await pl.wait_state('main.now_disp_info', '0', 'cheap phone: how-to panel 0');
  await pl.wait_frames(70);
  await pl.tap({ x: 0, y: 0 });
  await pl.wait_state('main.now_disp_info', '-1', 'cheap phone: closing how-to panel 0');
  await pl.wait_frames(10);

  // Each loop iteration that ran a logic frame takes the moves that came before it began.
  await page.evaluate(() => {
    window.touch_to_frame = [];
    window.iteration_ms = [];  // how long each loop iteration that ran a logic frame took
    let waiting = [], last_frame = window.quill.frame(), began = 0;
    Module.preMainLoop = () => { waiting = window.touch_moves.splice(0); began = performance.now(); };
    Module.postMainLoop = () => {
      const f = window.quill.frame();
      if (f === last_frame) { window.touch_moves.unshift(...waiting); return; }
      last_frame = f;
      const now = performance.now();
      window.iteration_ms.push(now - began);
      for (const t of waiting) window.touch_to_frame.push(now - t);
    };
  });
  const answer = read_answer_points(stage_file);
  const a = to_css(answer[0]), b = to_css(answer[1]);
  await page.touchscreen.touchStart(a.x, a.y);
  await pl.wait_frames(4);
  const [drag_from, frame_from] = await page.evaluate(() => [performance.now(), window.quill.frame()]);
  for (let i = 0; ; ++i) {
    const s = (i % 40) / 20, k = s <= 1 ? s : 2 - s;  // there and back along the first line
    await page.touchscreen.touchMove(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k);
    await new Promise((resolve) => setTimeout(resolve, 16));
    if ((await page.evaluate(() => performance.now())) - drag_from > 5000) break;
  }
  const f = await page.evaluate((from, first_frame) => {
    const to = performance.now();
    const calls = window.sound_calls.filter((t) => t >= from && t <= to);
    let gaps = 0;
    for (let i = 1; i < calls.length; ++i) if (calls[i] - calls[i - 1] > 2 * window.sound_buffer_ms) ++gaps;
    const late = window.long_tasks.filter((t) => t.start >= window.quill.first_frame_ms);
    return { gaps, calls: calls.length, buffer_ms: window.sound_buffer_ms, seconds: (to - from) / 1000,
             first_frame_ms: window.quill.first_frame_ms, touch_to_frame: window.touch_to_frame,
             long_tasks: late.filter((t) => t.duration > 200).length, iteration_ms: window.iteration_ms,
             long_list: late.filter((t) => t.duration > 200).slice(0, 8)
               .map((t) => `+${((t.start - window.quill.first_frame_ms) / 1000).toFixed(1)} s ${t.duration.toFixed(0)} ms`),
             longest_task: Math.max(0, ...late.map((t) => t.duration)),
             frames_a_second: (window.quill.frame() - first_frame) / ((to - from) / 1000),
             pixel_ratio: window.quill.get_pixel_ratio() };
  }, drag_from, frame_from);
  await page.touchscreen.touchEnd();
  await page.emulateCPUThrottling(1);
  check(f.calls > 0, `cheap phone: the sound plays during the drag (${f.calls} buffers)`);
  console.log(`\nfigures at ${rate}x CPU throttling, stage ${stage}: first frame ${f.first_frame_ms.toFixed(0)} ms; ` +
              `${f.long_tasks} long tasks over 200 ms after it (the longest ${f.longest_task.toFixed(0)} ms); ` +
              `dragging for ${f.seconds.toFixed(1)} s: ${f.frames_a_second.toFixed(1)} logic frames a second, ${f.gaps} sound gaps longer than two buffers ` +
              `(${f.calls} buffers of ${f.buffer_ms.toFixed(1)} ms), touch to frame p50 ` +
              `${get_percentile(f.touch_to_frame, 50).toFixed(0)} ms, p90 ` +
              `${get_percentile(f.touch_to_frame, 90).toFixed(0)} ms (${f.touch_to_frame.length} moves), ` +
              `a loop iteration p50 ${get_percentile(f.iteration_ms, 50).toFixed(0)} ms, ` +
              `p90 ${get_percentile(f.iteration_ms, 90).toFixed(0)} ms; the canvas at ${f.pixel_ratio.toFixed(2)} pixels to a CSS pixel; the long tasks at ${f.long_list.join(', ') || 'none'}${f.long_tasks > 8 ? ', …' : ''}`);
  await context.close();
}

// The floors for touch to frame, at a cheap phone's pace: floor.html, a plain page that draws
// on a canvas of the game's size what the play screen draws, measured as the game is (a move's
// wait for the end of the frame that read it); and the same page drawing nothing. Only
// reported, beside the game's figure.
async function play_floor(browser, rate) {
  const html = fs.readFileSync(path.join(here, 'floor.html'));
  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'content-type': 'text/html' });
    response.end(html);
  }).listen(0, '127.0.0.1');
  await new Promise((resolve) => server.once('listening', resolve));
  const context = await browser.createBrowserContext();
  try {
    for (const mode of ['gl', 'none']) {
      const page = await open_phone_page(context, `floor page (${mode})`);
      await page.emulateCPUThrottling(rate);
      await page.goto(`http://127.0.0.1:${server.address().port}/#${mode}`);
      await new Promise((resolve) => setTimeout(resolve, 1500));
      await page.touchscreen.touchStart(100, 300);
      const from = Date.now();
      for (let i = 0; Date.now() - from < 5000; ++i) {
        const s = (i % 40) / 20, k = s <= 1 ? s : 2 - s;
        await page.touchscreen.touchMove(100 + 150 * k, 300);
        await new Promise((resolve) => setTimeout(resolve, 16));
      }
      await page.touchscreen.touchEnd();
      const waits = await page.evaluate(() => window.touch_to_frame);
      check(waits.length > 0, `floor page (${mode}): the moves reach its frames`);
      console.log(`floor at ${rate}x, ${mode === 'gl' ? "a plain page drawing the play screen's sprites on a canvas of its size"
                                                      : 'the same page drawing nothing'}: touch to frame p50 ` +
                  `${get_percentile(waits, 50).toFixed(0)} ms, p90 ${get_percentile(waits, 90).toFixed(0)} ms (${waits.length} moves)`);
      await page.close();
    }
  } finally {
    await context.close();
    server.close();
  }
}

async function play_update(browser) {
  const fresh = fs.mkdtempSync(path.join(os.tmpdir(), 'quill-web-update-'));
  fs.cpSync(site, fresh, { recursive: true });
  fs.appendFileSync(path.join(fresh, 'page.js'), "\nwindow.quill_build = 'new';\n");
  const sw = fs.readFileSync(path.join(fresh, 'sw.js'), 'utf8');
  fs.writeFileSync(path.join(fresh, 'sw.js'), sw.replace(/quill-([0-9a-f]+)/, 'quill-$1-new'));
  const server = await start_server(site);
  server.cache_control = 'max-age=86400';
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.createBrowserContext();
  try {
    const pl = make_player(await open_phone_page(context, 'update'));
    await pl.load(base + '?ads=never');
    await pl.page.evaluate(() => navigator.serviceWorker.ready);
    await pl.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    server.folder = fresh;
    await pl.load(base + '?ads=never');
    const installed = await pl.page.waitForFunction(() => caches.keys().then((names) => names.some((n) => n.endsWith('-new')) &&
      names.every((n) => !n.startsWith('quill-') || n.endsWith('-new'))), { timeout: 30000, polling: 200 })
      .then(() => true, () => false);
    check(installed, 'the update\'s cache replaces the old one');
    await pl.load(base + '?ads=never');
    check(await pl.page.evaluate(() => window.quill_build) === 'new', 'the second visit after an update runs the new build');
  } finally {
    await context.close();
    server.close();
    fs.rmSync(fresh, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.log(problems.join('\n'));
  console.error(e);
  process.exit(1);
});
