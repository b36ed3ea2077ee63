'use strict';
// Real-time connections for tests. `connectRealtime` opens one with the given connection header
// (put into the URL as given: raw Base64 unless escaped) and collects what the server sends;
// `subscribe` opens one with one subscription, as the application does.
const crypto = require('node:crypto');
const WebSocket = require('ws');

const encodeHeader = (header) => Buffer.from(JSON.stringify(header)).toString('base64');

function connectRealtime(cloud, header) {
  const text = typeof header === 'string' ? header : encodeHeader(header);
  const ws = new WebSocket(`${cloud.realtimeUrl}?header=${text}&payload=e30=`, 'graphql-ws');
  const messages = [];
  const waiters = [];
  const wake = () => waiters.splice(0).forEach((w) => w());
  ws.on('message', (d) => {
    messages.push(JSON.parse(d.toString()));
    wake();
  });
  // Errors of the socket (a refused frame, a reset) end in 'close' too, which the tests read.
  ws.on('error', () => {});
  let closeCode = null;
  const closed = new Promise((r) => ws.on('close', (code) => {
    closeCode = code;
    wake();
    r(code);
  }));
  // The next message `match` accepts (a message type, or a predicate), taken off the list. It waits
  // for as long as the connection is open: what the server still sends arrives first.
  const next = async (match) => {
    const accepts = typeof match === 'function' ? match : (m) => m.type === match || (match === 'error' && m.type === 'connection_error');
    for (;;) {
      const i = messages.findIndex(accepts);
      if (i >= 0) return messages.splice(i, 1)[0];
      if (closeCode !== null) {
        throw new Error(`connection closed (${closeCode}) with no ${typeof match === 'string' ? match : 'matching'} message; got ${JSON.stringify(messages)}`);
      }
      await new Promise((r) => waiters.push(r));
    }
  };
  const opened = new Promise((resolve, reject) => {
    ws.on('open', resolve);
    ws.on('error', reject);
  });
  // Sends connection_init once asked for; resolves to the acknowledgement or the refusal.
  let readying = null;
  const ready = () => {
    readying = readying || opened.then(() => {
      ws.send(JSON.stringify({ type: 'connection_init' }));
      return next((m) => m.type === 'connection_ack' || m.type === 'connection_error');
    });
    return readying;
  };
  const send = (msg) => ws.send(typeof msg === 'string' || Buffer.isBuffer(msg) ? msg : JSON.stringify(msg));
  // A start message as the application sends it.
  const start = (id, authorization, query, variables) => send({
    id, type: 'start', payload: { data: JSON.stringify({ query, variables }), extensions: { authorization } },
  });
  return { ws, opened, ready, next, send, start, closed, messages };
}

function subscribe(cloud, token, query, variables) {
  const conn = connectRealtime(cloud, { Authorization: token, host: new URL(cloud.graphqlUrl).host });
  // A refused connection's connection_error stays for the test to read.
  const ready = conn.opened.then(async () => {
    conn.send({ type: 'connection_init' });
    await conn.next('connection_ack');
    conn.start('sub-1', { Authorization: token, host: 'x' }, query, variables);
  });
  return { ...conn, ready };
}

// Resolves once the connection has been sent everything the dev cloud published before this call.
// A subscription of the connection's own, under the API key, hears a configuration row written
// through the control API, which the server publishes after all that came before: the simulator
// hands an event to its subscribers without waiting on anything outside the process, and one
// connection's messages go out in order. The row is removed and the subscription stopped again.
async function settled(cloud, conn) {
  const id = `marker-${crypto.randomUUID()}`;
  const auth = { 'x-api-key': cloud.apiKey, host: new URL(cloud.graphqlUrl).host };
  conn.start(id, auth, 'subscription ($filter: ModelSubscriptionAppConfigFilterInput) { onCreateAppConfig(filter: $filter) { id } }',
    { filter: { id: { eq: id } } });
  await conn.next((m) => m.type === 'start_ack' && m.id === id);
  await cloud.ctl('POST', '/app-config', { id, platform: 'marker', minVersion: '0.0.0', forceUpdate: false });
  await conn.next((m) => m.type === 'data' && m.id === id);
  conn.send({ type: 'stop', id });
  await conn.next((m) => m.type === 'complete' && m.id === id);
  await cloud.ctl('DELETE', `/app-config?id=${id}`);
}

// A signed-in login's authorisation, for a connection header or a start.
const tokenAuth = (who) => ({ Authorization: who.IdToken, host: 'x' });

// A connection of that login, once the server has acknowledged it.
async function openAs(cloud, who) {
  const conn = connectRealtime(cloud, tokenAuth(who));
  const first = await conn.ready();
  if (first.type !== 'connection_ack') throw new Error(`connection not acknowledged: ${JSON.stringify(first)}`);
  return conn;
}

module.exports = { subscribe, connectRealtime, encodeHeader, settled, tokenAuth, openAs };
