'use strict';
// Every malformed real-time message is answered with an error message and goes no further; the
// dev cloud stays up and keeps relaying after all of them.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startDemoCloud } = require('../test_support/clients');
const { connectRealtime } = require('../test_support/realtime');

let cloud;
let c;
let demo;
before(async () => ({ cloud, c, demo } = await startDemoCloud()));
after(async () => cloud && cloud.stop());

const ON_CREATE_GROUP = 'subscription OnGroup($filter: ModelSubscriptionChatGroupFilterInput) { onCreateChatGroup(filter: $filter) { id name } }';
const BAD = 'BadRequestException';
const UNSUPPORTED = 'UnsupportedOperation';
const UNAUTHORIZED = 'UnauthorizedException';

// A start message with `data` (the request, made JSON text unless given as text) and the
// authorization of `auth` ('key' for the public API key, 'demo' for the demo login's token).
function start(id, data, { auth = 'key', extensions } = {}) {
  const authorization = auth === 'key' ? { 'x-api-key': cloud.apiKey, host: 'x' } : { Authorization: demo.IdToken, host: 'x' };
  return { id, type: 'start', payload: { data: typeof data === 'string' ? data : JSON.stringify(data), extensions: extensions === undefined ? { authorization } : extensions } };
}
const request = (query, variables) => ({ query, variables });
const nestedInline = (depth) => `subscription { onCreateChatGroup { ${'... on ChatGroup { '.repeat(depth)}id${' }'.repeat(depth)} } }`;
// Fragments that spread the next one twice: 2^depth fields once spread out.
function doublingFragments(depth) {
  const defs = [];
  for (let i = 0; i < depth; i++) defs.push(`fragment F${i} on ChatGroup { ...F${i + 1} ...F${i + 1} }`);
  defs.push(`fragment F${depth} on ChatGroup { id }`);
  return `subscription { onCreateChatGroup { ...F0 } } ${defs.join(' ')}`;
}

