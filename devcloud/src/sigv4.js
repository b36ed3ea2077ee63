'use strict';
// AWS Signature Version 4: verification of header-signed and query-signed (presigned) requests,
// and presigning for the dev cloud's own report addresses.
const crypto = require('node:crypto');

const ALGORITHM = 'AWS4-HMAC-SHA256';
const EMPTY_SHA256 = crypto.createHash('sha256').update('').digest('hex');

class SigV4Error extends Error {
  constructor(code, message, status = 403) {
    super(message);
    this.code = code;
    this.status = status;
  }
}

const hmac = (key, text) => crypto.createHmac('sha256', key).update(text, 'utf8').digest();
const sha256Hex = (data) => crypto.createHash('sha256').update(data).digest('hex');

function rfc3986(text) {
  return encodeURIComponent(text).replace(/[!'()*]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
}

function safeDecode(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function normalizePath(path) {
  const out = [];
  for (const seg of path.split('/')) {
    if (seg === '..') out.pop();
    else if (seg !== '.' && seg !== '') out.push(seg);
  }
  const trailing = path.endsWith('/') && out.length ? '/' : '';
  return '/' + out.join('/') + trailing;
}

// S3 signs the path encoded once and as given; other services normalise it and encode the sent form again.
function canonicalPath(rawPath, s3) {
  if (s3) return rawPath.split('/').map((seg) => rfc3986(safeDecode(seg))).join('/');
  return normalizePath(rawPath).split('/').map((seg) => rfc3986(seg)).join('/');
}

function parseQuery(rawQuery) {
  if (!rawQuery) return [];
  return rawQuery.split('&').filter((p) => p !== '').map((pair) => {
    const i = pair.indexOf('=');
    const k = i < 0 ? pair : pair.slice(0, i);
    const v = i < 0 ? '' : pair.slice(i + 1);
    return [safeDecode(k.replace(/\+/g, '%20')), safeDecode(v.replace(/\+/g, '%20'))];
  });
}

function canonicalQuery(pairs) {
  return pairs
    .map(([k, v]) => [rfc3986(k), rfc3986(v)])
    .sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : 0))
    .map(([k, v]) => `${k}=${v}`)
    .join('&');
}

function headerValue(headers, name) {
  const v = headers[name];
  const joined = Array.isArray(v) ? v.join(',') : v;
  return joined === undefined ? undefined : String(joined).trim().replace(/\s+/g, ' ');
}

function signingKey(secret, date, region, service) {
  return hmac(hmac(hmac(hmac('AWS4' + secret, date), region), service), 'aws4_request');
}

function buildCanonical({ method, path, queryPairs, headers, signedHeaders, payloadHash, s3 }) {
  const canonHeaders = signedHeaders.map((h) => {
    const v = headerValue(headers, h);
    if (v === undefined) throw new SigV4Error('SignatureDoesNotMatch', `Signed header ${h} is missing`);
    return `${h}:${v}\n`;
  }).join('');
  return [method, canonicalPath(path, s3), canonicalQuery(queryPairs), canonHeaders, signedHeaders.join(';'), payloadHash].join('\n');
}

function parseAmzDate(text) {
  const m = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z$/.exec(text || '');
  if (!m) return null;
  return new Date(Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]));
}

