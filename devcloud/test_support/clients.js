'use strict';
// Signs in seed or new logins and sends GraphQL requests the way the application does.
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
  return { idp, signIn, signUp, graphql };
}

// A dev cloud of its own with the first seed login signed in: { cloud, c, demo }.
async function startDemoCloud(extraEnv = {}) {
  const cloud = await startCloud(extraEnv);
  const c = clients(cloud);
  const login = cloud.settings.logins[0];
  return { cloud, c, demo: await c.signIn(login.email, login.password) };
}

const decode = (jwt) => JSON.parse(Buffer.from(jwt.split('.')[1], 'base64url').toString());

module.exports = { clients, startDemoCloud, decode };