// [name, what is sent (object, raw text or a binary Buffer), error type, id the answer carries]
const cases = () => [
  ['not JSON', '{"type":"start"', BAD, ''],
  ['JSON null', 'null', BAD, ''],
  ['a JSON array', '[{"type":"connection_init"}]', BAD, ''],
  ['a JSON string', '"start"', BAD, ''],
  ['a JSON number', '42', BAD, ''],
  ['a binary frame', Buffer.from('{"type":"connection_init"}'), BAD, ''],
  ['no type', { id: 'm-1' }, UNSUPPORTED, 'm-1'],
  ['a type that is not a string', { id: 'm-2', type: 5 }, UNSUPPORTED, 'm-2'],
  ['a server message type (ka)', { type: 'ka' }, UNSUPPORTED, ''],
  ['a server message type (data)', { id: 'm-3', type: 'data', payload: { data: {} } }, UNSUPPORTED, 'm-3'],
  ['a server message type (connection_error)', { type: 'connection_error' }, UNSUPPORTED, ''],
  ['another protocol\'s type (subscribe)', { id: 'm-4', type: 'subscribe', payload: { query: ON_CREATE_GROUP } }, UNSUPPORTED, 'm-4'],
  ['a type of 100,000 characters', { type: 'x'.repeat(100000) }, UNSUPPORTED, ''],
  ['a second connection_init', { type: 'connection_init' }, BAD, ''],
  ['start without an id', { ...start('x', request(ON_CREATE_GROUP)), id: undefined }, BAD, ''],
  ['start with a number as id', { ...start('x', request(ON_CREATE_GROUP)), id: 7 }, BAD, ''],
  ['start with an empty id', start('', request(ON_CREATE_GROUP)), BAD, ''],
  ['start with an id of 100,000 characters', start('i'.repeat(100000), request(ON_CREATE_GROUP)), BAD, ''],
  ['stop without an id', { type: 'stop' }, BAD, ''],
  ['start without a payload', { id: 's-1', type: 'start' }, BAD, 's-1'],
  ['start with a text payload', { id: 's-2', type: 'start', payload: 'data' }, BAD, 's-2'],
  ['start without data', { id: 's-3', type: 'start', payload: { extensions: { authorization: { 'x-api-key': 'k' } } } }, BAD, 's-3'],
  ['start with data as an object', { ...start('s-4', ''), payload: { data: request(ON_CREATE_GROUP), extensions: {} } }, BAD, 's-4'],
  ['start with data that is not JSON', start('s-5', '{"query":'), BAD, 's-5'],
  ['start with data as a JSON array', start('s-6', '[]'), BAD, 's-6'],
  ['start without a query', start('s-7', { variables: {} }), BAD, 's-7'],
  ['start with a number as query', start('s-8', { query: 12 }), BAD, 's-8'],
  ['start whose query does not parse (API key)', start('s-9', request('subscription { onCreateChatGroup {')), BAD, 's-9'],
  ['start whose query does not parse (customer)', start('s-10', request('}{'), { auth: 'demo' }), BAD, 's-10'],
  ['start whose variables are a string (API key)', start('s-11', request(ON_CREATE_GROUP, 'x')), BAD, 's-11'],
  ['start whose variables are a string (customer)', start('s-12', request(ON_CREATE_GROUP, '{}'), { auth: 'demo' }), BAD, 's-12'],
  ['start whose variables are an array', start('s-13', request(ON_CREATE_GROUP, [])), BAD, 's-13'],
  ['start with a number as operationName', start('s-14', { query: ON_CREATE_GROUP, operationName: 3 }), BAD, 's-14'],
  ['start naming an operation the document lacks', start('s-15', { query: ON_CREATE_GROUP, operationName: 'Other' }), BAD, 's-15'],
  ['start with two operations', start('s-16', request('subscription A { onCreateChatGroup { id } } subscription B { onDeleteChatGroup { id } }')), BAD, 's-16'],
  ['start with only a fragment', start('s-17', request('fragment F on ChatGroup { id }')), BAD, 's-17'],
  ['start with a query', start('s-18', request('query { listChatGroups { items { id } } }')), UNSUPPORTED, 's-18'],
  ['start with a mutation', start('s-19', request('mutation { deleteChatGroup(input: {id: "x"}) { id } }')), UNSUPPORTED, 's-19'],
  ['start with an unknown field', start('s-20', request('subscription { onCreateChatGroup { id secret } }')), BAD, 's-20'],
  ['start with an unknown subscription', start('s-21', request('subscription { onEverything { id } }')), BAD, 's-21'],
  ['start with two root fields', start('s-22', request('subscription { onCreateChatGroup { id } onDeleteChatGroup { id } }')), BAD, 's-22'],
  ['start with a variable of the wrong type', start('s-23', request(ON_CREATE_GROUP, { filter: 5 })), BAD, 's-23'],
  ['start with an undeclared variable', start('s-24', request('subscription { onCreateChatGroup(filter: $f) { id } }', { f: {} })), BAD, 's-24'],
  ['start selecting 1,200 fields', start('s-25', request(`subscription { onCreateChatGroup { ${'id '.repeat(1200)} } }`)), BAD, 's-25'],
  ['start with a document of 20,000 nodes', start('s-26', request(`subscription { onCreateChatGroup { id } } ${'fragment F on ChatGroup { id } '.repeat(2000)}`)), BAD, 's-26'],
  ['start nesting 40 selections deep', start('s-27', request(nestedInline(40))), BAD, 's-27'],
  ['start whose fragments spread to 2^20 fields', start('s-28', request(doublingFragments(20))), BAD, 's-28'],
  ['start with a fragment cycle', start('s-29', request('subscription { onCreateChatGroup { ...A } } fragment A on ChatGroup { ...B } fragment B on ChatGroup { ...A }')), BAD, 's-29'],
  ['start without extensions', start('s-30', request(ON_CREATE_GROUP), { extensions: null }), BAD, 's-30'],
  ['start with extensions but no authorization', start('s-31', request(ON_CREATE_GROUP), { extensions: {} }), UNAUTHORIZED, 's-31'],
  ['start without extensions at all', { id: 's-38', type: 'start', payload: { data: JSON.stringify(request(ON_CREATE_GROUP)) } }, UNAUTHORIZED, 's-38'],
  ['start with text as extensions', start('s-32', request(ON_CREATE_GROUP), { extensions: 'auth' }), BAD, 's-32'],
  ['start with text as authorization', start('s-33', request(ON_CREATE_GROUP), { extensions: { authorization: 'key' } }), BAD, 's-33'],
  ['start with an empty authorization', start('s-34', request(ON_CREATE_GROUP), { extensions: { authorization: {} } }), UNAUTHORIZED, 's-34'],
  ['start with a wrong API key', start('s-35', request(ON_CREATE_GROUP), { extensions: { authorization: { 'x-api-key': 'da2-wrong' } } }), UNAUTHORIZED, 's-35'],
  ['start with an object as token', start('s-36', request(ON_CREATE_GROUP), { extensions: { authorization: { Authorization: { sub: 'x' } } } }), UNAUTHORIZED, 's-36'],
  ['start with an IAM signature', start('s-37', request(ON_CREATE_GROUP), { extensions: { authorization: { Authorization: 'AWS4-HMAC-SHA256 Credential=x/y', host: 'x' } } }), UNAUTHORIZED, 's-37'],
];

