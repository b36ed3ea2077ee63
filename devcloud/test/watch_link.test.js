'use strict';
// The watch-link REST service: ID-token checks, genome ownership on every custID, pairing codes
// and link codes with what the watch does on its side through the control API, and removals.
const { test, before, after, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { startCloud } = require('../test_support/cloud');
const { clients } = require('../test_support/clients');
const { PAIRING_ALPHABET, PAIRING_LENGTH } = require('../src/watch_link');

const MINE = '8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02';
const OTHERS = '5d6e7f80-9a1b-4c2d-8e3f-4a5b6c7d8e04';

// Link codes live this many seconds here, so their expiry can be seen.
const LINK_CODE_SECONDS = 3;

let cloud;
let demo;
let tester;
before(async () => {
  cloud = await startCloud({ ORVANTA_DEVCLOUD_LINK_CODE_SECONDS: String(LINK_CODE_SECONDS) });
  const signIn = (l) => clients(cloud).signIn(l.email, l.password);
  demo = await signIn(cloud.settings.logins[0]);
  tester = await signIn(cloud.settings.logins.find((l) => l.email === 'tester@orvanta.example'));
});
after(async () => cloud && cloud.stop());
afterEach(async () => cloud.ctl('DELETE', '/faults'));

async function call(method, path, body, token = demo.IdToken) {
  const headers = { 'content-type': 'application/json' };
  if (token) headers.authorization = `Bearer ${token}`;
  const r = await fetch(`${cloud.watchLinkUrl}/v1${path}`, { method, headers, body: body ? JSON.stringify(body) : undefined });
  return { status: r.status, json: JSON.parse((await r.text()) || 'null') };
}

test('only the ID token of the user pool is accepted', async () => {
  assert.equal((await call('GET', '/me/watch-accounts', null, null)).status, 401);
  assert.equal((await call('GET', '/me/watch-accounts', null, demo.AccessToken)).status, 401);
  const [head, payload, sig] = demo.IdToken.split('.');
  const forged = JSON.parse(Buffer.from(payload, 'base64url'));
  forged.sub = 'someone-else';
  const tampered = `${head}.${Buffer.from(JSON.stringify(forged)).toString('base64url')}.${sig}`;
  assert.equal((await call('GET', '/me/watch-accounts', null, tampered)).status, 401);
});

test('the accounts are the login own genomes with the reports a watch can use', async () => {
  const { status, json } = await call('GET', '/me/watch-accounts');
  assert.equal(status, 200);
  assert.deepEqual(json.accounts.map((a) => a.custID).sort(), [
    '3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01', MINE, 'b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03']);
  const imputed = json.accounts.find((a) => a.custID === MINE);
  assert.deepEqual(imputed.reports, ['Histamine', 'Pinnacor', 'Skincare']);
  assert.equal(imputed.gender, 'male');
  assert.deepEqual(imputed.devices, []);
});

test('every custID must be one of the caller genomes', async () => {
  assert.equal((await call('POST', '/devices/pair/start', { custID: OTHERS })).status, 403);
  assert.equal((await call('POST', '/devices/link/approve', { custID: OTHERS, code: '1234' })).status, 403);
  assert.equal((await call('DELETE', `/me/devices/x?custID=${OTHERS}`)).status, 403);
});

test('a pairing code links the watch that enters it, once, and the watch can be removed', async () => {
  const started = await call('POST', '/devices/pair/start', { custID: MINE });
  assert.equal(started.status, 200);
  assert.equal(started.json.code.length, PAIRING_LENGTH);
  assert.ok([...started.json.code].every((ch) => PAIRING_ALPHABET.includes(ch)));
  assert.equal(started.json.expires_in, 600);
  const other = await call('POST', '/devices/pair/start', { custID: MINE });
  assert.notEqual(other.json.code, started.json.code);

  const linked = await cloud.ctl('POST', '/watch/enter-code', { code: started.json.code.toLowerCase(), label: 'Forerunner 265' });
  assert.equal(linked.custID, MINE);
  await assert.rejects(cloud.ctl('POST', '/watch/enter-code', { code: started.json.code }), /404/);

  const accounts = (await call('GET', '/me/watch-accounts')).json.accounts;
  const device = accounts.find((a) => a.custID === MINE).devices[0];
  assert.equal(device.label, 'Forerunner 265');
  assert.ok(device.created_at);

  assert.equal((await call('DELETE', `/me/devices/${encodeURIComponent(device.device_id)}?custID=${MINE}`)).status, 200);
  assert.equal((await call('DELETE', `/me/devices/${encodeURIComponent(device.device_id)}?custID=${MINE}`)).status, 404);
});

test('an account without reports gets no pairing code', async () => {
  await cloud.ctl('POST', '/watch/reports', { custID: MINE, reports: [] });
  const refused = await call('POST', '/devices/pair/start', { custID: MINE });
  assert.equal(refused.status, 409);
  assert.match(refused.json.error, /no reports/);
  await cloud.ctl('POST', '/watch/reports', { custID: MINE, reports: null });
});

test('a link code shown on a watch is approved once for the chosen genome', async () => {
  const shown = await cloud.ctl('POST', '/watch/link-code', { label: 'Venu 3' });
  assert.match(shown.code, /^\d{4}$/);
  assert.equal((await call('POST', '/devices/link/approve', { custID: MINE, code: '12a4' })).status, 400);
  const approved = await call('POST', '/devices/link/approve', { custID: MINE, code: shown.code });
  assert.equal(approved.status, 200);
  assert.ok(approved.json.account);
  const again = await call('POST', '/devices/link/approve', { custID: MINE, code: shown.code });
  assert.equal(again.status, 404);
  assert.ok(again.json.error);
  const { devices } = await cloud.ctl('GET', `/watch/devices?custID=${MINE}`);
  assert.ok(devices.some((d) => d.label === 'Venu 3'));
});

test('faults set through the control API answer with their status and body', async () => {
  await cloud.ctl('POST', '/faults', { service: 'watchlink', operation: 'me/watch-accounts', status: 503, body: '{"error": 42}', times: 1 });
  const failed = await call('GET', '/me/watch-accounts');
  assert.equal(failed.status, 503);
  assert.equal(failed.json.error, 42);
  assert.equal((await call('GET', '/me/watch-accounts')).status, 200);
});

// A four-digit code no watch shows now.
const otherThan = (code, i) => String((Number(code) + 1 + i) % 10000).padStart(4, '0');

test('five wrong link codes void the code a watch shows; five from one login lock that login out', async () => {
  const shown = await cloud.ctl('POST', '/watch/link-code', { label: 'Guessed' });
  const guesses = [[tester, OTHERS], [tester, OTHERS], [tester, OTHERS], [tester, OTHERS], [demo, MINE]];
  for (const [i, [who, custID]] of guesses.entries()) {
    assert.equal((await call('POST', '/devices/link/approve', { custID, code: otherThan(shown.code, i) }, who.IdToken)).status, 404);
  }
  // The sixth try, though right, finds no code: the watch must show a new one.
  assert.equal((await call('POST', '/devices/link/approve', { custID: MINE, code: shown.code })).status, 404);

  const next = await cloud.ctl('POST', '/watch/link-code', { label: 'Next' });
  const wrong = await call('POST', '/devices/link/approve', { custID: OTHERS, code: otherThan(next.code, 0) }, tester.IdToken);
  assert.equal(wrong.status, 404);
  // The tester's fifth wrong code: even the right one is refused for now.
  const locked = await call('POST', '/devices/link/approve', { custID: OTHERS, code: next.code }, tester.IdToken);
  assert.equal(locked.status, 429);
  assert.match(locked.json.error, /Too many wrong codes/);
  const approved = await call('POST', '/devices/link/approve', { custID: MINE, code: next.code });
  assert.equal(approved.status, 200);
  const { devices } = await cloud.ctl('GET', `/watch/devices?custID=${OTHERS}`);
  assert.deepEqual(devices, []);
});

test('a link code expires', async () => {
  const shown = await cloud.ctl('POST', '/watch/link-code', { label: 'Late' });
  assert.equal(shown.expires_in, LINK_CODE_SECONDS);
  await new Promise((r) => setTimeout(r, LINK_CODE_SECONDS * 1000 + 300));
  assert.equal((await call('POST', '/devices/link/approve', { custID: MINE, code: shown.code })).status, 404);
});
