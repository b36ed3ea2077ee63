'use strict';
// The multipart operations s3rver 3.7.1 lacks or takes on trust, over its upload folder
// (<bucket>/._S3rver_uploads/<uploadId>/: `key`, `metadata`, one file and one .md5 per part):
// ListParts (paged), AbortMultipartUpload, UploadPart (stored whole or not at all), NoSuchUpload
// for an unknown upload, and the checks of CompleteMultipartUpload (InvalidPart,
// InvalidPartOrder, EntityTooSmall) before s3rver assembles the object.
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { Readable, Transform } = require('node:stream');
const { pipeline } = require('node:stream/promises');
const S3Error = require('s3rver/lib/models/error');
const { log } = require('./log');

const MAX_PARTS_PER_PAGE = 1000;

function uploadDir(dir, bucket, uploadId) {
  if (!/^[0-9a-f]{32}$/.test(uploadId || '')) return null;
  return path.join(dir, bucket, '._S3rver_uploads', uploadId);
}

function requireUpload(dir, bucket, key, uploadId) {
  const d = uploadDir(dir, bucket, uploadId);
  const known = d && fs.existsSync(path.join(d, 'key')) && fs.readFileSync(path.join(d, 'key'), 'utf8') === key;
  if (!known) {
    throw new S3Error('NoSuchUpload', 'The specified upload does not exist. The upload ID may be invalid, or the upload may have been aborted or completed.', { UploadId: uploadId });
  }
  return d;
}

// Stored parts in ascending order: { n, size, etag, modified }.
function storedParts(d) {
  return fs.readdirSync(d).filter((f) => /^\d+$/.test(f)).map(Number).sort((a, b) => a - b).map((n) => {
    const file = path.join(d, String(n));
    const md5Path = `${file}.md5`;
    if (!fs.existsSync(md5Path)) return null;  // still being written
    const st = fs.statSync(file);
    return { n, size: st.size, etag: fs.readFileSync(md5Path, 'utf8').trim(), modified: st.mtime };
  }).filter(Boolean);
}

