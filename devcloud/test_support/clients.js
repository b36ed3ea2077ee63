'use strict';
// Signs in seed or new logins and sends GraphQL requests the way the application does.
const assert = require('node:assert/strict');
const { CognitoIdentityProviderClient, InitiateAuthCommand, SignUpCommand, ConfirmSignUpCommand } = require('@aws-sdk/client-cognito-identity-provider');
const { fakeCreds, startCloud } = require('./cloud');

function clients(cloud) {
  const idp = new CognitoIdentityProviderClient({ region: cloud.region, endpoint: cloud.userPoolUrl, credentials: fakeCreds });
  async function signIn(email, password) {
    const out = await idp.send(new InitiateAuthCommand({
      AuthFlow: 'USER_PASSWORD_AUTH', ClientId: cloud.clientId, AuthParameters: { USERNAME: email, PASSWORD: password },
    }));
    return out.AuthenticationResult;
  }
  async function signUp(email, password) {
    await idp.send(new SignUpCommand({ ClientId: cloud.clientId, Username: email, Password: password, UserAttributes: [{ Name: 'email', Value: email }] }));
    const { code } = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
    await idp.send(new ConfirmSignUpCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: code }));
    return signIn(email, password);
  }
  async function graphql(query, variables, auth) {
    const headers = { 'content-type': 'application/json' };
    if (auth && auth.apiKey) headers['x-api-key'] = auth.apiKey;
    else if (auth) headers.authorization = auth.token;
    const r = await fetch(cloud.graphqlUrl, { method: 'POST', headers, body: JSON.stringify({ query, variables }) });
    return { status: r.status, body: await r.json() };
  }
  // Seed logins by address, signed in at once, in the order given.
  function signInSeeds(emails) {
    return Promise.all(emails.map((email) => {
      const login = cloud.settings.logins.find((l) => l.email === email);
      return signIn(login.email, login.password);
    }));
  }
  return { idp, signIn, signUp, signInSeeds, graphql };
}

// A signed-in login as the auth of a GraphQL request.
const as = (who) => ({ token: who.IdToken });
// A GraphQL answer's data, failing the test when it carries errors.
const ok = (r) => {
  assert.equal(r.body.errors, undefined, JSON.stringify(r.body.errors));
  return r.body.data;
};
// A GraphQL answer's error messages in one line; empty when it has none.
const errorOf = (r) => (r.body.errors || []).map((e) => e.message).join(', ');

// A dev cloud of its own with the first seed login signed in: { cloud, c, demo }.
async function startDemoCloud(extraEnv = {}) {
  const cloud = await startCloud(extraEnv);
  const c = clients(cloud);
  const login = cloud.settings.logins[0];
  return { cloud, c, demo: await c.signIn(login.email, login.password) };
}

const decode = (jwt) => JSON.parse(Buffer.from(jwt.split('.')[1], 'base64url').toString());

module.exports = { clients, startDemoCloud, decode, as, ok, errorOf };