test('each of the malformed real-time messages is answered with an error; the dev cloud stays up and relays', async () => {
  const conn = connectRealtime(cloud, { 'x-api-key': cloud.apiKey, host: new URL(cloud.graphqlUrl).host });
  assert.equal((await conn.ready()).type, 'connection_ack');
  const CASES = cases();
  for (const [name, message, errorType, id] of CASES) {
    conn.send(message);
    const answer = await conn.next(() => true);
    assert.equal(answer.type, 'error', `${name}: ${JSON.stringify(answer)}`);
    assert.equal(answer.id, id, name);
    assert.equal(answer.payload.errors.length, 1, name);
    assert.equal(answer.payload.errors[0].errorType, errorType, `${name}: ${JSON.stringify(answer)}`);
    assert.equal(typeof answer.payload.errors[0].message, 'string', name);
  }
  // The same connection still runs a well-formed subscription, which hears its event. Its
  // acknowledgement is the next message: nothing else came back, and no subscription was started
  // by any of the malformed ones (a start that got through would have been answered first).
  conn.send(start('after', { query: ON_CREATE_GROUP, variables: { filter: { name: { eq: 'after-malformed' } } }, operationName: 'OnGroup' }, { auth: 'demo' }));
  assert.deepEqual(await conn.next(() => true), { type: 'start_ack', id: 'after', payload: {} });
  assert.deepEqual(Object.keys((await cloud.ctl('GET', '/realtime')).subscriptions), ['after']);
  const created = await c.graphql('mutation ($input: CreateChatGroupInput!) { createChatGroup(input: $input) { id } }',
    { input: { name: 'after-malformed', createdBy: 'demo@orvanta.test', createdAt: new Date().toISOString(), type: 'public' } }, { token: demo.IdToken });
  assert.ok(created.body.data.createChatGroup.id, JSON.stringify(created.body));
  const event = await conn.next('data');
  assert.equal(event.id, 'after');
  assert.equal(event.payload.data.onCreateChatGroup.name, 'after-malformed');
  conn.ws.close();
  assert.equal((await fetch(`${cloud.control}/health`)).status, 200);
  assert.doesNotThrow(() => process.kill(cloud.pid, 0));
});

test('a stop of an id that runs nowhere is completed; a start of an id that runs is a duplicate', async () => {
  const conn = connectRealtime(cloud, { Authorization: demo.IdToken, host: 'x' });
  await conn.ready();
  conn.send({ type: 'stop', id: 'never-started' });
  assert.deepEqual(await conn.next(() => true), { type: 'complete', id: 'never-started' });
  conn.send(start('twice', request(ON_CREATE_GROUP), { auth: 'demo' }));
  await conn.next((m) => m.type === 'start_ack' && m.id === 'twice');
  conn.send(start('twice', request(ON_CREATE_GROUP), { auth: 'demo' }));
  const refused = await conn.next('error');
  assert.equal(refused.id, 'twice');
  assert.equal(refused.payload.errors[0].errorType, 'DuplicatedOperationError');
  // Once stopped, the id may be used again.
  conn.send({ type: 'stop', id: 'twice' });
  await conn.next((m) => m.type === 'complete' && m.id === 'twice');
  conn.send(start('twice', request(ON_CREATE_GROUP), { auth: 'demo' }));
  await conn.next((m) => m.type === 'start_ack' && m.id === 'twice');
  conn.ws.close();
});

