'use strict';
// Dev settings of the local cloud. Fixed ids come from the committed deployment file; ports follow a base.
const path = require('node:path');
const fs = require('node:fs');

const ROOT = path.resolve(__dirname, '..');
const deployment = JSON.parse(fs.readFileSync(path.join(ROOT, 'deployment.dev.json'), 'utf8'));

function loadConfig(env = process.env) {
  const base = Number(env.ORVANTA_DEVCLOUD_PORT_BASE || 47310);
  if (!Number.isInteger(base) || base < 1024 || base > 65000) throw new Error(`Bad ORVANTA_DEVCLOUD_PORT_BASE: ${base}`);
  const host = '127.0.0.1';
  const ports = {
    userPool: base,
    identityPool: base + 10,
    graphql: base + 20,
    s3: base + 30,
    rest: base + 40,
    control: base + 50,
  };
  const dataDir = path.resolve(env.ORVANTA_DEVCLOUD_DATA || path.join(ROOT, '.data'));
  const seedDir = path.join(ROOT, 'seed');
  const seedSettings = JSON.parse(fs.readFileSync(path.join(seedDir, 'settings.json'), 'utf8'));
  return {
    root: ROOT,
    host,
    ports,
    dataDir,
    seedDir,
    region: deployment.region,
    userPoolId: deployment.userPoolId,
    poolName: deployment.userPoolId.split('_')[1],
    clientId: deployment.userPoolClientId,
    identityPoolId: deployment.identityPoolId,
    apiKey: deployment.apiKey,
    avatarBucket: deployment.avatarBucket,
    reportsBucket: deployment.reportsBucket,
    issuer: `https://cognito-idp.${deployment.region}.amazonaws.com/${deployment.userPoolId}`,
    issuerDomain: `https://cognito-idp.${deployment.region}.amazonaws.com`,
    // Key pair that the identity pool hands out; the dev cloud signs report addresses with its own pair.
    guestKeys: seedSettings.identityPoolKeys,
    signerKeys: seedSettings.reportSignerKeys,
    accountId: seedSettings.accountId,
    seed: seedSettings,
    reportUrlTtlSeconds: Number(env.ORVANTA_DEVCLOUD_URL_TTL || 900),
    modelIntrospection: env.ORVANTA_MODEL_INTROSPECTION || path.resolve(ROOT, '..', 'app', 'models', 'model_introspection.json'),
    deployment() {
      return {
        region: deployment.region,
        userPoolId: deployment.userPoolId,
        userPoolClientId: deployment.userPoolClientId,
        identityPoolId: deployment.identityPoolId,
        graphqlEndpoint: `http://${host}:${ports.graphql}/graphql`,
        graphqlRealtimeEndpoint: `ws://${host}:${ports.graphql}/graphql/realtime`,
        apiKey: deployment.apiKey,
        avatarBucket: deployment.avatarBucket,
        reportsBucket: deployment.reportsBucket,
        ruraRivaUrl: `http://${host}:${ports.rest}/`,
        authFlow: 'USER_SRP_AUTH',
      };
    },
  };
}

module.exports = { loadConfig, ROOT };