// headers: lower-case names. Returns { accessKeyId, scope, signedHeaders, securityToken }.
function verify({ method, url, headers, body, secretFor, service, s3 = false, now = new Date(), maxSkewMs = 15 * 60 * 1000 }) {
  const q = url.indexOf('?');
  const path = q < 0 ? url : url.slice(0, q);
  const rawQuery = q < 0 ? '' : url.slice(q + 1);
  const pairs = parseQuery(rawQuery);
  const get = (name) => {
    const p = pairs.find(([k]) => k === name);
    return p ? p[1] : undefined;
  };
  const presigned = get('X-Amz-Algorithm') !== undefined;
  let credential, signedHeaders, signature, amzDate, payloadHash, securityToken, queryPairs = pairs;

  if (presigned) {
    if (get('X-Amz-Algorithm') !== ALGORITHM) throw new SigV4Error('AuthorizationQueryParametersError', 'X-Amz-Algorithm only supports "AWS4-HMAC-SHA256"', 400);
    credential = get('X-Amz-Credential');
    signedHeaders = get('X-Amz-SignedHeaders');
    signature = get('X-Amz-Signature');
    amzDate = get('X-Amz-Date');
    const expires = Number(get('X-Amz-Expires'));
    if (!credential || !signedHeaders || !signature || !amzDate || !Number.isInteger(expires)) {
      throw new SigV4Error('AuthorizationQueryParametersError', 'Query-string authentication requires the X-Amz-Algorithm, X-Amz-Credential, X-Amz-Signature, X-Amz-Date, X-Amz-SignedHeaders, and X-Amz-Expires parameters.', 400);
    }
    if (expires < 0 || expires > 604800) throw new SigV4Error('AuthorizationQueryParametersError', 'X-Amz-Expires must be between 0 and 604800 seconds', 400);
    const signedAt = parseAmzDate(amzDate);
    if (!signedAt) throw new SigV4Error('AuthorizationQueryParametersError', 'X-Amz-Date must be in the ISO8601 Long Format', 400);
    if (now.getTime() > signedAt.getTime() + expires * 1000) throw new SigV4Error('AccessDenied', 'Request has expired');
    if (signedAt.getTime() - now.getTime() > maxSkewMs) throw new SigV4Error('AccessDenied', 'Request is not yet valid');
    payloadHash = get('X-Amz-Content-Sha256') || (s3 ? 'UNSIGNED-PAYLOAD' : sha256Hex(body || ''));
    securityToken = get('X-Amz-Security-Token');
    queryPairs = pairs.filter(([k]) => k !== 'X-Amz-Signature');
  } else {
    const auth = headerValue(headers, 'authorization');
    if (!auth) throw new SigV4Error('AccessDenied', 'Access Denied');
    const m = /^AWS4-HMAC-SHA256\s+Credential=([^,\s]+),\s*SignedHeaders=([^,\s]+),\s*Signature=([0-9a-f]+)$/.exec(auth);
    if (!m) throw new SigV4Error('AuthorizationHeaderMalformed', 'The authorization header is malformed', 400);
    [, credential, signedHeaders, signature] = m;
    amzDate = headerValue(headers, 'x-amz-date');
    const signedAt = parseAmzDate(amzDate);
    if (!signedAt) throw new SigV4Error('AccessDenied', 'AWS authentication requires a valid Date or x-amz-date header');
    if (Math.abs(now.getTime() - signedAt.getTime()) > maxSkewMs) {
      throw new SigV4Error('RequestTimeTooSkewed', 'The difference between the request time and the current time is too large.');
    }
    payloadHash = headerValue(headers, 'x-amz-content-sha256') || sha256Hex(body || '');
    if (!s3 && headers['x-amz-content-sha256'] === undefined) payloadHash = sha256Hex(body || '');
    securityToken = headerValue(headers, 'x-amz-security-token');
  }

  const parts = credential.split('/');
  if (parts.length !== 5 || parts[4] !== 'aws4_request' || parts[3] !== service) {
    throw new SigV4Error('AuthorizationHeaderMalformed', 'Invalid credential scope', 400);
  }
  const [accessKeyId, date, region] = parts;
  if (date !== amzDate.slice(0, 8)) throw new SigV4Error('SignatureDoesNotMatch', 'Credential date does not match X-Amz-Date');
  const secret = secretFor(accessKeyId);
  if (!secret) throw new SigV4Error('InvalidAccessKeyId', 'The AWS Access Key Id you provided does not exist in our records.');
  const signed = signedHeaders.split(';');
  if (!signed.includes('host')) throw new SigV4Error('SignatureDoesNotMatch', 'The host header must be signed');
  const canonical = buildCanonical({ method, path, queryPairs, headers, signedHeaders: signed, payloadHash, s3 });
  const scope = `${date}/${region}/${service}/aws4_request`;
  const stringToSign = [ALGORITHM, amzDate, scope, sha256Hex(canonical)].join('\n');
  const expected = hmac(signingKey(secret, date, region, service), stringToSign).toString('hex');
  const a = Buffer.from(expected);
  const b = Buffer.from(String(signature));
  if (a.length !== b.length || !crypto.timingSafeEqual(a, b)) {
    throw new SigV4Error('SignatureDoesNotMatch', 'The request signature we calculated does not match the signature you provided. Check your key and signing method.');
  }
  return { accessKeyId, region, signedHeaders: signed, securityToken, canonical, stringToSign };
}

