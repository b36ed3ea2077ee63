'use strict';
// The GraphQL real-time front. The connection's header is checked during the upgrade, before any
// frame of it is read; a refused connection gets its connection_error and no more is read. Frames
// are capped as GraphQL bodies are. Every client message is read in full (realtime_messages.js)
// and every start's authorisation checked before the simulator sees a rebuilt copy of it;
// subscriptions are capped per connection and per login, and end when their login's tokens do.
const { WebSocketServer, WebSocket } = require('ws');
const { LIMITS } = require('./http_util');
const { readClientMessage, errorMessage, RealtimeRefusal } = require('./realtime_messages');
const { guardSimulatorRealtime } = require('./realtime_simulator_guard');
const { usernameOf } = require('./tokens');
const { log } = require('./log');

// As the service's quota; a login's subscriptions over all its connections (the public API key
// is no login: every installation shares it, so its subscriptions count per connection only).
const SUBSCRIPTIONS_PER_CONNECTION = 100;
const SUBSCRIPTIONS_PER_LOGIN = 200;
// Messages read and not yet handled on one connection before the front stops reading from it.
const PENDING_MESSAGES = 16;
// Subscription ids the control API still reports once they have ended.
const TRACKED_SUBSCRIPTIONS = 10000;
// How long a connection the front is done with may take to close before it is cut.
const CLOSE_GRACE_MS = 1000;

function decodeHeader(text) {
  if (!text) return {};
  // A raw "+" of standard Base64 reaches here as a space once the query is form-decoded.
  return JSON.parse(Buffer.from(text.replace(/ /g, '+').replace(/-/g, '+').replace(/_/g, '/'), 'base64').toString('utf8'));
}

function connectionHeaderOf(req, url) {
  const protocols = String(req.headers['sec-websocket-protocol'] || '').split(',').map((s) => s.trim());
  const headerProtocol = protocols.find((p) => p.startsWith('header-'));
  return decodeHeader(headerProtocol ? headerProtocol.slice(7) : url.searchParams.get('header'));
}

// Only what names the caller goes on to the simulator.
function forwarded(headers) {
  const auth = headers.authorization || headers.Authorization;
  const out = auth ? { Authorization: String(auth) } : { 'x-api-key': String(headers['x-api-key']) };
  if (typeof headers.host === 'string') out.host = headers.host;
  return out;
}

// Who starts a subscription, from its checked headers: a user-pool token's claims (signature
// checked already) and the login its subscriptions count toward; none for the public API key.
function callerOf(headers) {
  const auth = headers.Authorization;
  if (!auth) return { claims: null, login: null };
  const claims = JSON.parse(Buffer.from(auth.replace(/^Bearer\s+/i, '').split('.')[1], 'base64url').toString('utf8'));
  return { claims, login: `sub:${claims.sub}` };
}

