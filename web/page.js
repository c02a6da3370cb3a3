// The page's side of Quill's browser build. It sets up emscripten's Module before quill.js
// loads, and gives the game what only a page can:
//   - the address's options (?ads=MODE&seed=N&now=T&trace=1) as the game's command line;
//   - the saves: SDL's preference folder (/libsdl) is IndexedDB-backed, filled from IndexedDB
//     before main() runs (a run dependency) and copied back after every flush of the store;
//   - the one-tab lock (Web Locks): a second tab plays but does not save, and says so;
//   - open-URL: the game queues the address, the release of the same tap opens it;
//   - the images left out of the first download (image-sets.json, by language): the first
//     time the game asks for one, the page fetches its whole set into the resource folder;
//   - sound, which browsers start only inside a user gesture;
//   - the service worker (offline, add to home screen) where the browser allows one;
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

  const store_root = '/libsdl';  // SDL's preference folder is /libsdl/quill/quill/ below it

  // ---- Notes for the player ------------------------------------------------------------------
  const notes = document.getElementById('notes');
  function show_note(text) {
    const line = document.createElement('p');
    line.textContent = text;
    notes.appendChild(line);
    notes.hidden = false;
    notes.style.opacity = '1';
    clearTimeout(show_note.timer);
    show_note.timer = setTimeout(() => { notes.style.opacity = '0'; }, 12000);
  }

  // ---- The run and its hooks -----------------------------------------------------------------
  let run = 0;                 // the game's handle, once main() has started it
  let holds_store = true;      // this tab writes the saves to IndexedDB
  let sync_running = false;    // a copy to IndexedDB is under way
  let sync_wanted = false;     // a flush came during it: copy again when it ends
  let syncs_done = 0;          // copies to IndexedDB finished
  let pending_url = null;      // an address the game asked to open

  window.quill = {
    ready: false,
    first_frame_ms: null,      // page clock when the first frame was drawn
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
    holds_store() { return holds_store; },
    // Copies of the saves to IndexedDB finished so far; none is under way when is_saving is false.
    get_syncs_done() { return syncs_done; },
    is_saving() { return sync_running || sync_wanted; },
  };

  // Copies the store's folder to IndexedDB; one copy at a time, the last flush always last.
  function sync_store() {
    if (!holds_store) return;
    if (sync_running) { sync_wanted = true; return; }
    sync_running = true;
    Module.FS.syncfs(false, (err) => {
      sync_running = false;
      syncs_done += 1;
      if (err) console.warn('quill: saving to IndexedDB failed: ' + err);
      if (sync_wanted) { sync_wanted = false; sync_store(); }
    });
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

  // ---- Images fetched on first use ------------------------------------------------------------
  const image_folder = '/resources/image/';
  let image_sets = null;         // set name -> image names, once image-sets.json is read
  const sets_asked = new Set();  // sets fetched or being fetched

  function read_image_sets() {
    if (!image_sets) {
      image_sets = fetch('image-sets.json').then((r) => (r.ok ? r.json() : {})).catch(() => ({}));
    }
    return image_sets;
  }

  // The game found no file for name: fetch the set it belongs to (names of no set are truly
  // missing, and stay so), then let the game look for its images again.
  function fetch_missing_image(name) {
    read_image_sets().then((sets) => {
      const set = Object.keys(sets).find((key) => sets[key].includes(name));
      if (set === undefined || sets_asked.has(set)) return;
      sets_asked.add(set);
      Promise.all(sets[set].map((image) => fetch('images/' + image + '.png')
        .then((r) => { if (!r.ok) throw new Error(image + ': ' + r.status); return r.arrayBuffer(); })
        .then((data) => Module.FS.writeFile(image_folder + image + '.png', new Uint8Array(data)))))
        .catch((e) => {
          sets_asked.delete(set);  // asked again when next looked for
          console.warn('quill: images of set ' + set + ' not fetched: ' + e);
        })
        .finally(() => { if (run) Module._engine_forget_missing_images(run); });
    });
  }

  // ---- Module --------------------------------------------------------------------------------
  // SDL writes its log to stderr with a priority in front; only what is not the game's own
  // ordinary log is shown as an error.
  function print_err(text) {
    if (/^(INFO|DEBUG|VERBOSE): /.test(text)) console.log(text);
    else if (/^WARN: /.test(text)) console.warn(text);
    else console.error(text);
  }

  const Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: (text) => console.log(text),
    printErr: print_err,
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir(store_root);
      FS.mount(Module.IDBFS, {}, store_root);
      Module.addRunDependency('quill-store');
      FS.syncfs(true, (err) => {
        if (err) show_note('Saved progress could not be read from this browser\'s storage.');
        Module.addRunDependency('quill-lock');
        take_store_lock((got) => {
          holds_store = got;
          if (!got) show_note('Quill is open in another tab: progress made here is not saved.');
          Module.removeRunDependency('quill-lock');
        });
        Module.removeRunDependency('quill-store');
      });
    }],
    engine_started: (handle) => { run = handle; },
    engine_first_frame: () => {
      window.quill.first_frame_ms = performance.now();
      window.quill.ready = true;
    },
    engine_store_flushed: sync_store,
    engine_queue_url: (address) => { pending_url = address; },
    engine_image_missing: fetch_missing_image,
  };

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

  // ---- Offline and install -------------------------------------------------------------------
  if (!window.isSecureContext) {
    show_note('This page came over plain http from another machine: it plays and saves here, but the ' +
              'browser allows offline play, adding to the home screen and the one-tab check only over ' +
              'https or on 127.0.0.1.');
  } else if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('quill: no offline copy: ' + e));
    });
  }
})();
