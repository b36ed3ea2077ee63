'use strict';
// The `wgsUpload` operation: a customer's whole-genome file goes to the object store as a
// multipart upload under the caller's own folder, with a `WgsUpload` record per upload.
const crypto = require('node:crypto');
const { ApiError } = require('./api_errors');

const MAX_PARTS = 10000;
const PART_URL_SECONDS = 3600;  // signed part addresses live past the client's 50-minute cache
const STATUSES = ['uploading', 'uploaded', 'registered', 'expired', 'aborted'];

function tagOf(xml, tag) {
  const m = new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`).exec(xml);
  return m ? m[1] : null;
}

function s3Failure(what, r) {
  const code = tagOf(r.text, 'Code') || `HTTP ${r.status}`;
  const message = tagOf(r.text, 'Message') || '';
  return new ApiError(`${what} failed: ${code}${message ? ` (${message})` : ''}`, `S3:${code}`);
}

function partSizeFor(sizeBytes, minPartBytes) {
  const even = Math.ceil(sizeBytes / MAX_PARTS);
  return Math.max(minPartBytes, even);
}

function makeWgsUploads({ cfg, store, objectStore }) {
  const bucket = cfg.reportsBucket;
  const now = () => new Date().toISOString();

  function mine(caller, custID, field) {
    const rec = custID ? store.get('WgsUpload', ['custID'], { custID }) : null;
    if (!rec || rec.owner !== caller.claims.sub) throw new ApiError(`Not Authorized to access ${field} on type Mutation`, 'Unauthorized');
    return rec;
  }

  async function start(caller, args) {
    const fileName = String(args.fileName || '');
    const sizeBytes = Number(args.sizeBytes);
    if (!fileName || /[/\\]/.test(fileName) || fileName.length > 255) throw new ApiError('Invalid fileName', 'BadRequest');
    if (!['bam', 'cram'].includes(args.format)) throw new ApiError('format must be bam or cram', 'BadRequest');
    if (!Number.isSafeInteger(sizeBytes) || sizeBytes <= 0) throw new ApiError('sizeBytes must be a positive integer', 'BadRequest');
    const partSize = partSizeFor(sizeBytes, cfg.minPartBytes);
    const totalParts = Math.max(1, Math.ceil(sizeBytes / partSize));
    const custID = crypto.randomUUID();
    const s3Key = `uploads/${caller.claims.sub}/${custID}/${fileName}`;
    const r = await objectStore.call('POST', bucket, s3Key, 'uploads=');
    const uploadId = r.status === 200 ? tagOf(r.text, 'UploadId') : null;
    if (!uploadId) throw s3Failure('CreateMultipartUpload', r);
    const t = now();
    store.put('WgsUpload', ['custID'], {
      custID, owner: caller.claims.sub, email: caller.claims.email || null, fileName, format: args.format,
      s3Key, uploadId, sizeBytes, partSize, totalParts, status: 'uploading', createdAt: t, updatedAt: t,
    });
    return { custID, status: 'uploading', uploadId, partSize, totalParts };
  }

  async function listParts(rec) {
    const parts = [];
    let marker = 0;
    for (;;) {
      const r = await objectStore.call('GET', bucket, rec.s3Key, `max-parts=1000&part-number-marker=${marker}&uploadId=${rec.uploadId}`);
      if (r.status !== 200) throw s3Failure('ListParts', r);
      for (const m of r.text.matchAll(/<Part>([\s\S]*?)<\/Part>/g)) {
        parts.push({ n: Number(tagOf(m[1], 'PartNumber')), size: Number(tagOf(m[1], 'Size')), etag: tagOf(m[1], 'ETag').replace(/&quot;/g, '"') });
      }
      if (tagOf(r.text, 'IsTruncated') !== 'true') return parts;
      marker = Number(tagOf(r.text, 'NextPartNumberMarker'));
    }
  }

  async function wgsUpload(caller, args, field) {
    if (caller.mode !== 'AMAZON_COGNITO_USER_POOLS' || !caller.claims || !caller.claims.sub) {
      throw new ApiError(`Not Authorized to access ${field} on type Mutation`, 'Unauthorized');
    }
    if (args.action === 'start') return start(caller, args);
    const rec = mine(caller, args.custID, field);
    const answer = { custID: rec.custID, status: rec.status, uploadId: rec.uploadId, partSize: rec.partSize, totalParts: rec.totalParts };
    switch (args.action) {
      case 'listParts':
        return { ...answer, parts: rec.status === 'uploading' ? await listParts(rec) : [] };
      case 'signParts': {
        if (rec.status !== 'uploading') return { ...answer, urls: [] };
        const numbers = (args.partNumbers || []).filter((n) => Number.isInteger(n) && n >= 1 && n <= rec.totalParts).slice(0, 100);
        const urls = numbers.map((n) => ({
          n, url: objectStore.presign(bucket, rec.s3Key, 'PUT', PART_URL_SECONDS, { partNumber: n, uploadId: rec.uploadId }),
        }));
        return { ...answer, urls };
      }
      case 'complete': {
        if (rec.status === 'uploaded' || rec.status === 'registered') return answer;
        if (rec.status !== 'uploading') throw new ApiError(`Upload is ${rec.status}`, 'BadRequest');
        let parts = args.parts;
        while (typeof parts === 'string') parts = JSON.parse(parts);
        if (!Array.isArray(parts) || parts.length !== rec.totalParts) throw new ApiError(`Expected ${rec.totalParts} parts`, 'BadRequest');
        const xml = '<CompleteMultipartUpload>' + parts.map((p) => `<Part><PartNumber>${Number(p.n)}</PartNumber><ETag>${String(p.etag).replace(/[<>&]/g, '')}</ETag></Part>`).join('') + '</CompleteMultipartUpload>';
        const r = await objectStore.call('POST', bucket, rec.s3Key, `uploadId=${rec.uploadId}`, xml, { 'content-type': 'application/xml' });
        if (r.status !== 200 || tagOf(r.text, 'Code')) throw s3Failure('CompleteMultipartUpload', r);
        const t = now();
        store.put('WgsUpload', ['custID'], { ...rec, status: 'uploaded', uploadedAt: t, updatedAt: t });
        return { ...answer, status: 'uploaded' };
      }
      case 'abort': {
        if (rec.status === 'uploading') {
          const r = await objectStore.call('DELETE', bucket, rec.s3Key, `uploadId=${rec.uploadId}`);
          if (r.status !== 204 && r.status !== 404) throw s3Failure('AbortMultipartUpload', r);
          store.put('WgsUpload', ['custID'], { ...rec, status: 'aborted', updatedAt: now() });
        }
        return { ...answer, status: 'aborted' };
      }
      default:
        throw new ApiError(`Unknown action: ${args.action}`, 'BadRequest');
    }
  }

  // Control API: the back end's later steps ("registered") or the lifecycle rule ("expired").
  function setStatus(body) {
    const rec = body && body.custID ? store.get('WgsUpload', ['custID'], { custID: body.custID }) : null;
    if (!rec) throw Object.assign(new Error(`No upload ${body && body.custID}`), { status: 404 });
    if (!STATUSES.includes(body.status)) throw new Error(`Unknown status ${body.status}`);
    const next = { ...rec, status: body.status, updatedAt: now() };
    if (body.status === 'registered') next.registeredAt = now();
    return store.put('WgsUpload', ['custID'], next);
  }

  // The newest upload of a login, with its stored object's MD5 once assembled and every part
  // answer the object store gave for it (tests check that no finished part was sent again).
  async function newestOf(owner, email, partLog) {
    const recs = owner ? store.all('WgsUpload').filter((r) => r.owner === owner) : [];
    if (!recs.length) throw Object.assign(new Error(`No upload of ${email}`), { status: 404 });
    const rec = recs.reduce((a, b) => (b.createdAt > a.createdAt ? b : a));
    const md5 = rec.status === 'uploading' ? null : await objectStore.md5(bucket, rec.s3Key);
    const partAnswers = partLog.filter((e) => e.uploadId === rec.uploadId).map(({ n, status }) => ({ n, status }));
    return { custID: rec.custID, status: rec.status, sizeBytes: rec.sizeBytes, partSize: rec.partSize, totalParts: rec.totalParts, md5, partAnswers };
  }

  return { wgsUpload, setStatus, newestOf, partSizeFor };
}

module.exports = { makeWgsUploads, partSizeFor };
