'use strict';
// Starts a private dev cloud (free ports the system picks, own data folder) for one test file, so
// test files and test runs on one machine never share a dev cloud.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const crypto = require('node:crypto');

const ROOT = path.resolve(__dirname, '..');
const deployment = JSON.parse(fs.readFileSync(path.join(ROOT, 'deployment.dev.json'), 'utf8'));
const settings = JSON.parse(fs.readFileSync(path.join(ROOT, 'seed', 'settings.json'), 'utf8'));

// The endpoints a dev cloud writes to its data folder once every service is up. A busy machine
// can hold a start-up back for minutes (below the suite's priority, a dev cloud gets little of a
// loaded processor), so this waits for as long as the process lives and fails once it has exited.
async function waitForEndpoints(dataDir, exited) {
  const file = path.join(dataDir, 'endpoints.json');
  let code;
  exited.then((c) => { code = c; });
  for (;;) {
    if (fs.existsSync(file)) {
      const endpoints = JSON.parse(fs.readFileSync(file, 'utf8'));
      const r = await fetch(`${endpoints.control}/health`).catch(() => null);
      if (r && r.ok) return endpoints;
    }
    if (code !== undefined) throw new Error(`dev cloud exited (${code}) before it was up`);
    await Promise.race([exited, new Promise((r) => setTimeout(r, 100))]);
  }
}

async function startCloud(extraEnv = {}) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'devcloud-test-'));
  const env = { ...process.env, ORVANTA_DEVCLOUD_PORT_BASE: '0', ORVANTA_DEVCLOUD_DATA: dataDir, ORVANTA_DEVCLOUD_QUIET: '1', ...extraEnv,
    // Removed by the dev cloud itself when this process goes without stopping it (shifted_clock.js).
    ORVANTA_TEST_CLOUD_SCRATCH: dataDir };
  const child = spawn(process.execPath, ['--require', path.join(__dirname, 'shifted_clock.js'), path.join(ROOT, 'src', 'main.js')],
    { env, stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
  const exited = new Promise((r) => child.once('exit', (code, signal) => r(signal || code)));
  let endpoints;
  try {
    endpoints = await waitForEndpoints(dataDir, exited);
  } catch (e) {
    child.kill('SIGTERM');
    await exited;
    fs.rmSync(dataDir, { recursive: true, force: true });
    throw e;
  }
  const control = endpoints.control;
  // One clock message at a time; resolves to the dev cloud's time once it has taken the message.
  const clock = (message) => {
    const answered = new Promise((resolve) => child.once('message', (m) => resolve(m.now)));
    child.send(message);
    return answered;
  };
  const cloud = {
    dataDir, control, pid: child.pid,
    region: deployment.region,
    userPoolId: deployment.userPoolId,
    clientId: deployment.userPoolClientId,
    identityPoolId: deployment.identityPoolId,
    apiKey: deployment.apiKey,
    reportsBucket: deployment.reportsBucket,
    avatarBucket: deployment.avatarBucket,
    userPoolUrl: endpoints.cognitoIdp,
    identityPoolUrl: endpoints.cognitoIdentity,
    graphqlUrl: endpoints.graphql,
    realtimeUrl: `${endpoints.graphql.replace(/^http/, 'ws')}/realtime`,
    s3Url: endpoints.s3,
    reportChatUrl: endpoints.reportChat,
    watchLinkUrl: endpoints.watchLink,
    settings,
    async ctl(method, p, body) {
      const r = await fetch(control + p, {
        method, headers: { 'content-type': 'application/json' }, body: body ? JSON.stringify(body) : undefined,
      });
      const json = await r.json();
      if (!r.ok) throw new Error(`control ${p}: ${r.status} ${json.message}`);
      return json;
    },
    // Moves the dev cloud's wall clock on; requests sent after this resolves see the new time.
    advanceClock(seconds) {
      return clock({ type: 'advance-clock', ms: seconds * 1000 });
    },
    // Stops the dev cloud's wall clock until released (advanceClock still moves it), so a lifetime
    // the test checks does not depend on how long the machine takes; resolves to the held time (ms).
    holdClock() {
      return clock({ type: 'hold-clock' });
    },
    releaseClock() {
      return clock({ type: 'release-clock' });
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

module.exports = { startCloud, waitForEndpoints, totp, fakeCreds, ROOT, settings, deployment };
