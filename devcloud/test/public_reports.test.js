'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { makePublicReports } = require('../src/public_reports');
const { listen, closeServer } = require('../src/http_util');

let server;
let base;
before(async () => {
  server = await listen(makePublicReports({ seedDir: path.resolve(__dirname, '..', 'seed') }), 0, '127.0.0.1');
  base = `http://127.0.0.1:${server.address().port}`;
});
after(async () => closeServer(server));

const WGS = 'b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03';

test('raw nutrition reports of the seeded genomes are served anonymously', async () => {
  const r = await fetch(`${base}/rawNutritionReports/raw_nutrition_report_customer_${WGS}.txt`);
  assert.equal(r.status, 200);
  assert.equal(r.headers.get('content-type'), 'text/plain; charset=utf-8');
  assert.match(await r.text(), /MTHFR\|C677T/);
});

test('the Latin-1 file goes out without a charset', async () => {
  const r = await fetch(`${base}/rawImputedNutritionReports/raw_imputed_nutrition_report_customer_${WGS}.txt`);
  assert.equal(r.status, 200);
  assert.equal(r.headers.get('content-type'), 'text/plain');
  const bytes = Buffer.from(await r.arrayBuffer());
  assert.ok(bytes.includes(0xe9));
});

test('unknown files are missing and other paths are refused', async () => {
  assert.equal((await fetch(`${base}/rawNutritionReports/raw_nutrition_report_customer_nobody.txt`)).status, 404);
  assert.equal((await fetch(`${base}/rawNutritionReports/..%2Fsettings.json`)).status, 403);
  assert.equal((await fetch(`${base}/seed/store.json`)).status, 403);
  assert.equal((await fetch(`${base}/rawNutritionReports/x.txt`, { method: 'POST' })).status, 403);
});
