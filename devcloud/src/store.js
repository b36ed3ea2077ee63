'use strict';
// Records of every model, persisted as one JSON file per model in the data folder.
const fs = require('node:fs');
const path = require('node:path');

class Store {
  constructor(dir) {
    this.dir = dir;
    this.tables = new Map();
    fs.mkdirSync(dir, { recursive: true });
  }

  table(model) {
    if (!this.tables.has(model)) {
      const file = path.join(this.dir, `${model}.json`);
      const rows = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : {};
      this.tables.set(model, new Map(Object.entries(rows)));
    }
    return this.tables.get(model);
  }

  persist(model) {
    const file = path.join(this.dir, `${model}.json`);
    const tmp = `${file}.tmp`;
    fs.writeFileSync(tmp, JSON.stringify(Object.fromEntries(this.table(model)), null, 1));
    fs.renameSync(tmp, file);
  }

  static keyOf(keyFields, record) {
    return JSON.stringify(keyFields.map((k) => record[k]));
  }

  get(model, keyFields, keyValues) {
    const rec = this.table(model).get(Store.keyOf(keyFields, keyValues));
    return rec ? { ...rec } : null;
  }

  all(model) {
    return [...this.table(model).values()].map((r) => ({ ...r }));
  }

  put(model, keyFields, record) {
    this.table(model).set(Store.keyOf(keyFields, record), { ...record });
    this.persist(model);
    return { ...record };
  }

  delete(model, keyFields, record) {
    const removed = this.table(model).delete(Store.keyOf(keyFields, record));
    if (removed) this.persist(model);
    return removed;
  }
}

module.exports = { Store };
