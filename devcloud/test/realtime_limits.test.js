'use strict';
// The real-time socket's limits: frames capped as GraphQL bodies are, nothing of a refused
// connection read, subscriptions capped per connection and per login (the API key per connection only).
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const net = require('node:net');
const { startDemoCloud } = require('../test_support/clients');
const { connectRealtime, openAs, tokenAuth } = require('../test_support/realtime');
const { SUBSCRIPTIONS_PER_CONNECTION, SUBSCRIPTIONS_PER_LOGIN } = require('../src/realtime_front');
const { LIMITS } = require('../src/http_util');

let cloud;
let c;
let demo;
let riley;
before(async () => {
  ({ cloud, c, demo } = await startDemoCloud());
  [riley] = await c.signInSeeds(['riley@orvanta.test']);
});
after(async () => cloud && cloud.stop());

const ON_CREATE_GROUP = 'subscription { onCreateChatGroup { id name } }';
const open = (who) => openAs(cloud, who);

// Starts `count` subscriptions named `<prefix>-<n>` and waits for every acknowledgement.
async function startMany(conn, auth, prefix, count, query = ON_CREATE_GROUP) {
  for (let i = 0; i < count; i++) conn.start(`${prefix}-${i}`, auth, query);
  for (let i = 0; i < count; i++) await conn.next((m) => m.type === 'start_ack' && m.id === `${prefix}-${i}`);
}

const refusalOf = async (conn, id) => {
  const m = await conn.next((x) => x.id === id && x.type !== 'start_ack');
  assert.equal(m.type, 'error', JSON.stringify(m));
  return m.payload.errors[0];
};

// What the front took off the socket of its `nth` refused connection, once that socket has closed.
async function refusedBytesRead(nth) {
  for (;;) {
    const { refusedBytesRead: reads } = await (await fetch(`${cloud.control}/realtime`)).json();
    if (reads.length >= nth) return reads[nth - 1];
    await new Promise((r) => setTimeout(r, 20));
  }
}

test('one connection runs at most its cap of subscriptions; a stopped one makes room', async () => {
  const conn = await open(demo);
  await startMany(conn, tokenAuth(demo), 'conn', SUBSCRIPTIONS_PER_CONNECTION);
  conn.start('one-too-many', tokenAuth(demo), ON_CREATE_GROUP);
  const refused = await refusalOf(conn, 'one-too-many');
  assert.equal(refused.errorType, 'MaxSubscriptionsReachedError');
  assert.match(refused.message, new RegExp(`${SUBSCRIPTIONS_PER_CONNECTION}`));
  conn.send({ type: 'stop', id: 'conn-0' });
  await conn.next((m) => m.type === 'complete' && m.id === 'conn-0');
  conn.start('in-its-place', tokenAuth(demo), ON_CREATE_GROUP);
  await conn.next((m) => m.type === 'start_ack' && m.id === 'in-its-place');
  conn.ws.close();
  await conn.closed;
});

test('one login runs at most its cap over all its connections; another login is not held by it', async () => {
  const perConnection = SUBSCRIPTIONS_PER_CONNECTION;
  const conns = [];
  for (let n = 0; n * perConnection < SUBSCRIPTIONS_PER_LOGIN; n++) {
    const conn = await open(riley);
    await startMany(conn, tokenAuth(riley), `login${n}`, Math.min(perConnection, SUBSCRIPTIONS_PER_LOGIN - n * perConnection));
    conns.push(conn);
  }
  const extra = await open(riley);
  extra.start('over-login-cap', tokenAuth(riley), ON_CREATE_GROUP);
  const refused = await refusalOf(extra, 'over-login-cap');
  assert.equal(refused.errorType, 'MaxSubscriptionsReachedError');
  // The cap follows the start's token, not the connection's.
  extra.start('demo-on-riley-connection', tokenAuth(demo), ON_CREATE_GROUP);
  await extra.next((m) => m.type === 'start_ack' && m.id === 'demo-on-riley-connection');
  // A closed connection gives its subscriptions back.
  conns[0].ws.close();
  await conns[0].closed;
  extra.start('after-close', tokenAuth(riley), ON_CREATE_GROUP);
  await extra.next((m) => m.type === 'start_ack' && m.id === 'after-close');
  for (const conn of [...conns, extra]) conn.ws.close();
});

