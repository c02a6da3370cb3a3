// The page's side of Quill's browser build. It sets up emscripten's Module, downloads the
// game (showing the splash's progress, and saying so with a retry when a download fails),
// and gives the game what only a page can:
//   - the address's options (?ads=MODE&seed=N&now=T&trace=1) as the game's command line, and
//     ?log=1, which writes the game's ordinary log to the console;
//   - the saves: SDL's preference folder (/libsdl/quill/quill) is a memory folder, filled
//     from IndexedDB (saves.js) before main() runs and copied back after every flush of the
//     store, when the page is hidden and when it goes; a copy that fails is tried again and
//     then shown, and a store that could not be read is never written over;
//   - the one-tab lock (Web Locks): a second tab plays but does not save, says so for as long
//     as it lasts, and takes over (reloading the saves) once the first tab has gone;
//   - the phone it runs on, so that store addresses go to the App Store on an iPhone or iPad;
//   - open-URL: the game queues the address, the release of the same tap opens it;
//   - the files left out of the first download (the packs web.sh lists in index.html): the
//     pictures of the other screens and the sounds stream in after the first frame, and the
//     pack of a file the game asks for comes at once; another language's pictures come the
//     first time the game asks for one of them, the first language's standing in meanwhile;
//   - export and import of the progress, from a corner control over the title;
//   - sound, which browsers start only inside a user gesture;
//   - the service worker (offline, add to home screen), registered after the first frame;
//   - the canvas's density, held lower on a phone whose touches wait for its frames;
//   - window.quill, the hooks the browser test reads.
'use strict';