function xmlEscape(s) {
  return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function listPartsXml(bucket, key, uploadId, query) {
  return (d) => {
    const marker = Math.max(0, Number(query['part-number-marker']) || 0);
    const max = Math.min(MAX_PARTS_PER_PAGE, Math.max(1, Number(query['max-parts']) || MAX_PARTS_PER_PAGE));
    const after = storedParts(d).filter((p) => p.n > marker);
    const page = after.slice(0, max);
    const truncated = after.length > page.length;
    const next = page.length ? page[page.length - 1].n : marker;
    return '<?xml version="1.0" encoding="UTF-8"?>\n'
      + '<ListPartsResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/">'
      + `<Bucket>${xmlEscape(bucket)}</Bucket><Key>${xmlEscape(key)}</Key><UploadId>${uploadId}</UploadId>`
      + `<PartNumberMarker>${marker}</PartNumberMarker><NextPartNumberMarker>${next}</NextPartNumberMarker>`
      + `<MaxParts>${max}</MaxParts><IsTruncated>${truncated}</IsTruncated><StorageClass>STANDARD</StorageClass>`
      + page.map((p) => `<Part><PartNumber>${p.n}</PartNumber><LastModified>${p.modified.toISOString()}</LastModified>`
        + `<ETag>"${p.etag}"</ETag><Size>${p.size}</Size></Part>`).join('')
      + '</ListPartsResult>';
  };
}

// Clients write the ETag's quotes as &quot; or as a character reference (Go writes &#34;).
function xmlUnescape(s) {
  const named = { quot: '"', apos: "'", lt: '<', gt: '>', amp: '&' };
  return s.replace(/&(?:#x([0-9a-f]+)|#(\d+)|(quot|apos|lt|gt|amp));/gi, (all, hex, dec, name) => {
    if (name) return named[name.toLowerCase()];
    const code = hex ? parseInt(hex, 16) : Number(dec);
    return code <= 0x10ffff ? String.fromCodePoint(code) : all;
  });
}

async function readRequestBody(req, limit) {
  const chunks = [];
  let size = 0;
  for await (const c of req) {
    size += c.length;
    if (size > limit) throw new S3Error('MaxMessageLengthExceeded', 'Your request was too big.');
    chunks.push(c);
  }
  return Buffer.concat(chunks);
}

// Stores a part as S3 does: whole or not at all. s3rver writes the part's MD5 file before the
// part is flushed and in place, so a listing or completion could see it half written, and a
// body cut short would leave a truncated part.
async function storePart(req, d, n) {
  const temp = path.join(d, `.part-${n}-${crypto.randomUUID()}`);
  const md5 = crypto.createHash('md5');
  try {
    await pipeline(req, new Transform({
      transform(chunk, encoding, callback) {
        md5.update(chunk);
        callback(null, chunk);
      },
    }), fs.createWriteStream(temp));
    const etag = md5.digest('hex');
    fs.writeFileSync(`${temp}.md5`, etag);
    fs.renameSync(temp, path.join(d, String(n)));
    fs.renameSync(`${temp}.md5`, path.join(d, `${n}.md5`));
    return etag;
  } finally {
    fs.rmSync(temp, { force: true });
    fs.rmSync(`${temp}.md5`, { force: true });
  }
}

// Checks a CompleteMultipartUpload body against the stored parts, as S3 does.
function checkCompletion(xml, d, minPartBytes) {
  const parts = [...xml.matchAll(/<Part>([\s\S]*?)<\/Part>/g)].map((m) => ({
    n: Number((/<PartNumber>\s*(\d+)\s*<\/PartNumber>/.exec(m[1]) || [])[1]),
    etag: xmlUnescape((/<ETag>([\s\S]*?)<\/ETag>/.exec(m[1]) || [])[1] || '').replace(/"/g, '').trim(),
  }));
  if (!parts.length) throw new S3Error('MalformedXML', 'The XML you provided was not well-formed or did not validate against our published schema.');
  const stored = new Map(storedParts(d).map((p) => [p.n, p]));
  parts.forEach((p, i) => {
    if (i > 0 && p.n <= parts[i - 1].n) throw new S3Error('InvalidPartOrder', 'The list of parts was not in ascending order. Parts must be ordered by part number.');
    const s = stored.get(p.n);
    if (!s || s.etag !== p.etag) {
      throw new S3Error('InvalidPart', 'One or more of the specified parts could not be found. The part may not have been uploaded, or the specified entity tag may not match the part\'s entity tag.');
    }
    if (i < parts.length - 1 && s.size < minPartBytes) {
      throw new S3Error('EntityTooSmall', 'Your proposed upload is smaller than the minimum allowed object size.');
    }
  });
}

// Middleware pieces for the object store's access middleware. Returns true when it answered.
function makeMultipart({ dir, minPartBytes, partLog = [] }) {
  return async function multipart(ctx, bucket, key, op, next) {
    const q = ctx.query || {};
    switch (op) {
      case 'ListParts': {
        const d = requireUpload(dir, bucket, key, q.uploadId);
        ctx.type = 'application/xml';
        ctx.body = listPartsXml(bucket, key, q.uploadId, q)(d);
        return true;
      }
      case 'AbortMultipartUpload': {
        const d = requireUpload(dir, bucket, key, q.uploadId);
        fs.rmSync(d, { recursive: true, force: true });
        log('s3', `AbortMultipartUpload ${q.uploadId}`);
        ctx.status = 204;
        return true;
      }
      case 'UploadPart': {
        const d = requireUpload(dir, bucket, key, q.uploadId);
        const n = Number(q.partNumber);
        if (!Number.isInteger(n) || n < 1 || n > 10000) throw new S3Error('InvalidArgument', 'Part number must be an integer between 1 and 10000, inclusive');
        ctx.etag = await storePart(ctx.req, d, n);
        ctx.body = '';
        log('s3', `UploadPart ${q.uploadId} part ${n} ${ctx.status}`);
        partLog.push({ uploadId: q.uploadId, n, status: ctx.status });
        return true;
      }
      case 'CompleteMultipartUpload': {
        const d = requireUpload(dir, bucket, key, q.uploadId);
        const body = await readRequestBody(ctx.req, 4 * 1024 * 1024);
        checkCompletion(body.toString('utf8'), d, minPartBytes);
        // s3rver reads the body again.
        const replay = Readable.from([body]);
        replay.headers = ctx.req.headers;
        ctx.req = replay;
        await next();
        log('s3', `CompleteMultipartUpload ${q.uploadId} ${ctx.status}`);
        return true;
      }
      default:
        return false;
    }
  };
}

module.exports = { makeMultipart, storedParts };
