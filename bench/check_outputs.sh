#!/bin/sh
# Writes our outputs for the reference inputs (bench/write_outputs) and checks
# that they are byte for byte the files of bench/reference.sha256, which the
# unoptimised writers produced. Corpus files count only where the corpus is.
#   bench/check_outputs.sh WRITE_OUTPUTS INPUTS_DIR CORPUS_DIR OUT_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
writer=$1 inputs=$2 corpus=$3 out=$4
rm -rf "$out"
"$writer" "$inputs" "$corpus" "$out" >/dev/null
expected=$(mktemp) actual=$(mktemp)
trap 'rm -f "$expected" "$actual"' EXIT
if [ -f "$corpus/accepted.txt" ]; then
    cp "$here/reference.sha256" "$expected"
else
    grep -v '  \./corpus/' "$here/reference.sha256" >"$expected"
fi
(cd "$out" && find . -type f | sort | xargs sha256sum) >"$actual"
if ! cmp -s "$expected" "$actual"; then
    diff "$expected" "$actual" | head -20
    echo "outputs differ from the reference"
    exit 1
fi
echo "outputs identical to the reference ($(wc -l <"$expected") files)"
