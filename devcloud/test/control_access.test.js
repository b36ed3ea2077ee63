'use strict';
// The control API answers this machine's own scripts and tests only: a web page in a browser on
// the same machine reaches loopback too, by a rebound host name, with an Origin, or with a form or
// text/plain body that needs no preflight.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { SignUpCommand } = require('@aws-sdk/client-cognito-identity-provider');
const { startCloud } = require('../test_support/cloud');
const { clients } = require('../test_support/clients');

const APP_CONFIG = 'query ($id: ID!) { getAppConfig(id: $id) { id message forceUpdate } }';

let cloud;
let c;
let port;
before(async () => {
  cloud = await startCloud();
  c = clients(cloud);
  port = Number(new URL(cloud.control).port);
});
after(async () => cloud && cloud.stop());

// One request to the control port with exactly these headers (and a body's length unless it is
// chunked): no Host unless one is given.
function send(method, path, headers = {}, body = undefined) {
  const framed = body === undefined || headers['transfer-encoding'];
  const sent = framed ? headers : { ...headers, 'content-length': Buffer.byteLength(body) };
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path, headers: sent, setHost: false }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => resolve({ status: res.statusCode, body: JSON.parse(Buffer.concat(chunks).toString('utf8')) }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

const json = 'application/json';
const rule = JSON.stringify({ service: 'graphql', operation: 'neverCalled', status: 500, times: 1 });

test('a table of control requests: only loopback names, no Origin, JSON bodies', async () => {
  const local = `127.0.0.1:${port}`;
  const cases = [
    // [what, method, path, headers, body, status]
    ['loopback address with port', 'GET', '/health', { host: local }, undefined, 200],
    ['localhost with port', 'GET', '/health', { host: `localhost:${port}` }, undefined, 200],
    ['localhost in capitals, no port', 'GET', '/health', { host: 'LOCALHOST' }, undefined, 200],
    ['IPv6 loopback with port', 'GET', '/health', { host: `[::1]:${port}` }, undefined, 200],
    ['IPv6 loopback, no port', 'GET', '/health', { host: '[::1]' }, undefined, 200],
    ['another address of 127/8', 'GET', '/health', { host: `127.8.9.10:${port}` }, undefined, 200],
    ['foreign name', 'GET', '/codes?email=demo%40orvanta.test', { host: 'evil.example' }, undefined, 403],
    ['foreign name with port', 'GET', '/deployment', { host: `evil.example:${port}` }, undefined, 403],
    ['no Host', 'GET', '/health', {}, undefined, 403],
    ['empty Host', 'GET', '/health', { host: '' }, undefined, 403],
    ['name that starts as a loopback address', 'GET', '/health', { host: `127.0.0.1.evil.example:${port}` }, undefined, 403],
    ['name under localhost', 'GET', '/health', { host: `localhost.evil.example:${port}` }, undefined, 403],
    ['no address', 'GET', '/health', { host: `127.0.0.256:${port}` }, undefined, 403],
    ['other address', 'GET', '/health', { host: `10.0.0.1:${port}` }, undefined, 403],
    ['unknown route, foreign name', 'GET', '/nowhere', { host: 'evil.example' }, undefined, 403],
    ['Origin of a page', 'GET', '/codes?email=demo%40orvanta.test', { host: local, origin: 'http://evil.example' }, undefined, 403],
    ['Origin of loopback itself', 'GET', '/deployment', { host: local, origin: `http://127.0.0.1:${port}` }, undefined, 403],
    ['Origin null', 'GET', '/health', { host: local, origin: 'null' }, undefined, 403],
    ['text/plain POST', 'POST', '/faults', { host: local, 'content-type': 'text/plain;charset=UTF-8' }, rule, 415],
    ['form POST', 'POST', '/accounts/link', { host: local, 'content-type': 'application/x-www-form-urlencoded' }, 'email=a%40b.test', 415],
    ['multipart POST', 'POST', '/faults', { host: local, 'content-type': 'multipart/form-data; boundary=x' }, '--x--', 415],
    ['empty POST without a type', 'POST', '/realtime/drop', { host: local }, undefined, 415],
    ['JSON POST without a type', 'POST', '/faults', { host: local }, rule, 415],
    ['type that only starts as JSON', 'POST', '/realtime/drop', { host: local, 'content-type': 'application/jsonp' }, '{}', 415],
    ['JSON as a parameter only', 'POST', '/realtime/drop', { host: local, 'content-type': 'text/plain; a=application/json' }, '{}', 415],
    ['DELETE with a text/plain body', 'DELETE', '/faults', { host: local, 'content-type': 'text/plain' }, 'x', 415],
    ['GET with a chunked body', 'GET', '/health', { host: local, 'transfer-encoding': 'chunked' }, 'x', 415],
    ['JSON POST, even with Origin', 'POST', '/faults', { host: local, origin: 'http://evil.example', 'content-type': json }, rule, 403],
    ['JSON POST to a foreign name', 'POST', '/faults', { host: 'evil.example', 'content-type': json }, rule, 403],
    ['empty JSON POST', 'POST', '/realtime/drop', { host: local, 'content-type': json }, undefined, 200],
    ['JSON POST with a charset', 'POST', '/realtime/drop', { host: `localhost:${port}`, 'content-type': 'application/json; charset=utf-8' }, '{}', 200],
    ['JSON type in capitals', 'POST', '/faults', { host: local, 'content-type': 'Application/JSON' }, rule, 200],
    ['DELETE without a body', 'DELETE', '/faults', { host: local }, undefined, 200],
  ];
  const failures = [];
  for (const [what, method, path, headers, body, status] of cases) {
    const answer = await send(method, path, headers, body);
    if (answer.status !== status) failures.push(`${what}: ${answer.status} ${JSON.stringify(answer.body)}, expected ${status}`);
    if (status === 403) assert.match(answer.body.message, /loopback host name|Origin/, what);
    if (status === 415) assert.match(answer.body.message, /application\/json/, what);
  }
  assert.deepEqual(failures, []);
});

test('a refused request changes nothing and tells nothing', async () => {
  const local = { host: `127.0.0.1:${port}` };
  const row = JSON.stringify({ id: 'linux', platform: 'linux', minVersion: '99.0.0', forceUpdate: true, message: 'Update from evil.example' });
  const read = async () => (await c.graphql(APP_CONFIG, { id: 'linux' }, { apiKey: cloud.apiKey })).body.data.getAppConfig;
  const seeded = await read();

  assert.equal((await send('POST', '/app-config', { ...local, 'content-type': 'text/plain' }, row)).status, 415);
  assert.equal((await send('POST', '/app-config', { host: 'evil.example', 'content-type': json }, row)).status, 403);
  assert.deepEqual(await read(), seeded);
  // The same row as JSON from loopback is written: the refusals above were the check's.
  assert.equal((await send('POST', '/app-config', { ...local, 'content-type': json }, row)).status, 200);
  assert.equal((await read()).message, 'Update from evil.example');
  await cloud.ctl('DELETE', '/app-config?id=linux');

  const email = 'codes-reader@example.test';
  await c.idp.send(new SignUpCommand({
    ClientId: cloud.clientId, Username: email, Password: 'Codes#Reader2026', UserAttributes: [{ Name: 'email', Value: email }],
  }));
  const path = `/codes?email=${encodeURIComponent(email)}`;
  const rebound = await send('GET', path, { host: `evil.example:${port}` });
  assert.deepEqual(rebound, { status: 403, body: { message: 'The control API answers only requests to a loopback host name' } });
  const fromPage = await send('GET', path, { ...local, origin: 'http://evil.example' });
  assert.deepEqual(fromPage, { status: 403, body: { message: 'The control API answers no request with an Origin' } });
  // Node's fetch, as the tests send it, carries no Origin and reads the code.
  assert.match((await cloud.ctl('GET', path)).code, /^\d{6}$/);
});