test('the public API key is no login: one client\'s full connections leave another connection room; each connection keeps its cap', async () => {
  const key = { 'x-api-key': cloud.apiKey, host: 'x' };
  const ON_UPDATE_CONFIG = 'subscription { onUpdateAppConfig { id } }';
  const openKeyed = async () => {
    const conn = connectRealtime(cloud, key);
    assert.equal((await conn.ready()).type, 'connection_ack');
    return conn;
  };
  const full = [await openKeyed(), await openKeyed()];
  for (const [n, conn] of full.entries()) await startMany(conn, key, `key${n}`, SUBSCRIPTIONS_PER_CONNECTION, ON_UPDATE_CONFIG);
  const other = await openKeyed();
  other.start('another-installation', key, ON_UPDATE_CONFIG);
  const answer = await other.next((m) => m.id === 'another-installation');
  assert.equal(answer.type, 'start_ack', JSON.stringify(answer));
  full[0].start('over-connection-cap', key, ON_UPDATE_CONFIG);
  const refused = await refusalOf(full[0], 'over-connection-cap');
  assert.equal(refused.errorType, 'MaxSubscriptionsReachedError');
  assert.match(refused.message, new RegExp(`${SUBSCRIPTIONS_PER_CONNECTION} subscriptions reached`));
  for (const conn of [...full, other]) conn.ws.close();
});

test('a frame larger than a GraphQL body ends the connection (1009) unread; the front keeps serving', async () => {
  const conn = await open(demo);
  conn.send(JSON.stringify({ type: 'start', id: 'big', padding: 'x'.repeat(LIMITS.graphql + 1024) }));
  assert.equal(await conn.closed, 1009);
  const after = await open(demo);
  after.start('still', tokenAuth(demo), ON_CREATE_GROUP);
  await after.next((m) => m.type === 'start_ack' && m.id === 'still');
  after.ws.close();
});

test('a connection with a refused header gets its connection_error and none of its frames is read', async () => {
  // A raw socket sends a 64 MiB frame right behind its upgrade request, before any answer could
  // come: the front decides on the header first and takes in nothing of what follows.
  const { hostname, port, pathname, host } = new URL(cloud.realtimeUrl);
  const header = Buffer.from(JSON.stringify({ Authorization: `${demo.IdToken}x`, host: 'x' })).toString('base64');
  const socket = net.connect(Number(port), hostname);
  const received = [];
  socket.on('data', (d) => received.push(d));
  socket.on('error', () => {});
  const closed = new Promise((r) => socket.on('close', r));
  socket.write([
    `GET ${pathname}?header=${encodeURIComponent(header)}&payload=e30%3D HTTP/1.1`, `Host: ${host}`,
    'Upgrade: websocket', 'Connection: Upgrade', `Sec-WebSocket-Key: ${crypto.randomBytes(16).toString('base64')}`,
    'Sec-WebSocket-Version: 13', 'Sec-WebSocket-Protocol: graphql-ws', '', '',
  ].join('\r\n'));
  const size = 64 * 1024 * 1024;
  // A masked text frame with a 64-bit length and a zero mask key, so the payload goes as it is.
  const frameHeader = Buffer.alloc(14);
  frameHeader[0] = 0x81;
  frameHeader[1] = 0x80 | 127;
  frameHeader.writeBigUInt64BE(BigInt(size), 2);
  socket.write(frameHeader);
  socket.write(Buffer.alloc(size, 'x'));
  await closed;
  const answer = Buffer.concat(received).toString('latin1');
  assert.match(answer, /^HTTP\/1\.1 101 /);
  assert.match(answer, /"connection_error".*"UnauthorizedException"/);
  const read = await refusedBytesRead(1);
  assert.ok(read < LIMITS.graphql, `the front read ${Math.round(read / 1024)} KiB of the refused connection`);
  assert.equal((await fetch(`${cloud.control}/health`)).status, 200);
});
