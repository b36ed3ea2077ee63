'use strict';
// Server side of the user pool's SRP-6a variant (3072-bit group, SHA-256, HKDF "Caldera Derived Key").
const crypto = require('node:crypto');

const N_HEX =
  'FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD' +
  'EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED' +
  'EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F' +
  '83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B' +
  'E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF6955817183995497CEA956AE515D2261898FA0510' +
  '15728E5A8AAAC42DAD33170D04507A33A85521ABDF1CBA64ECFB850458DBEF0A8AEA71575D060C7DB3970F85A6E1E4C7' +
  'ABF5AE8CDB0933D71E8C94E04A25619DCEE3D2261AD2EE6BF12FFA06D98A0864D87602733EC86A64521F2B18177B200C' +
  'BBE117577A615D6C770988C0BAD946E208E24FA074E5AB3143DB5BFCE0FD108E4B82D120A93AD2CAFFFFFFFFFFFFFFFF';
const N = BigInt('0x' + N_HEX);
const g = 2n;

function modPow(base, exp, mod) {
  let result = 1n;
  base %= mod;
  if (base < 0n) base += mod;
  while (exp > 0n) {
    if (exp & 1n) result = (result * base) % mod;
    base = (base * base) % mod;
    exp >>= 1n;
  }
  return result;
}

// Even-length hex of the two's complement form, as Java's BigInteger.toByteArray() (positive values only here).
function padHex(value) {
  let hex = typeof value === 'bigint' ? value.toString(16) : String(value).toLowerCase();
  if (hex.length % 2 === 1) hex = '0' + hex;
  else if (/^[89a-f]/.test(hex)) hex = '00' + hex;
  return hex;
}

const sha256 = (buf) => crypto.createHash('sha256').update(buf).digest();
const hashHex = (hex) => sha256(Buffer.from(hex, 'hex')).toString('hex').padStart(64, '0');
const toBig = (hex) => BigInt('0x' + (hex || '0'));

const k = toBig(hashHex(padHex(N) + padHex(g)));

function passwordHash(poolName, userId, password) {
  return sha256(Buffer.from(`${poolName}${userId}:${password}`, 'utf8')).toString('hex');
}

function computeX(saltHex, poolName, userId, password) {
  return toBig(hashHex(padHex(saltHex) + passwordHash(poolName, userId, password)));
}

// A salt as the service sends it: the hex of a positive number, without leading zeros. Clients read
// it as a number, so "0012…" would be "12…" to them and their key would not match.
function saltHexFrom(bytes) {
  return toBig(Buffer.from(bytes).toString('hex')).toString(16);
}

const newSaltHex = () => saltHexFrom(crypto.randomBytes(16));

function verifierFor(saltHex, poolName, userId, password) {
  return modPow(g, computeX(saltHex, poolName, userId, password), N);
}

function computeU(A, B) {
  return toBig(hashHex(padHex(A) + padHex(B)));
}

function hkdfKey(S, u) {
  const prk = crypto.createHmac('sha256', Buffer.from(padHex(u), 'hex')).update(Buffer.from(padHex(S), 'hex')).digest();
  const info = Buffer.concat([Buffer.from('Caldera Derived Key', 'utf8'), Buffer.from([1])]);
  return crypto.createHmac('sha256', prk).update(info).digest().subarray(0, 16);
}

// Client-side key, used by our tests and by the server to cross-check.
function clientKey({ a, B, saltHex, poolName, userId, password }) {
  const A = modPow(g, a, N);
  const u = computeU(A, B);
  const x = computeX(saltHex, poolName, userId, password);
  let base = (B - k * modPow(g, x, N)) % N;
  if (base < 0n) base += N;
  const S = modPow(base, a + u * x, N);
  return hkdfKey(S, u);
}

// One server session: B = k*v + g^b; after A arrives, S = (A * v^u)^b.
function serverStart(verifier) {
  for (;;) {
    const b = toBig(crypto.randomBytes(128).toString('hex')) % N;
    const B = (k * verifier + modPow(g, b, N)) % N;
    if (B % N !== 0n) return { b, B };
  }
}

function serverKey({ A, b, B, verifier }) {
  if (A % N === 0n) throw new Error('Invalid SRP_A');
  const u = computeU(A, B);
  if (u === 0n) throw new Error('Invalid SRP parameters');
  const S = modPow((A * modPow(verifier, u, N)) % N, b, N);
  return hkdfKey(S, u);
}

function claimSignature(key, poolName, userId, secretBlockB64, timestamp) {
  const message = Buffer.concat([
    Buffer.from(poolName, 'utf8'),
    Buffer.from(userId, 'utf8'),
    Buffer.from(secretBlockB64, 'base64'),
    Buffer.from(timestamp, 'utf8'),
  ]);
  return crypto.createHmac('sha256', key).update(message).digest('base64');
}

const DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

function formatTimestamp(date) {
  const p = (n) => String(n).padStart(2, '0');
  return `${DAYS[date.getUTCDay()]} ${MONTHS[date.getUTCMonth()]} ${date.getUTCDate()} ` +
    `${p(date.getUTCHours())}:${p(date.getUTCMinutes())}:${p(date.getUTCSeconds())} UTC ${date.getUTCFullYear()}`;
}

// "Thu Jun 15 7:00:00 UTC 2017" style; returns a Date or null.
function parseTimestamp(text) {
  const m = /^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) (\d{1,2}) (\d{1,2}):(\d{2}):(\d{2}) UTC (\d{4})$/.exec(text || '');
  if (!m) return null;
  const d = new Date(Date.UTC(+m[7], MONTHS.indexOf(m[2]), +m[3], +m[4], +m[5], +m[6]));
  return Number.isNaN(d.getTime()) ? null : d;
}

module.exports = {
  N, g, k, modPow, padHex, toBig, saltHexFrom, newSaltHex, computeU, computeX, verifierFor, hkdfKey, clientKey,
  serverStart, serverKey, claimSignature, formatTimestamp, parseTimestamp,
};
