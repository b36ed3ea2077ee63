'use strict';
// Object store: s3rver, with our SigV4 check in front of it (s3rver accepts any V4 signature) and
// the access of each key pair: the dev cloud's signer reaches every bucket, identity-pool
// credentials only the avatar bucket.
const fs = require('node:fs');
const path = require('node:path');
const S3rver = require('s3rver');
const AWSAccount = require('s3rver/lib/models/account');
const S3Error = require('s3rver/lib/models/error');
const sigv4 = require('./sigv4');
const { log } = require('./log');

function operationOf(method, key) {
  if (!key) return method === 'GET' ? 'ListObjects' : `${method}Bucket`;
  return { GET: 'GetObject', PUT: 'PutObject', HEAD: 'HeadObject', DELETE: 'DeleteObject', POST: 'PostObject' }[method] || method;
}

function splitTarget(ctx, buckets) {
  const host = String(ctx.headers.host || '').split(':')[0];
  const vhost = buckets.find((b) => host.startsWith(`${b}.`));
  const rawPath = ctx.url.split('?')[0];
  if (vhost) return { bucket: vhost, key: decodeURIComponent(rawPath.slice(1)) };
  const [, bucket = '', ...rest] = rawPath.split('/');
  return { bucket: decodeURIComponent(bucket), key: decodeURIComponent(rest.join('/')) };
}

// The avatar bucket's paths: each identity writes its own folder; signed-in users read every
// avatar; everyone reads public/.
function storageAllows(session, op, path) {
  const read = ['GetObject', 'HeadObject', 'ListObjects'].includes(op);
  const write = ['PutObject', 'DeleteObject'].includes(op);
  if (path.split('/').some((s) => s === '..')) return false;
  if (session.authenticated && path.startsWith(`avatars/${session.identityId}/`)) return read || write;
  if (!read) return false;
  if (path.startsWith('public/')) return true;
  return session.authenticated && path.startsWith('avatars/');
}

function accessMiddleware(parts) {
  const { cfg, faults } = parts;
  const buckets = [cfg.reportsBucket, cfg.avatarBucket];
  const secretFor = (id) => {
    if (id === cfg.signerKeys.accessKeyId) return cfg.signerKeys.secretAccessKey;
    if (id === cfg.guestKeys.accessKeyId) return cfg.guestKeys.secretAccessKey;
    return null;
  };
  return async function access(ctx, next) {
    const { bucket, key } = splitTarget(ctx, buckets);
    const op = operationOf(ctx.method, key);
    let who;
    try {
      who = sigv4.verify({ method: ctx.method, url: ctx.url, headers: ctx.headers, secretFor, service: 's3', s3: true });
    } catch (e) {
      if (e instanceof sigv4.SigV4Error) throw new S3Error(e.code, e.message);
      throw e;
    }
    if (who.accessKeyId === cfg.guestKeys.accessKeyId) {
      const session = parts.identityPool && parts.identityPool.checkSessionToken(who.securityToken);
      if (!session) throw new S3Error('InvalidToken', 'The provided token is malformed or otherwise invalid.');
      const path = key || (ctx.query && ctx.query.prefix) || '';
      if (bucket !== cfg.avatarBucket || !storageAllows(session, op, path)) throw new S3Error('AccessDenied', 'Access Denied');
    }
    const rule = faults.take('s3', op, key || '');
    if (rule) {
      if (rule.delayMs) await new Promise((r) => setTimeout(r, rule.delayMs));
      if (rule.stall) {
        ctx.respond = false;
        faults.stalled.add(ctx.res);
        ctx.res.on('close', () => faults.stalled.delete(ctx.res));
        return;
      }
      if (rule.status) {
        ctx.status = rule.status;
        ctx.body = '';
        return;
      }
    }
    return next();
  };
}

async function startObjectStore(parts, { fresh }) {
  const { cfg } = parts;
  const dir = path.join(cfg.dataDir, 's3');
  fs.mkdirSync(dir, { recursive: true });
  // Only our two key pairs exist; s3rver's built-in one is removed.
  AWSAccount.DUMMY_ACCOUNT.revokeAccessKey('S3RVER');
  AWSAccount.DUMMY_ACCOUNT.createKeyPair(cfg.signerKeys.accessKeyId, cfg.signerKeys.secretAccessKey);
  AWSAccount.DUMMY_ACCOUNT.createKeyPair(cfg.guestKeys.accessKeyId, cfg.guestKeys.secretAccessKey);
  const server = new S3rver({
    address: cfg.host, port: cfg.ports.s3, directory: dir, silent: true,
    configureBuckets: [{ name: cfg.reportsBucket, configs: [] }, { name: cfg.avatarBucket, configs: [] }],
  });
  server.middleware.unshift(accessMiddleware(parts));
  cfg.ports.s3 = (await server.run()).port;
  parts.closers.push(() => server.close());
  parts.objectStore = {
    endpoint: `http://${cfg.host}:${cfg.ports.s3}`,
    presign(bucket, key, method = 'GET', expiresIn = cfg.reportUrlTtlSeconds) {
      return sigv4.presignS3({
        method, endpoint: this.endpoint, bucket, key, expiresIn, region: cfg.region,
        accessKeyId: cfg.signerKeys.accessKeyId, secretAccessKey: cfg.signerKeys.secretAccessKey,
      });
    },
    async exists(bucket, key) {
      const r = await fetch(this.presign(bucket, key, 'HEAD', 60), { method: 'HEAD' });
      return r.status === 200;
    },
    async put(bucket, key, body, contentType = 'application/json') {
      const url = `${this.endpoint}/${bucket}/${key.split('/').map(sigv4.rfc3986).join('/')}`;
      const headers = sigv4.signHeaders({
        method: 'PUT', url, body, headers: { 'content-type': contentType }, region: cfg.region, service: 's3',
        accessKeyId: cfg.signerKeys.accessKeyId, secretAccessKey: cfg.signerKeys.secretAccessKey,
      });
      const r = await fetch(url, { method: 'PUT', headers, body });
      if (!r.ok) throw new Error(`seed upload of ${key} failed: HTTP ${r.status} ${await r.text()}`);
    },
  };
  if (fresh) {
    const seedDir = path.join(cfg.seedDir, 'reports');
    let count = 0;
    const walk = async (d, prefix) => {
      if (!fs.existsSync(d)) return;
      for (const e of fs.readdirSync(d, { withFileTypes: true })) {
        if (e.isDirectory()) await walk(path.join(d, e.name), `${prefix}${e.name}/`);
        else {
          await parts.objectStore.put(cfg.reportsBucket, `${prefix}${e.name}`, fs.readFileSync(path.join(d, e.name)));
          count++;
        }
      }
    };
    await walk(seedDir, 'reports/');
    log('s3', `seeded ${count} report files`);
  }
}

module.exports = { startObjectStore };
