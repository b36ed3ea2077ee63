'use strict';
// The data folder (passwords, tokens, codes, the store) is its owner's alone: what the dev cloud
// writes and what an earlier version left open.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startCloud } = require('../test_support/cloud');
const { devcloudScript } = require('../test_support/devcloud_script');
const { clients } = require('../test_support/clients');

// As a developer's shell has it, so that closed files are the dev cloud's own doing.
process.umask(0o022);

// Every entry under `dir` and `dir` itself, links not followed: [path relative to dir, lstat].
function walk(dir, name = '.') {
  const stat = fs.lstatSync(path.join(dir, name));
  const found = [[name, stat]];
  if (stat.isDirectory()) {
    for (const entry of fs.readdirSync(path.join(dir, name))) found.push(...walk(dir, path.join(name, entry)));
  }
  return found;
}

// Folders 0700, files 0600, anything else (sockets) without group or other bits; links left out.
// Answers the paths it checked.
function assertPrivate(dir) {
  const open = [];
  const checked = [];
  for (const [name, stat] of walk(dir)) {
    if (stat.isSymbolicLink()) continue;
    const mode = stat.mode & 0o777;
    const want = stat.isDirectory() ? 0o700 : stat.isFile() ? 0o600 : null;
    if (want === null ? (mode & 0o077) !== 0 : mode !== want) open.push(`${name} ${mode.toString(8)}`);
    checked.push(name);
  }
  assert.deepEqual(open, []);
  return checked;
}

const mode = (file) => fs.lstatSync(file).mode & 0o777;

test('everything a running dev cloud writes is its owner\'s alone', async () => {
  const cloud = await startCloud();
  try {
    const c = clients(cloud);
    const [demo] = await c.signInSeeds(['demo@orvanta.test']);
    await c.signUp('modes@example.test', 'Modes#Login2026');
    await cloud.ctl('POST', '/accounts/link', { email: 'modes@example.test', account_data: [], linked: true });
    await cloud.ctl('POST', '/watch/link-code', { watch: 'modes-watch' });
    const identity = await fetch(cloud.identityPoolUrl, {
      method: 'POST',
      headers: { 'content-type': 'application/x-amz-json-1.1', 'x-amz-target': 'AWSCognitoIdentityService.GetId' },
      body: JSON.stringify({ IdentityPoolId: cloud.identityPoolId, Logins: { [`cognito-idp.${cloud.region}.amazonaws.com/${cloud.userPoolId}`]: demo.IdToken } }),
    });
    assert.equal(identity.status, 200);

    const checked = assertPrivate(cloud.dataDir);
    for (const written of ['cognito', 'store', 'keys/user-pool-signing.json', 'keys/identity-session.key', 'identities.jsonl', 's3', 'watch-link/state.json']) {
      assert.ok(checked.includes(written), `${written} is written and checked`);
    }
    assert.ok(checked.some((name) => name.startsWith('store/') && name.endsWith('.json')), 'a store table is checked');
    assert.ok(checked.some((name) => name.startsWith('cognito/db/')), 'the user pool\'s file is checked');
  } finally {
    await cloud.stop();
  }
});

test('scripts/devcloud start closes a data folder an earlier version left open, and nothing its links point to', async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'devcloud-modes-'));
  const data = path.join(top, 'data');
  const outside = path.join(top, 'outside');
  fs.mkdirSync(path.join(data, 'old', 'nested'), { recursive: true, mode: 0o755 });
  fs.mkdirSync(outside, { mode: 0o755 });
  fs.writeFileSync(path.join(data, 'devcloud.log'), 'an earlier run\n', { mode: 0o644 });
  fs.writeFileSync(path.join(data, 'old', 'nested', 'store.json'), '{}', { mode: 0o644 });
  fs.writeFileSync(path.join(outside, 'shared.txt'), 'not the dev cloud\'s', { mode: 0o644 });
  fs.symlinkSync(path.join(outside, 'shared.txt'), path.join(data, 'file-link'));
  fs.symlinkSync(outside, path.join(data, 'folder-link'));
  for (const [name, stat] of walk(data)) if (!stat.isSymbolicLink()) assert.equal(stat.mode & 0o077, stat.isDirectory() ? 0o055 : 0o044, name);

  const run = devcloudScript(data, { log: true });
  try {
    const started = await run('start');
    assert.equal(started.code, 0, started.out);
    const { control } = JSON.parse(fs.readFileSync(path.join(data, 'endpoints.json'), 'utf8'));
    const linked = await fetch(`${control}/accounts/link`, {
      method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ email: 'old@example.test', account_data: [], linked: false }),
    });
    assert.equal(linked.status, 200);

    const checked = assertPrivate(data);
    for (const kept of ['devcloud.log', 'devcloud.pid', 'old/nested/store.json', 'store', 'cognito', 'keys']) {
      assert.ok(checked.includes(kept), `${kept} is checked`);
    }
    assert.match(fs.readFileSync(path.join(data, 'devcloud.log'), 'utf8'), /^an earlier run\n[^]*up in/);
    assert.deepEqual([mode(outside), mode(path.join(outside, 'shared.txt'))], [0o755, 0o644]);
  } finally {
    await run('stop');
    fs.rmSync(top, { recursive: true, force: true });
  }
});