// Fragments F1 to F13 each spread the next one ten times, and F14 selects `leaf`: 10^13 paths to
// it, 16 selection sets deep.
function tenfoldChain(leaf) {
  const defs = Array.from({ length: 13 }, (_, i) => `fragment F${i + 1} on ChatGroup { ${`...F${i + 2} `.repeat(10)}}`);
  return `${defs.join(' ')} fragment F14 on ChatGroup { ${leaf} }`;
}
const OVER_CAP = /more than 1000 field selections and fragment spreads/;
// [name, what the record selects, the fragments, the refusal's message (null: answered)]
const FRAGMENT_DOCUMENTS = [
  ['fragments spreading each other ten times over 14 levels', '...F1', tenfoldChain('id'), OVER_CAP],
  ['an unknown fragment at the bottom of that chain', '...F1', tenfoldChain('...Missing'), /^Unknown fragment "Missing"/],
  ['30 spreads of 30 spreads of one field (901 fields, 931 spreads)', '...W',
    `fragment W on ChatGroup { ${'...V '.repeat(30)}} fragment V on ChatGroup { ${'...U '.repeat(30)}} fragment U on ChatGroup { id }`, OVER_CAP],
  ['a fragment spreading itself', '...A', 'fragment A on ChatGroup { id ...A }', /^Cannot spread fragment "A" within itself/],
  ['two fragments spreading each other', '...A', 'fragment A on ChatGroup { id ...B } fragment B on ChatGroup { name ...A }', /^Cannot spread fragment "[AB]" within itself/],
  ['fragments spread in fragments and inline', '...G', 'fragment G on ChatGroup { id ...N ... on ChatGroup { type } } fragment N on ChatGroup { name }', null],
];

test('fragment-heavy documents are refused or answered alike over HTTP and the real-time endpoint; the dev cloud keeps answering', async () => {
  const conn = connectRealtime(cloud, { Authorization: demo.IdToken, host: 'x' });
  await conn.ready();
  for (const [i, [name, selection, fragments, refusal]] of FRAGMENT_DOCUMENTS.entries()) {
    const id = `fragments-${i}`;
    conn.send(start(id, request(`subscription S { onCreateChatGroup { ${selection} } } ${fragments}`), { auth: 'demo' }));
    const answer = await conn.next((m) => m.id === id);
    const http = await c.graphql(`query Q { listChatGroups(limit: 1) { items { ${selection} } } } ${fragments}`, {}, { token: demo.IdToken });
    if (refusal) {
      assert.equal(answer.type, 'error', `${name}: ${JSON.stringify(answer)}`);
      assert.equal(answer.payload.errors[0].errorType, BAD, name);
      assert.match(answer.payload.errors[0].message, refusal, name);
      assert.equal(http.status, 400, `${name}: ${JSON.stringify(http.body)}`);
      assert.equal(http.body.errors[0].errorType, BAD, name);
      assert.match(http.body.errors[0].message, refusal, name);
    } else {
      assert.deepEqual(answer, { type: 'start_ack', id, payload: {} }, name);
      conn.send({ type: 'stop', id });
      await conn.next((m) => m.type === 'complete' && m.id === id);
      assert.equal(http.status, 200, name);
      assert.equal(http.body.errors, undefined, `${name}: ${JSON.stringify(http.body.errors)}`);
      assert.deepEqual(Object.keys(http.body.data.listChatGroups.items[0]).sort(), ['id', 'name', 'type'], name);
    }
    assert.equal((await fetch(`${cloud.control}/health`)).status, 200, name);
  }
  conn.ws.close();
});
