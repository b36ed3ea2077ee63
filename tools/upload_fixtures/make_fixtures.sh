#!/usr/bin/env bash
# Writes the small BAM and CRAM files the upload checks are tested with into
# tests/data/upload/, with Debian's samtools (1.16). Each holds two unmapped reads, so no
# reference sequence is needed; the @SQ lines come from app/upload/reference_m5.tsv.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
table="$root/app/upload/reference_m5.tsv"
out="$root/tests/data/upload"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# sam NAME ASSEMBLY [awk filter on the row] [printf format of one @SQ line]
sam() {
  local name=$1 assembly=$2 filter=${3:-1} format=${4:-'@SQ\tSN:%s\tLN:%s\tM5:%s\n'}
  {
    printf '@HD\tVN:1.6\tSO:unsorted\n'
    awk -F'\t' -v a="$assembly" -v f="$format" "\$1==a && ($filter) {printf f, \$2, \$3, \$4}" "$table"
    printf 'r1\t4\t*\t0\t0\t*\t*\t0\t0\tACGTACGTAC\tIIIIIIIIII\n'
    printf 'r2\t4\t*\t0\t0\t*\t*\t0\t0\tTTTTGGGGCC\tIIIIIIIIII\n'
  } >"$work/$name.sam"
}
cram() { samtools view -C --no-PG --output-fmt-option "version=$3" -o "$out/$2" "$work/$1.sam"; }

sam grch38 GRCh38
samtools view -b --no-PG -o "$out/grch38.bam" "$work/grch38.sam"
cram grch38 grch38_v30.cram 3.0 # header block gzip-compressed
cram grch38 grch38_v21.cram 2.1 # header block raw
sam grch38_no_m5 GRCh38 1 '@SQ\tSN:%s\tLN:%s\n'
cram grch38_no_m5 grch38_no_m5.cram 3.0
sam grch38_no_chrM GRCh38 '$2!="chrM"'
cram grch38_no_chrM grch38_no_chrM.cram 3.0
sam b37 GRCh37
cram b37 b37.cram 3.0
# hg19: UCSC names with the GRCh37 lengths (chr1 249250621) and no M5 tags.
sam hg19 GRCh37 1 '@SQ\tSN:chr%s\tLN:%s\n'
sed -i 's/SN:chrMT/SN:chrM/' "$work/hg19.sam"
cram hg19 hg19.cram 3.0

# Failure cases, each from a good file:
# - truncated.bam: grch38.bam without its last 10 bytes (the end-of-file block is cut).
head -c -10 "$out/grch38.bam" >"$out/truncated.bam"
# - truncated.cram: grch38_v30.cram without its last byte.
head -c -1 "$out/grch38_v30.cram" >"$out/truncated.cram"
# - bad_magic.cram: grch38_v30.cram with byte 0 patched from "C" to "X".
cp "$out/grch38_v30.cram" "$out/bad_magic.cram"
printf 'X' | dd of="$out/bad_magic.cram" bs=1 seek=0 conv=notrunc status=none
# - bad_length.cram: grch38_v30.cram with byte 29 (the top byte of the first container's
#   length) patched to 0x7f, a length above 268,435,456.
cp "$out/grch38_v30.cram" "$out/bad_length.cram"
printf '\x7f' | dd of="$out/bad_length.cram" bs=1 seek=29 conv=notrunc status=none