function startRealtimeFront({ front, parts, socketPath, simulator, checkHeaders, Unauthorized }) {
  guardSimulatorRealtime(simulator, log);
  const { schema } = simulator;
  const handleProtocols = (protocols) => (protocols.has('graphql-ws') ? 'graphql-ws' : false);
  const accepted = new WebSocketServer({ noServer: true, handleProtocols, maxPayload: LIMITS.graphql });
  // Larger than any close frame, smaller than anything else worth reading.
  const refused = new WebSocketServer({ noServer: true, handleProtocols, maxPayload: 125 });

  front.on('upgrade', (req, socket, head) => {
    const url = new URL(req.url, 'http://x');
    if (url.pathname !== '/graphql/realtime' && url.pathname !== '/graphql') return socket.destroy();
    socket.on('error', () => socket.destroy());
    Promise.resolve()
      .then(() => checkHeaders(parts, connectionHeaderOf(req, url), { forWebSocket: true }))
      .then(
        (verified) => accepted.handleUpgrade(req, socket, head, (client) => relay(client, forwarded(verified))),
        (e) => {
          socket.once('close', () => noteRefusedRead(socket.bytesRead));
          refused.handleUpgrade(req, socket, head, (client) => refuse(client, e instanceof Unauthorized ? e.message : 'Invalid header'));
        },
      )
      .catch((e) => {
        log('api', `real-time upgrade: ${e && e.stack ? e.stack : e}`);
        socket.destroy();
      });
  });

  // Ends a connection without reading more of it: the peer's answer to the close frame would
  // come after whatever it is still sending.
  function stopReading(client) {
    client.pause();
    setTimeout(() => client.terminate(), CLOSE_GRACE_MS).unref();
  }

  function refuse(client, message) {
    client.on('error', () => {});
    client.send(JSON.stringify({ type: 'connection_error', payload: { errors: [{ errorType: 'UnauthorizedException', message, errorCode: 401 }] } }));
    client.close(1000);
    stopReading(client);
  }

  // What the front has relayed, for the control API: open client connections (each with the
  // function that ends its subscriptions of a login) and, per subscription id, whether the
  // simulator still runs it and how many events it sent.
  const connections = new Map();
  const subscriptions = new Map();
  const perLogin = new Map();
  // Bytes taken off each refused connection's socket, newest last: the proof nothing of it was read.
  const refusedReads = [];
  const noteRefusedRead = (bytes) => {
    refusedReads.push(bytes);
    if (refusedReads.length > 100) refusedReads.shift();
  };
  parts.realtime = {
    drop() {
      const n = connections.size;
      for (const c of connections.keys()) c.terminate();
      return { dropped: n };
    },
    state() {
      return { connections: connections.size, subscriptions: Object.fromEntries(subscriptions), refusedBytesRead: refusedReads };
    },
  };
  function track(msg) {
    if (!msg.id) return;
    const entry = subscriptions.get(msg.id) || { active: false, dataEvents: 0 };
    if (msg.type === 'start_ack') entry.active = true;
    if (msg.type === 'complete' || msg.type === 'error') entry.active = false;
    if (msg.type === 'data') entry.dataEvents += 1;
    subscriptions.set(msg.id, entry);
    if (subscriptions.size <= TRACKED_SUBSCRIPTIONS) return;
    for (const [id, e] of subscriptions) {
      if (subscriptions.size <= TRACKED_SUBSCRIPTIONS) break;
      if (!e.active) subscriptions.delete(id);
    }
  }

  // A login whose tokens ended (sign-out, new password, deletion) hears nothing more.
  const stopHearing = parts.tokens.onRevoked((username) => {
    for (const endSubscriptionsOf of connections.values()) endSubscriptionsOf(username);
  });

  function relay(client, connectionHeaders) {
    // A frame over the cap: ws has sent its close frame (1009) and would read on until the peer
    // answers it; it runs after ws's own reaction, which resumes reading.
    client.on('error', () => process.nextTick(() => stopReading(client)));
    // This connection's subscriptions from their start until they end: id -> caller.
    const mine = new Map();
    // Ended here, the simulator's answer to their stop still to come: it goes no further.
    const ended = new Set();
    const release = (id) => {
      const caller = mine.get(id);
      if (caller === undefined) return;
      mine.delete(id);
      if (caller.login === null) return;
      const left = perLogin.get(caller.login) - 1;
      if (left > 0) perLogin.set(caller.login, left);
      else perLogin.delete(caller.login);
    };
    let initialised = false;
    const toClient = (text) => client.readyState === WebSocket.OPEN && client.send(text);

    const headerParam = Buffer.from(JSON.stringify(connectionHeaders)).toString('base64');
    const upstream = new WebSocket(`ws+unix://${socketPath}:/graphql/realtime?header=${encodeURIComponent(headerParam)}&payload=e30%3D`, 'graphql-ws');
    const opened = new Promise((resolve) => upstream.once('open', resolve));
    upstream.on('message', (data) => {
      let text = data.toString();
      let msg;
      try {
        msg = JSON.parse(text);
      } catch {
        return;
      }
      // The service names the keep-alive window connectionTimeoutMs.
      if (msg.type === 'connection_ack' && msg.payload && msg.payload.connectionTimeout !== undefined) {
        text = JSON.stringify({ type: 'connection_ack', payload: { connectionTimeoutMs: msg.payload.connectionTimeout } });
      }
      if (msg.id && !mine.has(msg.id)) {
        // An ended subscription's last answers; or one the simulator set up after its stop had
        // passed (it registers a start only once its handling is done), which is stopped again.
        if (ended.has(msg.id)) {
          if (msg.type === 'complete') ended.delete(msg.id);
        } else if (msg.type === 'start_ack') {
          stopUpstream(msg.id);
        }
        return;
      }
      if (msg.type === 'complete' || msg.type === 'error') release(msg.id);
      track(msg);
      toClient(text);
    });
    const stopUpstream = (id) => {
      ended.add(id);
      if (upstream.readyState === WebSocket.OPEN) upstream.send(JSON.stringify({ type: 'stop', id }));
    };
    connections.set(client, (username) => {
      for (const [id, caller] of mine) {
        if (!caller.claims || usernameOf(caller.claims) !== username) continue;
        release(id);
        track({ id, type: 'error' });
        toClient(errorMessage(id, 'UnauthorizedException', 'The login\'s tokens have been revoked'));
        stopUpstream(id);
      }
    });
    upstream.on('close', () => client.readyState === WebSocket.OPEN && client.close(1000));
    upstream.on('error', () => client.close(1011));

    async function handle(data, isBinary) {
      if (isBinary) throw new RealtimeRefusal('BadRequestException', 'Binary messages are not supported');
      const msg = readClientMessage(data.toString('utf8'), schema);
      if (msg.type === 'connection_init') {
        if (initialised) throw new RealtimeRefusal('BadRequestException', 'connection_init was sent already');
        initialised = true;
        return upstream.send(JSON.stringify({ type: 'connection_init' }));
      }
      if (msg.type === 'stop') {
        // Nothing of that id runs here; the simulator would answer the same.
        if (!mine.has(msg.id)) return toClient(JSON.stringify({ type: 'complete', id: msg.id }));
        return upstream.send(JSON.stringify({ type: 'stop', id: msg.id }));
      }
      if (mine.has(msg.id) || ended.has(msg.id)) throw new RealtimeRefusal('DuplicatedOperationError', `Duplicated operation with id ${msg.id}`, msg.id);
      if (mine.size >= SUBSCRIPTIONS_PER_CONNECTION) {
        throw new RealtimeRefusal('MaxSubscriptionsReachedError', `Max number of ${SUBSCRIPTIONS_PER_CONNECTION} subscriptions reached`, msg.id);
      }
      let headers;
      try {
        headers = forwarded(await checkHeaders(parts, msg.authorization, { forWebSocket: true }));
      } catch (e) {
        if (!(e instanceof Unauthorized)) throw e;
        throw new RealtimeRefusal('UnauthorizedException', e.message || 'Unauthorized', msg.id);
      }
      const caller = callerOf(headers);
      // The tokens may have ended while they were checked; nothing is awaited from here on.
      if (caller.claims && parts.tokens.revoked(caller.claims)) {
        throw new RealtimeRefusal('UnauthorizedException', 'Invalid JWT token: Token has been revoked', msg.id);
      }
      const { login } = caller;
      if (login !== null && (perLogin.get(login) || 0) >= SUBSCRIPTIONS_PER_LOGIN) {
        throw new RealtimeRefusal('MaxSubscriptionsReachedError', `Max number of ${SUBSCRIPTIONS_PER_LOGIN} subscriptions of one login reached`, msg.id);
      }
      if (client.readyState !== WebSocket.OPEN) return undefined;
      mine.set(msg.id, caller);
      if (login !== null) perLogin.set(login, (perLogin.get(login) || 0) + 1);
      const request = { query: msg.query, variables: msg.variables };
      if (msg.operationName !== null) request.operationName = msg.operationName;
      return upstream.send(JSON.stringify({ id: msg.id, type: 'start', payload: { data: JSON.stringify(request), extensions: { authorization: headers } } }));
    }

    // One message at a time, in order; a client that sends faster than they are handled is not read.
    let queue = Promise.resolve();
    let pending = 0;
    client.on('message', (data, isBinary) => {
      pending += 1;
      if (pending >= PENDING_MESSAGES) client.pause();
      queue = queue
        .then(() => opened)
        .then(() => handle(data, isBinary))
        .catch((e) => {
          if (!(e instanceof RealtimeRefusal)) {
            log('api', `real-time message: ${e && e.stack ? e.stack : e}`);
            e = new RealtimeRefusal('InternalFailure', 'The message could not be handled');
          }
          toClient(errorMessage(e.id, e.errorType, e.message));
        })
        .finally(() => {
          pending -= 1;
          if (pending < PENDING_MESSAGES && client.isPaused) client.resume();
        });
    });
    client.on('close', () => {
      connections.delete(client);
      // The simulator ends this connection's subscriptions with it.
      for (const id of [...mine.keys()]) {
        release(id);
        track({ id, type: 'complete' });
      }
      upstream.close();
    });
  }

  return async () => {
    stopHearing();
    for (const server of [accepted, refused]) {
      for (const c of server.clients) c.terminate();
      server.close();
    }
  };
}

module.exports = { startRealtimeFront, SUBSCRIPTIONS_PER_CONNECTION, SUBSCRIPTIONS_PER_LOGIN };
