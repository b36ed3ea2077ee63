'use strict';
// A login whose tokens end (global sign-out, a changed or reset password, a deleted login) hears
// nothing more: each of its running subscriptions gets an error message and ends, counts given
// back; the connection and the subscriptions of others on it go on.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const {
  GlobalSignOutCommand, ChangePasswordCommand, DeleteUserCommand, ForgotPasswordCommand, ConfirmForgotPasswordCommand,
} = require('@aws-sdk/client-cognito-identity-provider');
const { startDemoCloud } = require('../test_support/clients');
const { openAs, settled, tokenAuth } = require('../test_support/realtime');
const { SUBSCRIPTIONS_PER_CONNECTION, SUBSCRIPTIONS_PER_LOGIN } = require('../src/realtime_front');

let cloud;
let c;
let demo;
before(async () => ({ cloud, c, demo } = await startDemoCloud()));
after(async () => cloud && cloud.stop());

const PASSWORD = 'Ending#Login2026';
const ON_CREATE_GROUP = 'subscription ($filter: ModelSubscriptionChatGroupFilterInput) { onCreateChatGroup(filter: $filter) { id name } }';
const CREATE_GROUP = 'mutation ($input: CreateChatGroupInput!) { createChatGroup(input: $input) { id } }';
const open = (who) => openAs(cloud, who);

async function startGroupWatch(conn, id, who, name) {
  conn.start(id, tokenAuth(who), ON_CREATE_GROUP, { filter: { name: { eq: name } } });
  await conn.next((m) => m.type === 'start_ack' && m.id === id);
}

const ways = {
  'global sign-out': (t) => c.idp.send(new GlobalSignOutCommand({ AccessToken: t.AccessToken })),
  'changed password': (t) => c.idp.send(new ChangePasswordCommand({ AccessToken: t.AccessToken, PreviousPassword: PASSWORD, ProposedPassword: `${PASSWORD}x` })),
  'reset password': async (t, email) => {
    await c.idp.send(new ForgotPasswordCommand({ ClientId: cloud.clientId, Username: email }));
    const { code } = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
    await c.idp.send(new ConfirmForgotPasswordCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: code, Password: `${PASSWORD}y` }));
  },
  'deleted login': (t) => c.idp.send(new DeleteUserCommand({ AccessToken: t.AccessToken })),
};

for (const [way, end] of Object.entries(ways)) {
  test(`${way}: the login's subscription gets an error message and hears nothing more; another login's on the same connection does`, async () => {
    const slug = way.replace(/\W/g, '-');
    const email = `hears-${slug}@example.test`;
    const tokens = await c.signUp(email, PASSWORD);
    const conn = await open(tokens);
    const group = `token-end-${slug}`;
    const [ending, kept] = [`ending-${slug}`, `kept-${slug}`];
    await startGroupWatch(conn, ending, tokens, group);
    await startGroupWatch(conn, kept, demo, group);

    await end(tokens, email);
    assert.equal((await c.graphql(CREATE_GROUP, { input: { name: group, createdBy: 'demo@orvanta.test', createdAt: new Date().toISOString(), type: 'public' } },
      { token: demo.IdToken })).status, 200);
    await conn.next((m) => m.type === 'data' && m.id === kept);
    // Everything the dev cloud sent before this point has come.
    await settled(cloud, conn);

    const heard = conn.messages.filter((m) => m.id === ending);
    assert.deepEqual(heard.map((m) => m.type), ['error'], JSON.stringify(heard));
    assert.equal(heard[0].payload.errors[0].errorType, 'UnauthorizedException');
    const state = await cloud.ctl('GET', '/realtime');
    assert.deepEqual(state.subscriptions[ending], { active: false, dataEvents: 0 });
    assert.equal(state.subscriptions[kept].active, true);
    // The connection stays; the ended token starts nothing new on it.
    conn.start(`${ending}-again`, tokenAuth(tokens), ON_CREATE_GROUP);
    const refused = await conn.next((m) => m.id === `${ending}-again`);
    assert.equal(refused.payload.errors[0].errorType, 'UnauthorizedException');
    conn.ws.close();
    await conn.closed;
  });
}

test('a signed-out login\'s ended subscriptions give their counts back, per connection and per login', async () => {
  const email = 'hears-counts@example.test';
  const before = await c.signUp(email, PASSWORD);
  const conns = [];
  for (let n = 0; n * SUBSCRIPTIONS_PER_CONNECTION < SUBSCRIPTIONS_PER_LOGIN; n++) conns.push(await open(demo));
  const fill = async (who, prefix) => {
    for (const [n, conn] of conns.entries()) {
      for (let i = 0; i < SUBSCRIPTIONS_PER_CONNECTION; i++) conn.start(`${prefix}-${n}-${i}`, tokenAuth(who), ON_CREATE_GROUP);
      for (let i = 0; i < SUBSCRIPTIONS_PER_CONNECTION; i++) {
        const answer = await conn.next((m) => m.id === `${prefix}-${n}-${i}` && (m.type === 'start_ack' || m.type === 'error'));
        assert.equal(answer.type, 'start_ack', JSON.stringify(answer));
      }
    }
  };
  await fill(before, 'first');
  await ways['global sign-out'](before);
  // Every connection and the login are full again only if all of those were given back.
  await fill(await c.signIn(email, PASSWORD), 'second');
  for (const [n, conn] of conns.entries()) {
    const ended = conn.messages.filter((m) => typeof m.id === 'string' && m.id.startsWith(`first-${n}-`));
    assert.deepEqual(ended.map((m) => m.type), Array(SUBSCRIPTIONS_PER_CONNECTION).fill('error'));
  }
  for (const conn of conns) conn.ws.close();
});
