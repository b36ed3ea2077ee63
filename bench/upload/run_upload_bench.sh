#!/usr/bin/env bash
# The upload benchmarks. A dev cloud of its own with 16 MiB parts; the same file (4 GiB unless
# ORVANTA_UPLOAD_BENCH_MIB says otherwise) goes to its object store through the upload service
# (four parts in flight) and through awscli (`aws s3 cp`, 16 MiB parts, four requests at a time);
# then a 20 GiB sparse file to a loopback endpoint that discards the bodies. rclone is compared
# too when it is installed.
#   bench/upload/run_upload_bench.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mib=${ORVANTA_UPLOAD_BENCH_MIB:-4096}
work=$(mktemp -d)
export ORVANTA_DEVCLOUD_PORT_BASE=0 ORVANTA_DEVCLOUD_DATA="$work/cloud" ORVANTA_DEVCLOUD_QUIET=1
export ORVANTA_DEVCLOUD_MIN_PART_BYTES=$((16 * 1024 * 1024))
cleanup() {
  "$root/scripts/devcloud" stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
"$root/scripts/devcloud" reset >/dev/null
"$root/scripts/devcloud" start >/dev/null
export ORVANTA_DEVCLOUD_ENDPOINTS="$work/cloud/endpoints.json"
s3=$(sed -n 's/^ *"s3": *"\([^"]*\)".*/\1/p' "$ORVANTA_DEVCLOUD_ENDPOINTS")
bucket=$(sed -n 's/^ *"reportsBucket": *"\([^"]*\)".*/\1/p' "$root/devcloud/deployment.dev.json")
region=$(sed -n 's/^ *"region": *"\([^"]*\)".*/\1/p' "$root/devcloud/deployment.dev.json")

# A BAM's magic and end-of-file block around random bytes, so the file checks pass.
file="$work/bench.bam"
eof='\x1f\x8b\x08\x04\x00\x00\x00\x00\x00\xff\x06\x00\x42\x43\x02\x00\x1b\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00'
{
  printf '\x1f\x8b'
  head -c $((mib * 1024 * 1024 - 30)) /dev/urandom
  printf "$eof"
} >"$file"

echo "== upload service, $mib MiB, 16 MiB parts, 4 in flight"
ORVANTA_UPLOAD_BENCH_FILE="$file" "$build/bench/upload_bench" \
  --benchmark_filter=BM_UploadToDevCloud --benchmark_counters_tabular=true

keys=$(sed -n 's/.*"reportSignerKeys": *{ *"accessKeyId": *"\([^"]*\)", *"secretAccessKey": *"\([^"]*\)".*/\1 \2/p' "$root/devcloud/seed/settings.json")
export AWS_ACCESS_KEY_ID=${keys% *} AWS_SECRET_ACCESS_KEY=${keys#* } AWS_DEFAULT_REGION=$region
export AWS_CONFIG_FILE="$work/aws.cfg"
cat >"$AWS_CONFIG_FILE" <<CFG
[default]
request_checksum_calculation = when_required
response_checksum_validation = when_required
s3 =
  multipart_threshold = 16MB
  multipart_chunksize = 16MB
  max_concurrent_requests = 4
  addressing_style = path
CFG
echo "== aws s3 cp, 16 MiB parts, 4 requests at a time"
start=$(date +%s.%N)
aws --endpoint-url "$s3" s3 cp --only-show-errors "$file" "s3://$bucket/bench/aws.bam"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v b=$((mib * 1024 * 1024)) \
  'BEGIN { printf "aws s3 cp: %.1f s, %.1f MB/s\n", e - s, b / 1e6 / (e - s) }'
aws --endpoint-url "$s3" s3 rm --only-show-errors "s3://$bucket/bench/aws.bam"

if command -v rclone >/dev/null; then
  echo "== rclone copyto, 16 MiB chunks, 4 transfers at a time"
  start=$(date +%s.%N)
  # rclone refuses a CA bundle from the environment with its own HTTP transport.
  env -u AWS_CA_BUNDLE rclone copyto --s3-provider Other --s3-endpoint "$s3" --s3-env-auth --s3-region "$region" \
    --s3-chunk-size 16M --s3-upload-concurrency 4 "$file" ":s3:$bucket/bench/rclone.bam"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v b=$((mib * 1024 * 1024)) \
    'BEGIN { printf "rclone copyto: %.1f s, %.1f MB/s\n", e - s, b / 1e6 / (e - s) }'
else
  echo "== rclone is not installed: not compared"
fi
rm -f "$file"

echo "== 20 GiB sparse file to a loopback endpoint that discards the bodies"
"$build/bench/upload_bench" --benchmark_filter=BM_SparseFileToDiscardingEndpoint \
  --benchmark_counters_tabular=true
