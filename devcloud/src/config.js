'use strict';
// Dev settings of the local cloud. Fixed ids come from the committed deployment file; ports follow a
// base, or with base 0 each one is a free port the system picks (written to <data>/endpoints.json).
const path = require('node:path');
const fs = require('node:fs');

const ROOT = path.resolve(__dirname, '..');
const deployment = JSON.parse(fs.readFileSync(path.join(ROOT, 'deployment.dev.json'), 'utf8'));

function loadConfig(env = process.env) {
  const base = Number(env.ORVANTA_DEVCLOUD_PORT_BASE || 47310);
  if (!Number.isInteger(base) || (base !== 0 && (base < 1024 || base > 65000))) throw new Error(`Bad ORVANTA_DEVCLOUD_PORT_BASE: ${base}`);
  const at = (offset) => (base === 0 ? 0 : base + offset);
  const host = '127.0.0.1';
  const ports = {
    userPool: at(0),
    identityPool: at(10),
    graphql: at(20),
    s3: at(30),
    rest: at(40),
    control: at(50),
    publicReports: at(60),
    watchLink: at(70),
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
    // Smallest part of a multipart upload but the last (S3: 5 MiB); tests set less.
    minPartBytes: Number(env.ORVANTA_DEVCLOUD_MIN_PART_BYTES || 5 * 1024 * 1024),
    // The first lockout after five wrong passwords (the real pool's is one second).
    lockoutBaseMs: Number(env.ORVANTA_DEVCLOUD_LOCKOUT_MS || 1000),
    // Demo only: report requests move one status on every this many seconds (0: never).
    advanceSeconds: Number(env.ORVANTA_DEVCLOUD_ADVANCE_SECONDS || 0),
    heartbeatMs: Number(env.ORVANTA_DEVCLOUD_HEARTBEAT_MS || 60000),
    linkCodeSeconds: Number(env.ORVANTA_DEVCLOUD_LINK_CODE_SECONDS || 300),
    modelIntrospection: env.ORVANTA_MODEL_INTROSPECTION || path.resolve(ROOT, '..', 'app', 'models', 'model_introspection.json'),
    // The addresses of the running services, as the clients and tests reach them.
    endpoints() {
      return {
        cognitoIdp: `http://${host}:${ports.userPool}`,
        cognitoIdentity: `http://${host}:${ports.identityPool}`,
        graphql: `http://${host}:${ports.graphql}/graphql`,
        s3: `http://${host}:${ports.s3}`,
        control: `http://${host}:${ports.control}`,
        publicReports: `http://${host}:${ports.publicReports}`,
        reportChat: `http://${host}:${ports.rest}`,
        watchLink: `http://${host}:${ports.watchLink}`,
      };
    },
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