const amzDateOf = (d) => d.toISOString().replace(/[:-]|\.\d{3}/g, '');

// Presigned address of an S3 object (path-style), signing only the host.
function presignS3({ method = 'GET', endpoint, bucket, key, accessKeyId, secretAccessKey, region, expiresIn, query = {}, now = new Date() }) {
  const u = new URL(endpoint);
  const amzDate = amzDateOf(now);
  const date = amzDate.slice(0, 8);
  const scope = `${date}/${region}/s3/aws4_request`;
  const path = `/${bucket}/` + key.split('/').map(rfc3986).join('/');
  const pairs = [
    ['X-Amz-Algorithm', ALGORITHM], ['X-Amz-Content-Sha256', 'UNSIGNED-PAYLOAD'], ['X-Amz-Credential', `${accessKeyId}/${scope}`],
    ['X-Amz-Date', amzDate], ['X-Amz-Expires', String(expiresIn)], ['X-Amz-SignedHeaders', 'host'],
    ...Object.entries(query).map(([k, v]) => [k, String(v)]),
  ];
  const canonical = buildCanonical({ method, path, queryPairs: pairs, headers: { host: u.host }, signedHeaders: ['host'], payloadHash: 'UNSIGNED-PAYLOAD', s3: true });
  const sts = [ALGORITHM, amzDate, scope, sha256Hex(canonical)].join('\n');
  const signature = hmac(signingKey(secretAccessKey, date, region, 's3'), sts).toString('hex');
  return `${u.protocol}//${u.host}${path}?${canonicalQuery(pairs)}&X-Amz-Signature=${signature}`;
}

// Header signature for the dev cloud's own requests (seeding the store).
function signHeaders({ method, url, headers = {}, body = '', accessKeyId, secretAccessKey, region, service, now = new Date() }) {
  const u = new URL(url);
  const amzDate = amzDateOf(now);
  const date = amzDate.slice(0, 8);
  const payloadHash = sha256Hex(body);
  const all = { ...headers, host: u.host, 'x-amz-date': amzDate, 'x-amz-content-sha256': payloadHash };
  const signed = Object.keys(all).map((h) => h.toLowerCase()).sort();
  const lower = Object.fromEntries(Object.entries(all).map(([k, v]) => [k.toLowerCase(), v]));
  const canonical = buildCanonical({ method, path: u.pathname, queryPairs: parseQuery(u.search.slice(1)), headers: lower, signedHeaders: signed, payloadHash, s3: service === 's3' });
  const scope = `${date}/${region}/${service}/aws4_request`;
  const sts = [ALGORITHM, amzDate, scope, sha256Hex(canonical)].join('\n');
  const signature = hmac(signingKey(secretAccessKey, date, region, service), sts).toString('hex');
  const out = { ...all, authorization: `${ALGORITHM} Credential=${accessKeyId}/${scope}, SignedHeaders=${signed.join(';')}, Signature=${signature}` };
  delete out.host;
  return out;
}

module.exports = { verify, presignS3, signHeaders, SigV4Error, rfc3986, EMPTY_SHA256 };
