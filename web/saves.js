// The saves in IndexedDB: the files of the game's store folder, one record each, in the
// database and the record layout emscripten's IDBFS used (database '/libsdl', object store
// 'FILE_DATA', the file's full path as the key, { timestamp, mode, contents }), so that the
// progress of earlier builds reads as it was and an earlier build would read ours.
//
// Every operation ends: it succeeds, or fails with the request's error, the transaction's
// abort or a time limit, never silently. A connection that the browser closes (the site's
// storage cleared, the database deleted by another page) is dropped, and the next operation
// opens the database afresh, making it again when it has gone.
'use strict';

window.quill_saves = (function () {
  const db_name = '/libsdl';
  const db_version = 21;          // IDBFS's
  const store_name = 'FILE_DATA';
  let connection = null;          // a promise of the open database, while it is good

  // Rejects with a named error unless promise settles within ms; on_late runs then.
  function with_time_limit(promise, ms, what, on_late) {
    let timer = 0;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => {
        if (on_late) on_late();
        reject(new Error(what + ' took longer than ' + ms + ' ms'));
      }, ms);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  function drop_connection(db) {
    connection = null;
    if (db) try { db.close(); } catch (e) { /* already closed */ }
  }

  function open_db() {
    if (connection) return connection;
    const opening = new Promise((resolve, reject) => {
      let request;
      try {
        request = indexedDB.open(db_name, db_version);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(store_name)) {
          db.createObjectStore(store_name).createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onsuccess = () => {
        const db = request.result;
        // Another page wants to delete or upgrade the database: let it, and open afresh later.
        db.onversionchange = () => drop_connection(db);
        db.onclose = () => { if (connection === opening) connection = null; };
        resolve(db);
      };
      request.onerror = () => reject(request.error || new Error('the database did not open'));
      request.onblocked = () => { /* the time limit decides */ };
    });
    connection = with_time_limit(opening, 4000, 'opening the saves', () => { connection = null; });
    connection.catch(() => { connection = null; });
    return connection;
  }

  // Runs one transaction: fill(store) issues its requests; resolves with what done(results)
  // gives once the transaction has committed.
  function run_transaction(mode, fill, ms) {
    return with_time_limit(open_db().then((db) => new Promise((resolve, reject) => {
      let tx;
      try {
        tx = db.transaction(store_name, mode);
      } catch (e) {
        drop_connection(db);  // a connection that is closing, or a database without the store
        reject(e);
        return;
      }
      let result;
      tx.oncomplete = () => resolve(result);
      tx.onabort = () => reject(tx.error || new Error('the transaction was aborted'));
      tx.onerror = () => { /* the abort that follows reports it */ };
      try {
        result = fill(tx.objectStore(store_name), (value) => { result = value; });
        if (mode === 'readwrite' && tx.commit) tx.commit();  // no wait for the task to end
      } catch (e) {
        try { tx.abort(); } catch (ignored) { /* finished already */ }
        reject(e);
      }
    })), ms, mode === 'readwrite' ? 'saving' : 'reading the saves', () => { connection = null; });
  }

  return {
    // Every record whose key starts with prefix: a Map of key to record.
    read_all(prefix) {
      return run_transaction('readonly', (store, set_result) => {
        const range = IDBKeyRange.bound(prefix, prefix + '\uffff');
        const keys = store.getAllKeys(range);
        const values = store.getAll(range);
        values.onsuccess = () => {
          const found = new Map();
          keys.result.forEach((key, i) => found.set(key, values.result[i]));
          set_result(found);
        };
      }, 6000);
    },
    // Puts every record of entries (a Map of key to record) and deletes the keys of removed,
    // in one transaction.
    write_all(entries, removed) {
      return run_transaction('readwrite', (store) => {
        for (const [key, record] of entries) store.put(record, key);
        for (const key of removed) if (!entries.has(key)) store.delete(key);
      }, 6000);
    },
  };
})();
