// End to end in the browser: the site of scripts/web.sh served from 127.0.0.1, played in
// Debian's Chromium as a phone (360 x 640 CSS pixels at 3x, touch) the way a player meets it.
// A fresh browser leaves the first-launch settings, taps play, closes how-to panel 0, draws
// stage 1 with one finger, closes the result and is back on the title; a tap on the banner
// opens its address inside that tap; another language's images come when asked for; a reload
// finds stage 1 cleared and stage 2 open; a second tab is told it does not save; and with the
// network cut the page reloads and plays on to stage 10, its progress kept. Any
// page error or console error fails the run. Screenshots of the title, the play screen and
// the result go to --out; the figures (first frame, frames a second, memory) are printed.
//
// Usage: node web_test.mjs --site build-web/site --out build-web/screens
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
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

const content_types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// A plain static server of the site, as scripts/web.sh's; the test can cut it off.
function start_server() {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': content_types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(data);
    });
  });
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
  const server = await start_server();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--enable-unsafe-swiftshader',
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quill-web-test-'));
  const browser = await puppeteer.launch({ executablePath: browser_path, args, userDataDir: profile,
                                           headless: true, protocolTimeout: 60000 });
  try {
    await play(browser, base);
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

// A phone page with every error of it counted.
async function open_phone_page(browser, name) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
  });
  page.on('pageerror', (e) => problems.push(`${name}: page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`${name}: console error: ${m.text()}`); });
  // window.open is watched: what the game asked to open, and whether a tap was under way.
  await page.evaluateOnNewDocument(() => {
    window.opened_addresses = [];
    window.open = (address) => {
      window.opened_addresses.push({ address, in_gesture: navigator.userActivation.isActive });
      return null;
    };
  });
  return page;
}

async function play(browser, base) {
  const page = await open_phone_page(browser, 'first tab');
  const state = () => page.evaluate(() => window.quill.state());
  const frame = () => page.evaluate(() => window.quill.frame());
  const wait_frames = async (n) => {
    const target = (await frame()) + n;
    await page.waitForFunction((t) => window.quill.frame() >= t, { polling: 'raf' }, target);
  };
  const wait_state = async (key, value, what) => {
    try {
      await page.waitForFunction((k, v) => window.quill.state().split('\n').includes(k + '=' + v),
                                 { timeout: 30000, polling: 100 }, key, value);
      return true;
    } catch (e) {
      check(false, `${what}: ${key} never became ${value} (it is ${get_value(await state(), key)})`);
      return false;
    }
  };
  const load = async (url) => {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.quill && window.quill.ready, { timeout: 30000 });
  };
  // A finger's tap: down for a few frames, as a finger is, then up.
  const tap = async (v) => {
    const p = to_css(v);
    await page.touchscreen.touchStart(p.x, p.y);
    await wait_frames(4);
    await page.touchscreen.touchEnd();
    await wait_frames(2);
  };
  const shot = (name) => page.screenshot({ path: path.join(out, `web-${name}.png`) });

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

  // A hidden page steps nothing, and goes on where it was when shown again. (Headless, the
  // page is never really hidden; the test tells it so as the browser would.)
  const set_hidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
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

  await tap({ x: -350, y: 700 });  // the settings' back button
  check(await page.evaluate(() => window.quill.audio_state()) === 'running', 'sound runs after the first touch');
  await wait_state('main.step', 'title', 'leaving the settings');
  await wait_frames(60);
  await shot('title');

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
    if (i === answer.length - 2) await shot('play');
  }
  await page.touchscreen.touchEnd();
  await wait_state('gamemain.game_step', 'result_step', 'the result');
  await wait_frames(100);
  await shot('result');
  await tap({ x: 0, y: -223 });  // the result's OK
  await wait_state('main.step', 'title', 'back to the title');
  let s = await state();
  check(get_entry(get_value(s, 'main.stage_info'), 1) === '2', 'stage 1 is cleared');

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
  await page.evaluate((n) => window.Module.engine_image_missing(n), korean);
  await page.waitForFunction((n) => window.Module.FS.analyzePath('/resources/image/' + n + '.png').exists,
                             { timeout: 10000 }, korean).catch(() => {});
  const after = await page.evaluate((n) => window.Module.FS.analyzePath('/resources/image/' + n + '.png').exists, korean);
  check(!before && after, 'another language\'s images are fetched when first asked for');

  // The saves are in IndexedDB, and the offline copy is whole.
  await page.waitForFunction(() => window.quill.get_syncs_done() > 0 && !window.quill.is_saving(), { timeout: 10000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });

  // Coming back: the progress resumes.
  await load(base + '?ads=never&seed=2');
  await wait_state('main.step', 'title', 'the title after a reload');
  s = await state();
  check(get_entry(get_value(s, 'main.stage_info'), 1) === '2', 'after a reload stage 1 is cleared');
  check(get_entry(get_value(s, 'main.stage_info'), 2) === '1', 'after a reload stage 2 is open');
  check(await page.evaluate(() => window.quill.holds_store()), 'the first tab saves');

  // A second tab plays but does not save, and says so.
  const second = await open_phone_page(browser, 'second tab');
  await second.goto(base + '?ads=never', { waitUntil: 'load' });
  await second.waitForFunction(() => window.quill && window.quill.ready, { timeout: 30000 });
  check(!(await second.evaluate(() => window.quill.holds_store())), 'a second tab does not save');
  const note = await second.evaluate(() => document.getElementById('notes').textContent);
  check(/another tab/.test(note), 'a second tab says the game is open elsewhere');
  await second.close();

  // With the network cut the page still loads from the offline copy, and plays.
  await page.setOfflineMode(true);
  await load(base + '?ads=never&seed=3');
  await wait_state('main.step', 'title', 'the title offline');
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
    for (let attempt = 0; attempt < 8 && await in_result(); ++attempt) {
      await wait_frames(100);
      await tap({ x: 0, y: -223 });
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

  console.log(`\nfigures: first frame ${first_frame_ms.toFixed(0)} ms after navigation; ` +
              `${rate.toFixed(1)} logic frames a second; wasm memory (HEAP8.length) at the end ${heap} bytes`);
}

main().catch((e) => {
  console.log(problems.join('\n'));
  console.error(e);
  process.exit(1);
});
