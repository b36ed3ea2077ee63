'use strict';
// One real-time connection with one subscription, as the application opens it: `next(type)`
// waits for the next message of that type ('data', 'start_ack', 'error', ...).
const WebSocket = require('ws');

function subscribe(cloud, token, query, variables) {
  const header = Buffer.from(JSON.stringify({ Authorization: token, host: new URL(cloud.graphqlUrl).host })).toString('base64');
  const ws = new WebSocket(`${cloud.realtimeUrl}?header=${header}&payload=e30=`, 'graphql-ws');
  const messages = [];
  const waiters = [];
  ws.on('message', (d) => {
    const m = JSON.parse(d.toString());
    messages.push(m);
    waiters.splice(0).forEach((w) => w());
  });
  const next = async (type, ms = 5000) => {
    const until = Date.now() + ms;
    for (;;) {
      const i = messages.findIndex((m) => m.type === type || (type === 'error' && m.type === 'connection_error'));
      if (i >= 0) return messages.splice(i, 1)[0];
      if (Date.now() > until) throw new Error(`no ${type} message; got ${JSON.stringify(messages)}`);
      await new Promise((r) => {
        waiters.push(r);
        setTimeout(r, 100);
      });
    }
  };
  const ready = new Promise((resolve, reject) => {
    ws.on('open', () => {
      ws.send(JSON.stringify({ type: 'connection_init' }));
      next('connection_ack').then(() => {
        ws.send(JSON.stringify({ id: 'sub-1', type: 'start', payload: { data: JSON.stringify({ query, variables }), extensions: { authorization: { Authorization: token, host: 'x' } } } }));
        resolve();
      }, reject);
    });
    ws.on('error', reject);
  });
  return { ws, ready, next, messages };
}

module.exports = { subscribe };