(function () {
  // ---- The address's options -------------------------------------------------------------
  const params = new URLSearchParams(window.location.search);
  const args = [];
  for (const name of ['ads', 'seed', 'now']) {
    const value = params.get(name);
    if (value !== null) args.push('--' + name, value);
  }
  const tracing = params.get('trace') === '1';
  const trace_path = '/quill-trace.txt';
  if (tracing) args.push('--trace', trace_path);

  const store_root = '/libsdl';                    // the saves' database is named after it
  const store_folder = store_root + '/quill/quill';  // SDL's preference folder for the game
  const store_file = store_folder + '/preferences.tsv';

  // ---- Notes for the player ------------------------------------------------------------------
  // A passing note fades after a while; a lasting one (keyed) stays until it is taken back,
  // for as long as what it says is true.
  const notes = document.getElementById('notes');
  const lasting = new Map();  // key -> its line
  function refresh_notes() {
    notes.hidden = notes.childElementCount === 0;
    notes.style.opacity = '1';
    clearTimeout(refresh_notes.timer);
    if (lasting.size === 0) {
      refresh_notes.timer = setTimeout(() => {
        notes.style.opacity = '0';
        for (const line of [...notes.children]) line.remove();
      }, 12000);
    }
  }
  function show_note(text) {
    const line = document.createElement('p');
    line.textContent = text;
    notes.appendChild(line);
    refresh_notes();
  }
  function set_lasting_note(key, text) {
    let line = lasting.get(key);
    if (!line) {
      line = document.createElement('p');
      lasting.set(key, line);
      notes.appendChild(line);
    }
    line.textContent = text;
    refresh_notes();
  }
  function clear_lasting_note(key) {
    const line = lasting.get(key);
    if (!line) return;
    line.remove();
    lasting.delete(key);
    refresh_notes();
  }

  // ---- The run and its hooks -----------------------------------------------------------------
  let run = 0;                 // the game's handle, once main() has started it
  let pending_url = null;      // an address the game asked to open

  function get_state_value(key) {
    if (!run) return undefined;
    const state = Module.UTF8ToString(Module._engine_get_state(run));
    const line = state.split('\n').find((l) => l.startsWith(key + '='));
    return line === undefined ? undefined : line.slice(key.length + 1);
  }

  // ---- Saves ---------------------------------------------------------------------------------
  // How this tab stands with the saves.
  let store_mode = 'starting';  // 'saving', 'other_tab' (another tab holds them), 'unreadable'
  let sync_running = false;     // a copy to IndexedDB is under way
  let sync_wanted = false;      // the store changed since the last copy began
  let syncs_done = 0;           // copies to IndexedDB that succeeded
  let sync_failures = 0;        // copies that failed in a row
  let retry_timer = 0;
  let known_keys = new Set();   // keys IndexedDB holds under the store's folder, as far as known
  let persist_asked = false;    // lasting storage has been asked for
  let flushes = 0;              // flushes of the game's store so far

  const saves = window.quill_saves;

  // The store's folder as records: its folders and its files (a flush's temporary file aside).
  function collect_records() {
    const FS = Module.FS;
    const records = new Map();
    const now = new Date();
    let path = '';
    for (const part of store_folder.split('/').slice(1)) {
      path += '/' + part;
      records.set(path, { timestamp: now, mode: 0o40777 });
    }
    let names = [];
    try { names = FS.readdir(store_folder); } catch (e) { return records; }
    for (const name of names) {
      if (name === '.' || name === '..' || name.includes('.tmp.')) continue;
      const file = store_folder + '/' + name;
      const stat = FS.stat(file);
      if (!FS.isFile(stat.mode)) continue;
      records.set(file, { timestamp: now, mode: stat.mode, contents: FS.readFile(file) });
    }
    return records;
  }

  // Copies the store's folder to IndexedDB; one copy at a time, the latest state always last.
  // Every copy ends; one that fails is tried again after a while, and after the second
  // failure in a row the player is told that progress is not being saved, until a copy works.
  function sync_store() {
    if (store_mode !== 'saving') return;
    sync_wanted = true;
    if (sync_running) return;
    clearTimeout(retry_timer);
    sync_running = true;
    sync_wanted = false;
    const records = collect_records();
    const removed = [...known_keys].filter((key) => !records.has(key));
    saves.write_all(records, removed).then(() => {
      known_keys = new Set(records.keys());
      syncs_done += 1;
      if (sync_failures >= 2) show_note('Progress is being saved again.');
      sync_failures = 0;
      clear_lasting_note('save');
      ask_for_lasting_storage();
    }, (err) => {
      sync_failures += 1;
      sync_wanted = true;  // what this copy held is still to be written
      console.warn('quill: saving to IndexedDB failed (' + sync_failures + ' in a row): ' + err);
      if (sync_failures >= 2) {
        set_lasting_note('save', 'Progress cannot be saved in this browser\'s storage at the moment (' +
                         (err && err.message ? err.message : err) + '); the game keeps trying. ' +
                         'Progress made meanwhile is lost if the page is closed.');
      }
    }).finally(() => {
      sync_running = false;
      if (!sync_wanted) return;
      if (sync_failures === 0) sync_store();
      else retry_timer = setTimeout(sync_store, [500, 2000, 5000][sync_failures - 1] || 15000);
    });
  }

  // Once the player has cleared a stage, the browser is asked not to evict the saves.
  function ask_for_lasting_storage() {
    if (persist_asked || !navigator.storage || !navigator.storage.persist) return;
    const stages = get_state_value('main.stage_info');
    if (!stages || !stages.split(',').includes('2')) return;
    persist_asked = true;
    navigator.storage.persist().then((granted) => { window.quill.storage_persisted = granted; },
                                     () => { window.quill.storage_persisted = false; });
  }

  // Reads the saves into the store's folder. A read that fails is tried again a few times:
  // a single failure (Safari's lost connection) must not cost the progress.
  function load_store(done) {
    const delays = [0, 300, 1000, 2500];
    const attempt = (i) => {
      saves.read_all(store_root).then((records) => {
        const FS = Module.FS;
        FS.mkdirTree(store_folder);
        for (const [key, record] of records) {
          known_keys.add(key);
          if (!record || !record.contents) {
            if (record && FS.isDir(record.mode)) FS.mkdirTree(key);
            continue;
          }
          if (!key.startsWith(store_folder + '/')) continue;
          FS.writeFile(key, record.contents);
        }
        done(true);
      }, (err) => {
        console.warn('quill: reading the saves from IndexedDB failed (try ' + (i + 1) + '): ' + err);
        if (i + 1 < delays.length) setTimeout(() => attempt(i + 1), delays[i + 1]);
        else done(false, err);
      });
    };
    attempt(0);
  }

  // Asks for the one-tab lock and calls done once with the answer, outside the lock's own
  // callback (done starts the game); the lock is held until the tab closes. A reload may
  // start before the page it replaces has let go, so a refusal is tried again a few times.
  function take_store_lock(done) {
    let answered = false;
    const answer = (got) => {
      if (answered) return;
      answered = true;
      setTimeout(() => done(got), 0);
    };
    if (!navigator.locks) { answer(true); return; }
    const ask = (tries_left) => {
      navigator.locks.request('quill-store', { ifAvailable: true }, (lock) => {
        if (lock) {
          answer(true);
          return new Promise(() => {});
        }
        if (tries_left > 0) setTimeout(() => ask(tries_left - 1), 250);
        else answer(false);
        return undefined;
      }).catch(() => answer(true));
    };
    ask(3);
  }

  // A tab that does not save waits for the lock. When the tab holding it lets go, the lock
  // is let go at once and asked for again a moment later: a tab that is only reloading takes
  // it back in that moment, and keeps the saves; a tab that has closed does not, and this tab
  // then takes over, reloading so that the game reads what the other tab saved.
  function wait_for_store_lock() {
    navigator.locks.request('quill-store', () => undefined).then(() => {
      setTimeout(() => {
        navigator.locks.request('quill-store', { ifAvailable: true }, (lock) => {
          if (!lock) {
            wait_for_store_lock();
            return undefined;
          }
          set_lasting_note('tab', 'The other tab has closed: this one takes over the saved progress.');
          window.location.reload();
          return new Promise(() => {});
        }).catch((e) => console.warn('quill: the one-tab lock failed: ' + e));
      }, 1500);
    }, (e) => console.warn('quill: the one-tab lock failed: ' + e));
  }

  // The store as the game last flushed it, for export.
  function read_store_text() {
    try { return Module.FS.readFile(store_file, { encoding: 'utf8' }); } catch (e) { return null; }
  }

  // Whether text has the store's own line format (KEY TAB int|str TAB VALUE) and a version.
  function is_store_text(text) {
    const lines = text.split('\n').filter((l) => l.length > 0);
    return lines.length > 0 && lines.length < 2000 &&
           lines.every((l) => /^[^\t]+\t(int\t-?\d+|str\t[^\t]*)$/.test(l)) &&
           lines.some((l) => l.startsWith('soft_version\tint\t'));
  }

  // Takes an exported store: it becomes the store, the one it replaces its previous
  // generation, and the page reloads, so the game reads it with the store's checks (a damaged
  // one falls back on the progress it replaced). Resolves with a message when refused.
  function import_store_text(text) {
    if (store_mode !== 'saving') return Promise.resolve('This tab does not save, so it cannot import.');
    if (!is_store_text(text)) return Promise.resolve('That file is not Quill progress.');
    const FS = Module.FS;
    const current = read_store_text();
    FS.mkdirTree(store_folder);
    if (current !== null) FS.writeFile(store_file + '.bak', current);
    FS.writeFile(store_file, text);
    store_mode = 'importing';  // nothing the game flushes now may overwrite it
    const records = collect_records();
    return saves.write_all(records, []).then(() => {
      window.location.reload();
      return '';
    }, (err) => {
      store_mode = 'saving';
      return 'The progress could not be saved in this browser (' + err + ').';
    });
  }

  // ---- The corner control: export and import ---------------------------------------------
  const saves_button = document.getElementById('saves-button');
  const saves_panel = document.getElementById('saves-panel');
  const import_input = document.getElementById('saves-import');
  function show_saves_message(text) { document.getElementById('saves-message').textContent = text; }
  saves_button.addEventListener('click', () => {
    saves_panel.hidden = !saves_panel.hidden;
    show_saves_message('');
  });
  document.getElementById('saves-close').addEventListener('click', () => { saves_panel.hidden = true; });
  document.getElementById('saves-export').addEventListener('click', () => {
    const text = read_store_text();
    if (text === null) { show_saves_message('There is no progress to export yet.'); return; }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/tab-separated-values' }));
    link.download = 'quill-progress.tsv';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    show_saves_message('Exported as quill-progress.tsv.');
  });
  document.getElementById('saves-import-button').addEventListener('click', () => import_input.click());
  import_input.addEventListener('change', () => {
    const file = import_input.files[0];
    import_input.value = '';
    if (!file) return;
    if (file.size > 65536) { show_saves_message('That file is not Quill progress.'); return; }
    if (!window.confirm('Replace the progress on this phone with the file\'s?')) return;
    file.text().then(import_store_text).then((message) => { if (message) show_saves_message(message); });
  });
  // The control is offered over the title only, where it is out of the game's way.
  setInterval(() => {
    const on_title = get_state_value('main.step') === 'title';
    saves_button.hidden = !on_title;
    if (!on_title) saves_panel.hidden = true;
  }, 500);

  // ---- The phone ---------------------------------------------------------------------------
  // 1: an iPhone or iPad (an iPad may call itself a Mac, but has touch), 2: Android, 0: other.
  function get_platform_kind() {
    const agent = navigator.userAgent || '';
    if (/iPhone|iPad|iPod/.test(agent)) return 1;
    if (/Macintosh/.test(agent) && navigator.maxTouchPoints > 1) return 1;
    if (/Android/.test(agent)) return 2;
    return 0;
  }

  // ---- Files that come after the first frame ---------------------------------------------
  // web.sh lists the packs (window.quill_packs): each holds some of the game's resource files,
  // one after another. The streamed ones are fetched after the first frame, one at a time in
  // their order; any pack is fetched at once when the game asks for a picture of it that it
  // found missing (the sounds, all asked for at the start, wait their turn). A pack's files
  // go into the resource folder, and the game is told to look for them again. Offline, a pack
  // that is not in the offline copy waits for the network, the game going on without it.
  const resource_folder = '/resources/';
  const pack_list = (window.quill_packs && window.quill_packs.packs) || [];
  const stand_ins = (window.quill_packs && window.quill_packs.stand_ins) || {};
  const pack_of = new Map();  // a file's resource path without its extension (and @scale) -> pack
  for (const pack of pack_list) {
    pack.state = 'out';  // 'asked', 'in'; 'waiting' for the network
    for (const [file] of pack.files) pack_of.set(file.replace(/(@[^/]*)?\.[a-z]+$/, ''), pack);
  }
  let streaming = false;  // the streamed packs are being fetched in their order
  let offline_noted = false;  // the player has been told that some files wait for the network

  // Writes a fetched pack's files into the resource folder.
  function unpack(pack, buffer) {
    const FS = Module.FS;
    let at = 0;
    for (const [file, size] of pack.files) {
      const path = resource_folder + file;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(buffer, at, size));
      at += size;
    }
    if (at !== buffer.byteLength) throw new Error(pack.file + ' has ' + buffer.byteLength + ' bytes, not ' + at);
  }

  // Whether the pack is in the offline copy.
  function is_pack_cached(pack) {
    if (!window.caches) return Promise.resolve(false);
    return caches.match(pack.file).then((hit) => hit !== undefined, () => false);
  }

  // Fetches the pack unless it is in or on its way; resolves once it is in (or has failed,
  // when it is asked for again the next time a file of it is looked for).
  function fetch_pack(pack) {
    if (pack.state === 'in' || pack.state === 'asked') return pack.arriving || Promise.resolve();
    pack.state = 'asked';
    const online = navigator.onLine !== false;
    pack.arriving = (online ? Promise.resolve(true) : is_pack_cached(pack)).then((reachable) => {
      if (!reachable) {
        pack.state = 'waiting';
        if (!offline_noted) {
          offline_noted = true;
          show_note('Some of the game\'s pictures and sounds come once the phone is online; until then it ' +
                    'plays without them (another language\'s pictures: the first language\'s are shown).');
        }
        return undefined;
      }
      return fetch(pack.file)
        .then((r) => { if (!r.ok) throw new Error(pack.file + ': ' + r.status); return r.arrayBuffer(); })
        .then((buffer) => {
          unpack(pack, buffer);
          pack.state = 'in';
          window.quill.packs_in.push(pack.name);
          if (run) Module._engine_take_arrived_files(run);
        })
        .catch((e) => {
          pack.state = 'out';  // asked again when next looked for
          console.warn('quill: ' + pack.file + ' not fetched: ' + e);
        });
    });
    return pack.arriving;
  }

  // The streamed packs one after another, then the offline copy.
  function stream_packs() {
    if (streaming) return;
    streaming = true;
    const next = (i) => {
      while (i < pack_list.length && !pack_list[i].streamed) ++i;
      if (i >= pack_list.length) {
        streaming = false;
        window.quill.streamed = pack_list.every((p) => !p.streamed || p.state === 'in');
        register_service_worker();
        return;
      }
      fetch_pack(pack_list[i]).then(() => next(i + 1));
    };
    next(0);
  }

  // The game found no file for a picture (name, or a resource path): the pack it belongs to
  // is fetched now. Names of no pack are truly missing.
  function fetch_missing_file(path) {
    const pack = pack_of.get(path.includes('/') ? path : 'image/' + path);
    if (pack) fetch_pack(pack);
  }
  // Whether the file of a sound the game asks for (sound/name) comes in a pack.
  function is_file_coming(path) { return pack_of.has(path); }

  window.addEventListener('online', () => {
    offline_noted = false;
    for (const pack of pack_list) if (pack.state === 'waiting') { pack.state = 'out'; fetch_pack(pack); }
  });

  // Until another language's pictures have come, the first language's stand in for them.
  function set_image_stand_ins() {
    for (const name of Object.keys(stand_ins)) {
      Module.ccall('engine_set_image_stand_in', null, ['number', 'string', 'string'], [run, name, stand_ins[name]]);
    }
  }

  // ---- Downloading the game -------------------------------------------------------------------
  // quill.data and quill.wasm are fetched here, with their progress on the splash; quill.js
  // (preloaded by the page) runs once both are in. A failed download says so and offers a retry.
  const splash = document.getElementById('splash');
  const splash_status = document.getElementById('splash-status');
  const splash_bar = document.getElementById('splash-bar');
  const splash_retry = document.getElementById('splash-retry');
  const downloads = { 'quill.wasm': null, 'quill.data': null };  // name -> ArrayBuffer once in
  const expected = window.quill_sizes || {};                     // name -> bytes, from web.sh
  const received = {};

  function show_progress() {
    let got = 0, total = 0;
    for (const name of Object.keys(downloads)) {
      got += received[name] || 0;
      total += expected[name] || 0;
    }
    const percent = total > 0 ? Math.min(100, Math.floor(100 * got / total)) : 0;
    splash_bar.style.width = percent + '%';
    splash_status.textContent = 'Loading ' + percent + ' %';
  }

  function download(name) {
    received[name] = 0;
    return fetch(name).then((response) => {
      if (!response.ok) throw new Error(name + ': the server answered ' + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      const reader = response.body.getReader();
      const parts = [];
      const pump = () => reader.read().then(({ done, value }) => {
        if (done) return;
        parts.push(value);
        received[name] += value.length;
        show_progress();
        return pump();
      });
      return pump().then(() => {
        const all = new Uint8Array(received[name]);
        let at = 0;
        for (const part of parts) { all.set(part, at); at += part.length; }
        return all.buffer;
      });
    }).then((buffer) => { downloads[name] = buffer; received[name] = buffer.byteLength; show_progress(); });
  }

  function start_game_download() {
    splash_retry.hidden = true;
    show_progress();
    const missing = Object.keys(downloads).filter((name) => downloads[name] === null);
    Promise.all(missing.map(download)).then(() => {
      splash_status.textContent = 'Starting';
      const script = document.createElement('script');
      script.src = 'quill.js';
      script.onerror = () => show_download_failure('quill.js could not be loaded');
      document.body.appendChild(script);
    }, (err) => show_download_failure(err && err.message ? err.message : String(err)));
  }

  function show_download_failure(reason) {
    console.warn('quill: the game could not be downloaded: ' + reason);
    splash.hidden = false;
    splash_status.textContent = 'The game could not be downloaded (' + reason + '). ' +
                                'Check the connection and try again.';
    splash_retry.hidden = false;
    window.quill.download_failed = true;
  }
  splash_retry.addEventListener('click', () => {
    window.quill.download_failed = false;
    start_game_download();
  });

  // ---- Module --------------------------------------------------------------------------------
  // SDL writes its log to stderr with a priority in front; only what is not the game's own
  // ordinary log is shown as an error. The ordinary log says a line for every object a new
  // screen makes: written to the console one by one, they held a slow phone's page for
  // half a second at each screen, so they are kept in window.quill.log_lines (the latest
  // ones) and reach the console only when the address asks for them (?log=1).
  const log_to_console = params.get('log') === '1';
  const kept_log_lines = 2000;
  function print_err(text) {
    if (/^(INFO|DEBUG|VERBOSE): /.test(text)) {
      const lines = window.quill.log_lines;
      lines.push(text);
      if (lines.length > 2 * kept_log_lines) lines.splice(0, lines.length - kept_log_lines);
      if (log_to_console) console.log(text);
    } else if (/^WARN: /.test(text)) {
      console.warn(text);
    } else {
      console.error(text);
    }
  }

  // ---- The canvas's density -------------------------------------------------------------------
  // The canvas has the device's pixels, up to three to a CSS pixel on a phone. A phone that
  // cannot composite that many every refresh keeps the touches waiting for its frames: when
  // the median of a run of touches reaches the page more than slow_touch_ms after the finger
  // moved, the canvas is held at two pixels to a CSS pixel for the rest of the visit. The
  // layout and the touches' places stay; the pictures are a little softer. SDL takes the
  // ratio from cap_pixel_ratio (web/pixel_ratio.js) when it makes the window and at every
  // resize, so a resize of the page's own brings the change in.
  const slow_touch_ms = 45;       // about three refreshes late
  const touches_judged = 6;       // the run of touches whose median is judged (three taps)
  const slow_pixel_ratio = 2;     // the density a slow phone is held at
  let pixel_ratio_cap = Infinity;
  let touch_lags = [];
  function cap_pixel_ratio(device) { return Math.min(device, pixel_ratio_cap); }
  function set_pixel_ratio_cap(ratio) {
    pixel_ratio_cap = ratio;
    window.dispatchEvent(new Event('resize'));
  }
  function judge_touch_lag(e) {
    if (pixel_ratio_cap <= slow_pixel_ratio || !(devicePixelRatio > slow_pixel_ratio)) return;
    // A browser whose events are stamped on another clock than the page's gives no measure.
    const lag = performance.now() - e.timeStamp;
    if (!(lag >= 0 && lag < 10000)) return;
    touch_lags.push(lag);
    if (touch_lags.length < touches_judged) return;
    const lags = touch_lags.sort((a, b) => a - b);
    touch_lags = [];
    if (lags[touches_judged / 2] > slow_touch_ms) set_pixel_ratio_cap(slow_pixel_ratio);
  }
  for (const type of ['touchstart', 'touchmove', 'touchend']) {
    window.addEventListener(type, judge_touch_lag, { capture: true, passive: true });
  }

  const Module = window.Module = {
    canvas: document.getElementById('canvas'),
    cap_pixel_ratio,
    arguments: args,
    print: (text) => console.log(text),
    printErr: print_err,
    getPreloadedPackage: (name) => {
      const data = downloads['quill.data'];
      downloads['quill.data'] = null;  // the game keeps its own copy of the files
      return data;
    },
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(downloads['quill.wasm'], imports).then((result) => {
        downloads['quill.wasm'] = null;
        receive(result.instance, result.module);
      }, (err) => show_download_failure('the game did not start: ' + err));
      return {};
    },
    preRun: [() => {
      Module.addRunDependency('quill-store');
      take_store_lock((got) => {
        load_store((readable, err) => {
          if (!readable) {
            store_mode = 'unreadable';
            set_lasting_note('read', 'Saved progress could not be read from this browser\'s storage (' + err +
                             '): this visit plays without saving, so that nothing saved is written over.');
          } else if (!got) {
            store_mode = 'other_tab';
            set_lasting_note('tab', 'Quill is open in another tab: progress made here is not saved.');
            if (navigator.locks) wait_for_store_lock();
          } else {
            store_mode = 'saving';
          }
          Module.removeRunDependency('quill-store');
        });
      });
    }],
    engine_started: (handle) => {
      run = handle;
      set_image_stand_ins();
      Module._engine_take_arrived_files(run);  // a pack the start asked for may be in already
    },
    engine_first_frame: () => {
      window.quill.first_frame_ms = performance.now();
      window.quill.ready = true;
      splash.hidden = true;
      stream_packs();
    },
    engine_store_flushed: () => {
      flushes += 1;
      sync_store();
    },
    engine_queue_url: (address) => { pending_url = address; },
    engine_file_missing: fetch_missing_file,
    engine_is_file_coming: is_file_coming,
    engine_platform_kind: get_platform_kind,
  };

  window.quill = {
    ready: false,
    first_frame_ms: null,      // page clock when the first frame was drawn
    download_failed: false,    // the splash offers a retry
    storage_persisted: null,   // the browser's answer to the request for lasting storage
    later_images_cached: false,  // every language's pictures are in the offline copy
    streamed: false,           // every streamed pack came in after the first frame
    packs_in: [],              // the packs in, in the order they came
    log_lines: [],             // the game's latest ordinary log lines
    state() { return run ? Module.UTF8ToString(Module._engine_get_state(run)) : ''; },
    trace() {
      if (!tracing || !run) return '';
      Module._engine_flush_files(run);
      try { return Module.FS.readFile(trace_path, { encoding: 'utf8' }); } catch (e) { return ''; }
    },
    frame() { return run ? Module._engine_get_frame(run) : -1; },
    audio_state() {
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      return audio ? audio.state : 'none';
    },
    holds_store() { return store_mode === 'saving'; },
    get_store_mode() { return store_mode; },
    // Copies of the saves to IndexedDB that succeeded; none is under way or due when
    // is_saving is false.
    get_syncs_done() { return syncs_done; },
    get_flushes() { return flushes; },
    is_saving() { return sync_running || sync_wanted; },
    export_text: read_store_text,
    import_text: import_store_text,
    // The canvas's pixels to a CSS pixel, as drawn now.
    get_pixel_ratio() { return Module.canvas.width / Math.max(1, Module.canvas.clientWidth); },
    // Holds the canvas at RATIO pixels to a CSS pixel at most, as a slow phone's touches do.
    set_pixel_ratio_cap,
  };

  // ---- The page going away ---------------------------------------------------------------------
  // The store's last state is copied when the page is hidden or goes: a reload or a closed
  // tab right after a save loses nothing that a copy still under way would carry.
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') sync_store(); });
  window.addEventListener('pagehide', () => sync_store());

  // ---- Gestures: sound and addresses -------------------------------------------------------
  function on_gesture() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }
  function on_release() {
    on_gesture();
    if (pending_url === null) return;
    const address = pending_url;
    pending_url = null;
    window.open(address, '_blank', 'noopener');
  }
  for (const type of ['pointerdown', 'touchstart', 'keydown']) document.addEventListener(type, on_gesture, true);
  for (const type of ['pointerup', 'touchend']) document.addEventListener(type, on_release, true);
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  // A touchcancel cannot be cancelled, but SDL tries to: the game gets it as one that can,
  // so the finger is still let go and the browser has nothing to complain about.
  window.addEventListener('touchcancel', (e) => {
    if (e.cancelable || e.target !== Module.canvas) return;
    e.stopImmediatePropagation();
    e.target.dispatchEvent(new TouchEvent('touchcancel', {
      bubbles: true, cancelable: true, composed: true, touches: [...e.touches],
      targetTouches: [...e.targetTouches], changedTouches: [...e.changedTouches],
    }));
  }, true);

  // ---- Offline and install -------------------------------------------------------------------
  // Registered once the streamed packs are in, so that its copy of the site does not compete
  // with them; once it is active it is asked to keep every language's pictures too.
  function register_service_worker() {
    if (!window.isSecureContext || !('serviceWorker' in navigator)) return;
    // An installed worker is asked to look for a new build now: the browser's own check on
    // a visit may come late or not at all, and a deploy must reach the next visit.
    navigator.serviceWorker.register('sw.js').then((registration) => {
      if (registration.active && navigator.onLine !== false) registration.update().catch(() => {});
      return navigator.serviceWorker.ready;
    }).then((registration) => {
      const files = pack_list.filter((p) => !p.streamed).map((p) => p.file);
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => { window.quill.later_images_cached = e.data === 'cached'; };
      registration.active.postMessage({ keep: files }, [channel.port2]);
    }).catch((e) => console.warn('quill: no offline copy: ' + e));
  }
  if (!window.isSecureContext) {
    show_note('This page came over plain http from another machine: it plays and saves here, but the ' +
              'browser allows offline play, adding to the home screen and the one-tab check only over ' +
              'https or on 127.0.0.1.');
  }

  start_game_download();
})();
