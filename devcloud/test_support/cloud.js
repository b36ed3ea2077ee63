'use strict';
// Starts a private dev cloud (own port base, own data folder) for one test file. Test port bases
// stay below the kernel's ephemeral range, so outgoing connections never hold them.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const crypto = require('node:crypto');

const ROOT = path.resolve(__dirname, '..');
const deployment = JSON.parse(fs.readFileSync(path.join(ROOT, 'deployment.dev.json'), 'utf8'));
const settings = JSON.parse(fs.readFileSync(path.join(ROOT, 'seed', 'settings.json'), 'utf8'));

async function waitFor(url, ms) {
  const until = Date.now() + ms;
  for (;;) {
    try {
      const r = await fetch(url);
      if (r.ok) return;
    } catch {}
    if (Date.now() > until) throw new Error(`dev cloud did not come up at ${url}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function startCloud(base, extraEnv = {}) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'devcloud-test-'));
  const env = { ...process.env, ORVANTA_DEVCLOUD_PORT_BASE: String(base), ORVANTA_DEVCLOUD_DATA: dataDir, ORVANTA_DEVCLOUD_QUIET: '1', ...extraEnv };
  const child = spawn(process.execPath, [path.join(ROOT, 'src', 'main.js')], { env, stdio: ['ignore', 'inherit', 'inherit'] });
  const exited = new Promise((r) => child.once('exit', r));
  const control = `http://127.0.0.1:${base + 50}`;
  try {
    await waitFor(`${control}/health`, 30000);
  } catch (e) {
    child.kill('SIGTERM');
    await exited;
    fs.rmSync(dataDir, { recursive: true, force: true });
    throw e;
  }
  const cloud = {
    base, dataDir, control,
    region: deployment.region,
    userPoolId: deployment.userPoolId,
    clientId: deployment.userPoolClientId,
    identityPoolId: deployment.identityPoolId,
    apiKey: deployment.apiKey,
    reportsBucket: deployment.reportsBucket,
    avatarBucket: deployment.avatarBucket,
    userPoolUrl: `http://127.0.0.1:${base}`,
    identityPoolUrl: `http://127.0.0.1:${base + 10}`,
    graphqlUrl: `http://127.0.0.1:${base + 20}/graphql`,
    realtimeUrl: `ws://127.0.0.1:${base + 20}/graphql/realtime`,
    s3Url: `http://127.0.0.1:${base + 30}`,
    settings,
    async ctl(method, p, body) {
      const r = await fetch(control + p, {
        method, headers: { 'content-type': 'application/json' }, body: body ? JSON.stringify(body) : undefined,
      });
      const json = await r.json();
      if (!r.ok) throw new Error(`control ${p}: ${r.status} ${json.message}`);
      return json;
    },
    async stop() {
      child.kill('SIGTERM');
      await exited;
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
  return cloud;
}

function base32Decode(text) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = '';
  for (const c of text.replace(/=+$/, '').toUpperCase()) bits += alphabet.indexOf(c).toString(2).padStart(5, '0');
  const bytes = [];
  for (let i = 0; i + 8 <= bits.length; i += 8) bytes.push(parseInt(bits.slice(i, i + 8), 2));
  return Buffer.from(bytes);
}

function totp(secret, time = Date.now()) {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(Math.floor(time / 1000 / 30)));
  const h = crypto.createHmac('sha1', base32Decode(secret)).update(counter).digest();
  const o = h[h.length - 1] & 0xf;
  return String((h.readUInt32BE(o) & 0x7fffffff) % 1e6).padStart(6, '0');
}

const fakeCreds = { accessKeyId: 'unused', secretAccessKey: 'unused' };

module.exports = { startCloud, totp, fakeCreds, ROOT, settings, deployment };
